// The drawing slots of Settings: their file names in the writable directory, loading one
// into the canvas, the slot buttons of the save and open menu (with the small pictures
// kept of each drawing), and framed thumbnails.
#include "canvas/DrawingCanvas.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runner/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dimmed.h"
#include "settings/Settings.h"

#include <cmath>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using engine::Ptr;

namespace {

// The frame picture's border left and right of a thumbnail's drawing.
constexpr float THUMBNAIL_BORDER = 8;

// The largest drawing a slot may hold is the board's: the board is never larger than the
// design size, since a no-border fit shows at most that much.
engine::PngDecodeOptions boardSized() {
    const engine::Size board = engine::SceneRunner::instance().getWinSize();
    engine::PngDecodeOptions options;
    options.maxWidth = static_cast<int>(std::ceil(board.width));
    options.maxHeight = static_cast<int>(std::ceil(board.height));
    return options;
}

// The slot's drawing, shrunk while it is decoded to at most fitWidth x fitHeight pixels
// when they are given. A file claiming more than the board is refused from its header,
// before anything is read for its pixels.
Ptr<engine::Image> readSlotDrawing(int slot, const std::string& path, int fitWidth = 0,
                                   int fitHeight = 0) {
    engine::PngDecodeOptions options = boardSized();
    std::optional<engine::PngSize> size = engine::Image::readPngSize(path);
    if (size && (size->width > options.maxWidth || size->height > options.maxHeight)) {
        engine::log("Settings: slot %d holds a %d x %d picture, larger than the board (%d x %d); "
                    "it is shown as empty",
                    slot, size->width, size->height, options.maxWidth, options.maxHeight);
        return nullptr;
    }
    options.fitWidth = fitWidth;
    options.fitHeight = fitHeight;
    Ptr<engine::Image> image = size ? engine::Image::createFromFile(path, options) : nullptr;
    if (!image) {
        engine::log("Settings: the drawing of slot %d cannot be read", slot);
    }
    return image;
}

// --- kept pictures ----------------------------------------------------------------------
// Decoding twenty drawings the size of the board holds the menu's opening for a third of a
// second, so each slot button's picture is kept beside its drawing as a small hidden PNG,
// named after the drawing file's identity (inode, length, modification time) and the
// picture's size: a rewritten or replaced drawing never shows a stale picture.

struct KeptPicture {
    std::string directory; // ends with a separator
    std::string prefix;    // of every picture kept for the drawing
    std::string name;      // of the one for the drawing as it is now; empty when unknown
    std::string path() const { return directory + name; }
};

KeptPicture keptPicture(const std::string& drawingPath, int width, int height) {
    const std::filesystem::path drawing(drawingPath);
    KeptPicture kept;
    kept.directory = drawing.parent_path().string() + "/";
    // Appended piece by piece: GCC 12 wrongly warns of overlapping copies for "." + name.
    kept.prefix = drawing.filename().string();
    kept.prefix.insert(kept.prefix.begin(), '.');
    kept.prefix += ".thumbnail-";
    struct stat st;
    if (::stat(drawingPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        long long modified =
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        kept.name = kept.prefix + std::to_string(st.st_ino) + "-" + std::to_string(st.st_size) +
                    "-" + std::to_string(modified) + "-" + std::to_string(width) + "x" +
                    std::to_string(height) + ".png";
    }
    return kept;
}

void removeOtherKeptPictures(const KeptPicture& kept) {
    DIR* listing = ::opendir(kept.directory.c_str());
    if (!listing) {
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name.starts_with(kept.prefix) && name != kept.name) {
            stale.push_back(name);
        }
    }
    ::closedir(listing);
    for (const std::string& name : stale) {
        ::unlink((kept.directory + name).c_str());
    }
}

// Written on the background worker; the pictures of earlier versions of the drawing go.
void keepPicture(const KeptPicture& kept, const engine::Image& picture) {
    if (kept.name.empty()) {
        return;
    }
    auto png = std::make_shared<std::vector<uint8_t>>(picture.encodePng(true));
    engine::SceneRunner::instance().runInBackground([png, kept] {
        if (!png->empty() &&
            engine::FileUtils::writeFileAtomically(kept.path(), png->data(), png->size())) {
            removeOtherKeptPictures(kept);
        }
    });
}

// The kept picture, when there is one no larger than asked for, in pixels and in bytes
// (the texture cache that shows it would read and decode whatever the file held).
bool hasKeptPicture(const KeptPicture& kept, int width, int height) {
    struct stat st;
    if (kept.name.empty() || ::stat(kept.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        size_t(st.st_size) > engine::PngCodec::largestFileFor(width, height)) {
        return false;
    }
    std::optional<engine::PngSize> size = engine::Image::readPngSize(kept.path());
    return size && size->width <= width && size->height <= height;
}

// Pixels of the slot buttons' pictures: the frame picture's.
engine::Size thumbnailPixels(const engine::Size& frame) {
    const float pixelsPerPoint = engine::SceneRunner::instance().getContentScaleFactor();
    return {std::round(frame.width * pixelsPerPoint), std::round(frame.height * pixelsPerPoint)};
}

// The slot button's picture: the kept one, else the drawing decoded at that size (and
// kept for the next time).
Ptr<engine::Sprite> slotPicture(int slot, const std::string& drawingPath,
                                const engine::Size& frame) {
    const engine::Size pixels = thumbnailPixels(frame);
    const int width = static_cast<int>(pixels.width);
    const int height = static_cast<int>(pixels.height);
    const KeptPicture kept = keptPicture(drawingPath, width, height);
    if (hasKeptPicture(kept, width, height)) {
        if (Ptr<engine::Sprite> sprite = engine::Sprite::create(kept.path())) {
            return sprite;
        }
    }
    Ptr<engine::Image> image = readSlotDrawing(slot, drawingPath, width, height);
    if (!image) {
        return nullptr;
    }
    keepPicture(kept, *image);
    Ptr<engine::Texture> texture = engine::Texture::createWithImage(*image);
    return texture ? engine::Sprite::createWithTexture(texture) : nullptr;
}

} // namespace

std::string Settings::saveGetImageFileName(int slot, bool fullPath, bool thumbnail,
                                           bool mustExist) {
    std::string name =
        std::string(thumbnail ? SETTINGS_SAVE_FILE_THUMBNAIL_PREFIX : SETTINGS_SAVE_FILE_PREFIX) +
        std::to_string(slot) + ".png";
    engine::FileUtils& files = engine::FileUtils::getInstance();
    std::string path = files.getWritablePath() + name;
    if (mustExist && !files.isFileExist(path)) {
        return "";
    }
    return fullPath ? path : name;
}

bool Settings::saveExists(int slot) {
    return !saveGetImageFileName(slot, false, false, true).empty();
}

bool Settings::load(DrawingCanvas* canvas, int slot) {
    std::string path = saveGetImageFileName(slot, true, false, true);
    if (!canvas || path.empty()) {
        return false;
    }
    // Decoded afresh: the file on disk is the drawing, whatever a cache may hold.
    Ptr<engine::Image> image = readSlotDrawing(slot, path);
    if (!image) {
        return false;
    }
    canvas->loadImageFitted(*image, true);
    return true;
}

Ptr<engine::Button> Settings::createThumbnail(int slot, bool save) {
    Ptr<engine::Button> button = engine::Button::create();
    if (!button) {
        return nullptr;
    }
    button->setTag(slot);
    updateThumbnailButton(button.get(), save);
    return button;
}

void Settings::updateThumbnailButton(engine::Button* button, bool save) {
    if (!button) {
        return;
    }
    button->setNormalImage(SETTINGS_SAVE_THUMBNAIL_FRAME);
    button->removeAllChildren();
    bool shown = false;
    std::string path = saveGetImageFileName(button->getTag(), true, false, true);
    if (!path.empty()) {
        const engine::Size& box = button->getContentSize();
        Ptr<engine::Sprite> drawing = slotPicture(button->getTag(), path, box);
        const engine::Size& size = drawing ? drawing->getContentSize() : engine::Size();
        if (size.width > 0 && size.height > 0) {
            // Stretched over the whole frame: the board's shape is not the frame's.
            drawing->setScale(box.width / size.width, box.height / size.height);
            drawing->setAnchorPoint({0.5f, 0.5f});
            drawing->setPosition(box.width / 2, box.height / 2);
            button->addChild(drawing);
            shown = true;
        }
    }
    // A slot that cannot be shown cannot be opened either.
    bool usable = save || shown;
    button->setEnabled(usable);
    button->setOpacity(usable ? 255 : engine::DIMMED_OPACITY);
}

Ptr<engine::Sprite> Settings::save(const engine::Image& image, int slot) {
    saveForgetCachedImages(slot);
    Ptr<engine::Sprite> frame = engine::Sprite::create(SETTINGS_SAVE_THUMBNAIL_FRAME);
    Ptr<engine::Texture> texture = engine::Texture::createWithImage(image);
    Ptr<engine::Sprite> drawing = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (!frame || !drawing || drawing->getContentSize().width <= 0) {
        engine::log("Settings: no thumbnail can be made for slot %d", slot);
        return nullptr;
    }
    const engine::Size frameSize = frame->getContentSize();
    frame->setPosition(frameSize.width / 2, frameSize.height / 2);
    drawing->setScale((frameSize.width - 2 * THUMBNAIL_BORDER) / drawing->getContentSize().width);
    drawing->setAnchorPoint({0.5f, 0.5f});
    drawing->setPosition(frameSize.width / 2, frameSize.height / 2);

    Ptr<engine::RenderTarget> target = engine::RenderTarget::create(
        static_cast<int>(frameSize.width), static_cast<int>(frameSize.height));
    if (target) {
        target->begin();
        target->renderNode(frame.get());
        target->renderNode(drawing.get());
        target->end();
        // The write lands in a later frame: a load in between would cache the old file.
        target->saveToFile(saveGetImageFileName(slot, false, true, false),
                           engine::RenderTarget::ImageFormat::PNG, true,
                           [slot](engine::RenderTarget*, const std::string& path) {
                               if (!path.empty()) {
                                   saveForgetCachedImages(slot);
                               }
                           });
    }

    Ptr<engine::Sprite> shown = engine::Sprite::createWithTexture(frame->getTexture());
    Ptr<engine::Sprite> inner = engine::Sprite::createWithTexture(texture);
    if (!shown || !inner) {
        return nullptr;
    }
    inner->setScale(drawing->getScaleX(), drawing->getScaleY());
    inner->setAnchorPoint(drawing->getAnchorPoint());
    inner->setPosition(drawing->getPosition());
    shown->addChild(inner);
    return shown;
}

void Settings::saveKeepThumbnail(int slot, const engine::Image& drawing) {
    Ptr<engine::Texture> frame =
        engine::TextureCache::getInstance().addImage(SETTINGS_SAVE_THUMBNAIL_FRAME);
    if (!frame) {
        return;
    }
    const engine::Size pixels = thumbnailPixels(frame->getContentSize());
    const int width = static_cast<int>(pixels.width);
    const int height = static_cast<int>(pixels.height);
    if (Ptr<engine::Image> picture = drawing.shrunk(width, height)) {
        keepPicture(keptPicture(saveGetImageFileName(slot, true, false, false), width, height),
                    *picture);
    }
}

void Settings::saveForgetCachedImages(int slot) {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    cache.removeTextureForKey(saveGetImageFileName(slot, true, false, false));
    cache.removeTextureForKey(saveGetImageFileName(slot, true, true, false));
}
