// Textures of image files, shared by everything that shows the same file. Keyed by the
// full path the search paths give; an entry is dropped when its file is rewritten.
#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class Image;

class TextureCache {
public:
    static TextureCache& getInstance();

    // The cached texture of the file, else the file decoded and cached under its full
    // path. Empty (and a log line) when the file is missing or cannot be decoded.
    Ptr<Texture> addImage(const std::string& nameOrPath);
    // Caches a texture of an image made in memory under `key`, replacing an older one.
    Ptr<Texture> addImage(const Image& image, const std::string& key);

    // `key` is a full path, a name the search paths resolve, or a key given with an image.
    Ptr<Texture> getTextureForKey(const std::string& key) const;
    // False when nothing was cached under the key. Holders of the texture keep it.
    bool removeTextureForKey(const std::string& key);
    void removeTexture(const Texture* texture);
    // Drops the textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // After a real loss of the graphics context: every texture of a file is decoded again
    // from its file into the same Texture (a new handle), so whatever shows it shows it
    // again. One whose file cannot be read stays lost, with a log line.
    void reloadFromFiles();
    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    // The key an entry is stored under: the key itself when cached so, else its full path.
    std::string storedKey(const std::string& key) const;

    std::unordered_map<std::string, Ptr<Texture>> textures_;
    // Keys of the entries decoded from files (the others were made in memory).
    std::unordered_set<std::string> files_;
};

} // namespace engine
