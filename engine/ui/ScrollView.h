// A fixed-size view onto one content node: one finger pans it, two fingers pinch-zoom it
// about their midpoint, and on release it glides, slows down and settles back inside
// its bounds.
#pragma once

#include "engine/input/TouchListener.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class ScrollView : public Node {
public:
    ScrollView();
    enum class Direction { None, Horizontal, Vertical, Both };

    // Without a container an empty node of the view's size is made.
    static Ptr<ScrollView> create(Size viewSize, const Ptr<Node>& container = nullptr);
    using Node::init;
    bool init(Size viewSize, const Ptr<Node>& container);
    const char* typeName() const override { return "ScrollView"; }

    Size getViewSize() const { return viewSize_; }
    void setViewSize(Size size);
    Node* getContainer() const { return container_; }
    // Replaces the content; the old container leaves the view.
    void setContainer(const Ptr<Node>& container);

    // Which axes one finger pans; zooming is not affected.
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    // The zoom range; both 1 by default (no zooming). The current scale is kept inside.
    void setMinScale(float s);
    void setMaxScale(float s);
    float getMinScale() const { return minScale_; }
    float getMaxScale() const { return maxScale_; }
    float getZoomScale() const;
    // Zooms about the centre of the view, clamped to the range.
    void setZoomScale(float s);
    // Zooms keeping the content under `point` (view space) where it is, as far as the
    // content stays in its bounds.
    void zoomAbout(float s, Vec2 point);

    // The container's lower-left corner in the view's space.
    Vec2 getContentOffset() const;
    void setContentOffset(Vec2 offset);
    // The offsets that keep the view covered by the content (or the content at the
    // view's top-left corner on an axis where it is smaller than the view).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    bool isOffsetInBounds(Vec2 offset) const;

    // On by default; off, the view takes no touches and they reach what lies below.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool on) { listener_->setSwallowTouches(on); }
    bool isSwallowTouches() const { return listener_->isSwallowTouches(); }
    // Off: the content never leaves its bounds, not even under a finger.
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool on);
    bool isClippingToBounds() const { return clipping_; }
    bool isPointInView(Vec2 worldPoint) const;

    // Fingers on the view, and whether any of them moved since the first went down.
    size_t getTouchCount() const { return touches_.size(); }
    bool isTouchMoved() const { return touchMoved_; }
    Vec2 getScrollVelocity() const { return velocity_; }

    // Runs the deceleration step every frame until the content rests inside its bounds.
    void scheduleDeceleration();
    bool isDecelerating() const;
    // One frame of gliding and settling back into bounds.
    void deceleratingStep(float dt);

    void visit(Renderer& renderer, const DrawContext& parent) override;
    void onEnter() override;
    void onExit() override;

protected:
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    // The end of a touch; cancelled touches end here too. Overrides call the base first.
    virtual void onTouchEnded(Touch* touch);

private:
    struct Sample {
        double time;
        Vec2 delta;
    };
    Vec2 toView(const Touch* touch) const;
    void startPinch();
    void startPan(const Touch* touch);
    void applyZoom(float scale, Vec2 anchorInContent, Vec2 viewPoint);
    Vec2 restrict(Vec2 delta) const;
    Vec2 elastic(Vec2 raw) const;
    Vec2 inelastic(Vec2 shown) const;
    Vec2 measuredVelocity() const;
    void stopDeceleration();

    Ptr<TouchListener> listener_;
    Node* container_ = nullptr;
    Size viewSize_;
    Direction direction_ = Direction::Both;
    float minScale_ = 1, maxScale_ = 1;
    bool touchEnabled_ = true;
    bool bounceable_ = true;
    bool clipping_ = true;

    std::vector<Ptr<Touch>> touches_;
    bool touchMoved_ = false;
    // One finger: where it was last, and the offset before the elastic edge is applied.
    Vec2 lastPoint_;
    Vec2 rawOffset_;
    // Two fingers: the content point held under their midpoint, and the reference
    // distance and scale the pinch measures against.
    Vec2 pinchAnchor_;
    float pinchDistance_ = 0;
    float pinchScale_ = 1;
    std::vector<Sample> samples_;
    Vec2 velocity_;
};

} // namespace engine
