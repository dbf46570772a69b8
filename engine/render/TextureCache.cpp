// The texture cache: file look-up through the search paths, decoding on a miss.
#include "engine/render/TextureCache.h"

#include "engine/core/Singleton.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"

#include <filesystem>

namespace engine {

namespace {

// One key per file however its path is spelled ("dir//a.png", "dir/./a.png").
std::string fullPathOf(const std::string& nameOrPath) {
    std::string path = FileUtils::getInstance().fullPathForFilename(nameOrPath);
    // Works on the text of the path alone: "res/../a.png" becomes "a.png", but links on disk are
    // not followed. An empty path stays empty, which the callers take as not found.
    return path.empty() ? path : std::filesystem::path(path).lexically_normal().string();
}

} // namespace

TextureCache& TextureCache::getInstance() {
    return Singleton<TextureCache>::get(
        [] { return std::unique_ptr<TextureCache>(new TextureCache()); });
}

// An exact match wins before the search paths are asked, so a key given with an in-memory image is
// found even when no file has that name.
std::string TextureCache::storedKey(const std::string& key) const {
    if (textures_.count(key) != 0) {
        return key;
    }
    std::string path = fullPathOf(key);
    return path.empty() ? key : path;
}

Ptr<Texture> TextureCache::addImage(const std::string& nameOrPath) {
    std::string path = fullPathOf(nameOrPath);
    if (path.empty()) {
        log("TextureCache: cannot find %s", nameOrPath.c_str());
        return nullptr;
    }
    auto found = textures_.find(path);
    // A texture whose graphics context was lost is read again from its file.
    if (found != textures_.end() && found->second->getName() != 0) {
        return found->second;
    }
    Ptr<Image> image = Image::createFromFile(path);
    if (!image) {
        return nullptr;
    }
    Ptr<Texture> texture = Texture::createWithImage(*image);
    if (texture) {
        // A lost entry is replaced by a new Texture here, so holders of the old one keep the lost
        // one; reloadFromFiles instead refills the same object.
        textures_[path] = texture;
        files_.insert(path);
    }
    return texture;
}

Ptr<Texture> TextureCache::addImage(const Image& image, const std::string& key) {
    Ptr<Texture> texture = Texture::createWithImage(image);
    if (texture) {
        textures_[key] = texture;
        // The entry no longer comes from a file, so reloadFromFiles must not read one over it.
        files_.erase(key);
    }
    return texture;
}

Ptr<Texture> TextureCache::getTextureForKey(const std::string& key) const {
    auto found = textures_.find(storedKey(key));
    return found == textures_.end() ? nullptr : found->second;
}

// The key may stay in files_; that set is read only for keys still in textures_.
bool TextureCache::removeTextureForKey(const std::string& key) {
    return textures_.erase(storedKey(key)) != 0;
}

void TextureCache::removeTexture(const Texture* texture) {
    // Searches by value, so a texture cached under several keys loses all of them.
    std::erase_if(textures_, [texture](const auto& entry) { return entry.second == texture; });
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the cache's own reference.
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    files_.clear();
}

void TextureCache::reloadFromFiles() {
    for (auto& [key, texture] : textures_) {
        if (files_.count(key) == 0) {
            continue;
        }
        // Zeroing the handle first makes updateWithImage give a fresh one. If the file cannot be
        // read, the handle stays 0 and the next addImage tries the file again.
        texture->loseContext();
        if (Ptr<Image> image = Image::createFromFile(key)) {
            texture->updateWithImage(*image);
        } else {
            log("TextureCache: %s could not be read again after the graphics context was lost",
                key.c_str());
        }
    }
}

} // namespace engine
