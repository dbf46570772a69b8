// The board's answers to a desktop window's keys and wheel: each does what the matching
// touch would, and only when that touch could.
#include "app/TabrioLayer.h"
#include "modules/ModuleMath.h"
#include "ui/Overlay.h"

namespace {

// The overlay drawn on top inside `node` (itself, or one it holds), or null.
Overlay* topmostOverlayIn(engine::Node* node) {
    // Children are searched from last to first, taking later ones as drawn above earlier ones, and
    // before the node itself, so an overlay nested in another is found first.
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->isVisible()) {
            if (Overlay* inner = topmostOverlayIn(it->get())) {
                return inner;
            }
        }
    }
    // An overlay already on its way out doesn't count, so a second key press during its exit
    // reaches the one beneath.
    auto* overlay = dynamic_cast<Overlay*>(node);
    return overlay && !overlay->isExiting() && overlay->isVisible() ? overlay : nullptr;
}

} // namespace

bool TabrioLayer::closeTopOverlay() {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::Node* child = it->get();
        if (!child->isVisible()) {
            continue;
        }
        // The table is tested inside the loop so that it closes in its stacking turn, after any
        // overlay above it.
        auto* math = dynamic_cast<ModuleMath*>(currentModule);
        if (math && child == math->getTableOverlay()) {
            math->multiTableCancelTouched(math->getTableOverlay(),
                                          engine::Widget::TouchEventType::Ended);
            return true;
        }
        if (dynamic_cast<Overlay*>(child)) {
            if (Overlay* overlay = topmostOverlayIn(child)) {
                // Return straight after dismissing: the child list may have changed, so the
                // iterator must not be used again.
                overlay->dismiss();
                return true;
            }
        }
    }
    return false;
}

bool TabrioLayer::undoFromKeys() {
    engine::Button* undo = menuActions ? menuActions->getItem(MenuActions::Item::Undo) : nullptr;
    // The key bypasses the button, so the conditions that would stop a touch are tested here.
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

// Looks at direct children only; an overlay that is exiting no longer blocks the keys.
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
    // The factor multiplies the current scale: at 2, a factor of 1.25 asks for 2.5. Subtracting
    // the view's position makes the point relative to the view.
    zoomView->zoomAbout(zoomView->getZoomScale() * factor, screenPoint - zoomView->getPosition());
    return true;
}

bool TabrioLayer::resetZoom() {
    // Exact comparison works after a reset, which writes exactly these values.
    if (!zoomView ||
        (zoomView->getZoomScale() == 1 && zoomView->getContentOffset() == engine::Vec2())) {
        return false;
    }
    zoomView->setZoomScale(1);
    zoomView->setContentOffset({0, 0});
    return true;
}
