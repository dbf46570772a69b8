// The board laid out again when the screen changes size (a resized or fullscreen
// window): everything takes the new visible size, as at a start at that size, while the
// drawing, its history, the module and the overlays stay.
#include "app/TabrioLayer.h"
#include "canvas/WetDrawingCanvas.h"
#include "engine/render/Image.h"
#include "engine/runner/SceneRunner.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "ui/Overlay.h"

#include <cstring>

using engine::Size;
using engine::Vec2;

namespace {

bool samePixels(const engine::Image& a, const engine::Image& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           std::memcmp(a.getData(), b.getData(), a.getDataSize()) == 0;
}

} // namespace

void TabrioLayer::screenSizeChanged() {
    auto& runner = engine::SceneRunner::instance();
    Size visible = runner.getVisibleSize();
    setPosition(runner.getVisibleOrigin());
    if (visible == getContentSize()) {
        return;
    }
    setContentSize(visible);
    Vec2 centre(visible.width / 2, visible.height / 2);

    // The whole board shows again at 1:1.
    resetZoom();
    zoomView->setViewSize(visible);
    boardContainer->setContentSize(visible);
    for (engine::Sprite* sprite :
         {backgroundColorSprite, backgroundGridSprite, backgroundNoiseSprite}) {
        sprite->setPosition(centre);
        Size picture = sprite->getContentSize();
        if (picture.width > 0 && picture.height > 0) {
            sprite->setScale(visible.width / picture.width, visible.height / picture.height);
        }
    }
    // The frame is stretched again by updateFrame, as when its picture changes.
    frameSprite->setTag(-1);
    if (titleLabel) {
        titleLabel->setPosition(40, visible.height);
    }

    if (canvas) {
        engine::Ptr<engine::Image> drawing = canvas->newImage();
        if (resizeSource_ && resizeFitted_ && samePixels(*drawing, *resizeFitted_)) {
            drawing = resizeSource_;
        }
        canvas->setPosition(centre);
        if (canvas->resizeCanvas(static_cast<int>(visible.width), static_cast<int>(visible.height),
                                 *drawing)) {
            resizeSource_ = drawing;
            resizeFitted_ = canvas->newImage();
        }
    }
    // Wet traces fade within seconds: the wet canvas starts afresh at the new size.
    if (wetCanvas) {
        boardContainer->removeChild(wetCanvas, true);
        wetCanvas = nullptr;
    }
    if (currentModule) {
        currentModule->setPosition(centre);
        currentModule->resize(visible);
    }
    for (const auto& child : getChildren()) {
        if (auto* overlay = dynamic_cast<Overlay*>(child.get())) {
            overlay->resize(visible);
            engine::Vec2 anchor = overlay->getAnchorPoint();
            overlay->setPosition(visible.width * anchor.x, visible.height * anchor.y);
        }
    }
    updateFromSettings();
}
