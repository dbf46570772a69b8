// What a desktop window adds to the board. Its keys and wheel each do what the matching
// touch would, and only when that touch could. A screen that changes size (a resized or
// fullscreen window) lays everything out again at the new visible size, as a start at
// that size would, while the drawing, its history, the module and the overlays stay.
#include "app/TabrioLayer.h"
#include "canvas/WetDrawingCanvas.h"
#include "engine/render/Image.h"
#include "engine/runner/SceneRunner.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "modules/ModuleMath.h"
#include "ui/Overlay.h"

#include <cstring>

using engine::Size;
using engine::Vec2;

namespace {

// The overlay drawn on top inside `node` (itself, or one it holds), or null.
Overlay* topmostOverlayIn(engine::Node* node) {
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->isVisible()) {
            if (Overlay* inner = topmostOverlayIn(it->get())) {
                return inner;
            }
        }
    }
    auto* overlay = dynamic_cast<Overlay*>(node);
    return overlay && !overlay->isExiting() && overlay->isVisible() ? overlay : nullptr;
}

bool samePixels(const engine::Image& a, const engine::Image& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           std::memcmp(a.getData(), b.getData(), a.getDataSize()) == 0;
}

} // namespace

bool TabrioLayer::closeTopOverlay() {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::Node* child = it->get();
        if (!child->isVisible()) {
            continue;
        }
        auto* math = dynamic_cast<ModuleMath*>(currentModule);
        if (math && child == math->getTableOverlay()) {
            math->multiTableCancelTouched(math->getTableOverlay(),
                                          engine::Widget::TouchEventType::Ended);
            return true;
        }
        if (dynamic_cast<Overlay*>(child)) {
            if (Overlay* overlay = topmostOverlayIn(child)) {
                overlay->dismiss();
                return true;
            }
        }
    }
    return false;
}

bool TabrioLayer::undoFromKeys() {
    engine::Button* undo = menuActions ? menuActions->getItem(MenuActions::Item::Undo) : nullptr;
    if (!undo || !undo->isVisibleInHierarchy() || !undo->isEnabled() || overlayShown()) {
        return false;
    }
    menuActionsUndo();
    return true;
}

bool TabrioLayer::redoFromKeys() {
    engine::Button* redo = menuActions ? menuActions->getItem(MenuActions::Item::Redo) : nullptr;
    if (!redo || !redo->isVisibleInHierarchy() || !redo->isEnabled() || overlayShown()) {
        return false;
    }
    menuActionsRedo();
    return true;
}

bool TabrioLayer::overlayShown() const {
    for (const auto& child : getChildren()) {
        auto* overlay = dynamic_cast<Overlay*>(child.get());
        if (overlay && overlay->isVisible() && !overlay->isExiting()) {
            return true;
        }
    }
    return false;
}

bool TabrioLayer::zoomBy(float factor, engine::Vec2 screenPoint) {
    if (!menuActions || !menuActions->isZoomMode() || !zoomView || factor <= 0) {
        return false;
    }
    zoomView->zoomAbout(zoomView->getZoomScale() * factor, screenPoint - zoomView->getPosition());
    return true;
}

bool TabrioLayer::resetZoom() {
    if (!zoomView ||
        (zoomView->getZoomScale() == 1 && zoomView->getContentOffset() == engine::Vec2())) {
        return false;
    }
    zoomView->setZoomScale(1);
    zoomView->setContentOffset({0, 0});
    return true;
}

void TabrioLayer::screenSizeChanged() {
    auto& runner = engine::SceneRunner::instance();
    Size visible = runner.getVisibleSize();
    setPosition(runner.getVisibleOrigin());
    if (visible == getContentSize()) {
        return;
    }
    setContentSize(visible);
    Vec2 centre(visible.width / 2, visible.height / 2);
    // A replay plays on the canvas about to be resized: the board comes back first.
    stopReplay();

    // The whole board shows again at 1:1.
    resetZoom();
    zoomView->setViewSize(visible);
    boardContainer->setContentSize(visible);
    for (engine::Sprite* sprite : {backgroundColorSprite, backgroundNoiseSprite}) {
        sprite->setPosition(centre);
        stretch(sprite, visible);
    }
    placeRuling(backgroundGridSprite, visible);
    // The frame is stretched again by updateFrame, as when its picture changes.
    frameSprite->setTag(FRAME_STALE);
    if (titleLabel) {
        titleLabel->setPosition(ToolLayout::TITLE_X, visible.height);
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
