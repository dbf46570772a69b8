/*
 * Turns the raw touches of one listener into a press followed from finger down to finger up,
 * reported to a single call-back. The listener is registered from onEnter to onExit, so touches
 * arrive only while the widget is in a running scene. onTouchBegan decides through hitTest whether
 * to claim a finger and stores its id; the later handlers ignore other fingers by that id. The
 * tracking flag says whether the press still counts, while the highlight says whether the finger
 * is over the widget now.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Notify.h"
#include "engine/runner/SceneRunner.h"
#include "engine/ui/ScrollView.h"

namespace engine {

Ptr<Widget> Widget::create() {
    return makeInitialized<Widget>();
}

// The lambdas call virtual handlers, so a subclass's override receives the touch without
// registering anything itself.
Widget::Widget() : listener_(TouchListener::create()) {
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
}

bool Widget::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Widget::onEnter() {
    Node::onEnter();
    SceneRunner::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_,
                                                                                        this);
}

void Widget::onExit() {
    SceneRunner::instance().getEventDispatcher().removeEventListener(listener_.get());
    // Leaving the scene drops a press silently: the call-back gets neither Ended nor Canceled.
    tracking_ = false;
    setHighlighted(false);
    Node::onExit();
}

void Widget::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    // The finger's id is kept, so its lift still reaches onTouchEnded and is reported as Canceled.
    if (!on) {
        tracking_ = false;
        setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool on) {
    listener_->setSwallowTouches(on);
}

void Widget::setEnabled(bool on) {
    if (enabled_ == on) {
        return;
    }
    enabled_ = on;
    if (!on) {
        setHighlighted(false);
    }
}

void Widget::setAutoSizing(bool on) {
    if (autoSizing_ == on) {
        return;
    }
    autoSizing_ = on;
    if (on) {
        adaptContentSize();
    }
}

// The hook runs only on a real change, so callers may set the same state on every move.
void Widget::setHighlighted(bool on) {
    if (highlighted_ == on) {
        return;
    }
    highlighted_ = on;
    onHighlightChanged();
}

bool Widget::isVisibleInHierarchy() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

bool Widget::hitTest(Vec2 worldPoint) const {
    if (!isVisibleInHierarchy()) {
        return false;
    }
    Affine toWorld = getNodeToWorldTransform();
    // A node squashed to nothing covers no point.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) {
        return false;
    }
    // The point is taken into the widget's own space, so a turned or scaled widget is still tested
    // as an upright rectangle. At scale 2 with its lower-left corner at the world origin, a 100 by
    // 40 widget maps (150, 60) to (75, 30), a hit.
    if (!Rect(Vec2(), getContentSize()).containsPoint(toWorld.inverse().apply(worldPoint))) {
        return false;
    }
    for (const Node* n = getParent(); n; n = n->getParent()) {
        if (auto* view = dynamic_cast<const ScrollView*>(n)) {
            if (view->isClippingToBounds() && !view->isPointInView(worldPoint)) {
                return false;
            }
        }
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch) {
    // Refusing while tracking keeps a second finger from taking over the press.
    if (!touchEnabled_ || !enabled_ || tracking_ || !hitTest(touch->getLocation())) {
        return false;
    }
    tracking_ = true;
    trackedId_ = touch->getId();
    touchBegan_ = touchMoved_ = touch->getLocation();
    setHighlighted(true);
    report(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    if (!tracking_ || touch->getId() != trackedId_ || !enabled_) {
        return;
    }
    touchMoved_ = touch->getLocation();
    // Sliding off only clears the highlight; the finger stays tracked and lights the widget again
    // when it returns.
    setHighlighted(hitTest(touchMoved_));
    report(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch) {
    if (touch->getId() != trackedId_) {
        return;
    }
    // Disabling or switching touches off during the press already dropped the touch.
    bool owned = tracking_ && enabled_ && touchEnabled_;
    tracking_ = false;
    touchEnded_ = touch->getLocation();
    bool inside = owned && hitTest(touchEnded_);
    setHighlighted(false);
    report(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::onTouchCancelled(Touch* touch) {
    if (touch->getId() != trackedId_) {
        return;
    }
    tracking_ = false;
    touchEnded_ = touch->getLocation();
    setHighlighted(false);
    report(TouchEventType::Canceled);
}

void Widget::tap() {
    if (!touchEnabled_ || !enabled_ || !isVisibleInHierarchy()) {
        return;
    }
    touchBegan_ = touchMoved_ = touchEnded_ = convertToWorldSpace(Vec2());
    // report holds the widget only for its own call; this reference keeps it alive between the
    // two.
    Ptr<Widget> keep(this);
    report(TouchEventType::Began);
    report(TouchEventType::Ended);
}

void Widget::report(TouchEventType type) {
    if (!touchCallback_) {
        return;
    }
    // The call-back may remove this widget, or the page holding it, from the scene.
    Ptr<Widget> keep(this);
    engine::notify(touchCallback_, this, type);
}

} // namespace engine
