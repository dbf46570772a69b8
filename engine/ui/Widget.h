// A touch-catching node: hit testing on its content rectangle, the four touch phases
// reported to one call-back, and the enabled and highlighted states controls build on.
#pragma once

#include "engine/input/TouchListener.h"
#include "engine/scene/Node.h"

#include <functional>

namespace engine {

class Widget : public Node {
public:
    Widget();
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    // Ended: the finger was lifted inside the widget; Canceled: lifted outside, or the
    // touch was cancelled. The sender stays alive for the whole call.
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;

    static Ptr<Widget> create();
    bool init() override;
    const char* typeName() const override { return "Widget"; }

    void setTouchCallback(TouchCallback callback) { touchCallback_ = std::move(callback); }

    // Off by default; a widget that is off lets touches through to what lies below.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default: a touch taken by the widget reaches no other listener.
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const { return listener_->isSwallowTouches(); }
    // A disabled widget takes no touches; a touch under way when it is disabled ends
    // as Canceled and reports nothing else.
    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Whether a finger that began on the widget is currently over it.
    bool isHighlighted() const { return highlighted_; }

    // Widgets with a picture take their content size from it while auto-sizing is on
    // (the default for those); off, the content size stays as set. A picture-less
    // widget always keeps the size given to it.
    void setAutoSizing(bool on);
    bool isAutoSizing() const { return autoSizing_; }

    // Whether a point in world space lies on the widget's content rectangle (edges
    // included), the widget and all its ancestors are visible, and no clipping ancestor
    // hides the point.
    virtual bool hitTest(Vec2 worldPoint) const;
    bool isVisibleInHierarchy() const;

    // A finger put down and lifted at the widget's lower-left corner, for a key that
    // stands for a tap; nothing while the widget takes no touches.
    void tap();

    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMoved_; }
    Vec2 getTouchEndPosition() const { return touchEnded_; }

    void onEnter() override;
    void onExit() override;

protected:
    // Claims the touch when the widget can take it; overrides call the base first.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // The pressed look changed (Button shows another picture).
    virtual void onHighlightChanged() {}
    // Auto-sizing was switched on: take the size of the picture again.
    virtual void adaptContentSize() {}
    void setHighlighted(bool on);
    void report(TouchEventType type);
    // Whether the current touch still belongs to this widget.
    bool isTracking() const { return tracking_; }

private:
    Ptr<TouchListener> listener_;
    TouchCallback touchCallback_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool autoSizing_ = false;
    bool tracking_ = false;
    int trackedId_ = -1;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
};

} // namespace engine
