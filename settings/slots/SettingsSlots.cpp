// The drawing slots of Settings: their file names in the writable directory, loading one
// into the canvas, the slot buttons of the save and open menu, and framed thumbnails.
#include "canvas/DrawingCanvas.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "settings/Settings.h"

#include <string>

using engine::Ptr;

namespace {

constexpr uint8_t DIMMED_OPACITY = 102;
// The frame picture's border left and right of a thumbnail's drawing.
constexpr float THUMBNAIL_BORDER = 8;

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
    Ptr<engine::Image> image = engine::Image::createFromFile(path);
    if (!image) {
        engine::log("Settings: the drawing of slot %d cannot be read", slot);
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
        Ptr<engine::Sprite> drawing = engine::Sprite::create(path);
        const engine::Size& box = button->getContentSize();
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
    button->setOpacity(usable ? 255 : DIMMED_OPACITY);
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

void Settings::saveForgetCachedImages(int slot) {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    cache.removeTextureForKey(saveGetImageFileName(slot, true, false, false));
    cache.removeTextureForKey(saveGetImageFileName(slot, true, true, false));
}
