/*
 * Moves a content node inside a fixed view by changing its position and scale. The listener hands
 * touches to onTouchBegan, onTouchMoved and onTouchEnded, which keep up to two fingers in
 * touches_: one pans, two pinch. Panning adds finger movement to rawOffset_, and elastic turns
 * that into the offset shown. When the last finger lifts, recent samples_ become velocity_, and a
 * scheduled deceleratingStep moves the content until it rests within minContainerOffset and
 * maxContainerOffset. Those bounds depend on the current scale, so a new scale has to be set
 * before they are asked for.
 */
#include "engine/ui/ScrollView.h"

#include "engine/render/DrawContext.h"
#include "engine/render/Renderer.h"
#include "engine/runner/SceneRunner.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const std::string DECELERATE_KEY = "ScrollView.decelerate";
// How far past its edge content follows a finger: iOS-like, it resists more the
// further it goes and never passes a whole view.
constexpr float ELASTICITY = 0.55f;
// Velocity decay per second while gliding, and (much faster) while past an edge.
constexpr float GLIDE_FRICTION = 4.0f;
constexpr float EDGE_FRICTION = 20.0f;
// Rate at which content past an edge is pulled back, per second.
constexpr float SPRING_RATE = 12.0f;
// Below these the content is at rest: points per second, points.
constexpr float REST_SPEED = 5.0f;
constexpr float REST_DISTANCE = 0.5f;
// Finger movements older than this at release say nothing about the flick.
constexpr double VELOCITY_WINDOW = 0.1;
constexpr double FRAME = 1.0 / 60;
// Two fingers closer than this give no usable pinch ratio.
constexpr float MIN_PINCH_DISTANCE = 1.0f;

// Turns a distance past the edge into the distance shown, which approaches `extent` but does not
// reach it. With an extent of 300, 100 points past the edge show as 100 * 0.55 * 300 / (300 + 55),
// about 46.5.
float rubber(float past, float extent) {
    return past * ELASTICITY * extent / (extent + ELASTICITY * past);
}
// The inverse of rubber: with an extent of 300, a shown 46.5 gives back about 100. The two
// formulas must be changed together.
float unrubber(float shown, float extent) {
    // At shown == extent the divisor below would be zero, and beyond it negative, so the distance
    // is capped just short of that.
    shown = std::min(shown, extent * 0.999f);
    return shown * extent / (ELASTICITY * (extent - shown));
}

} // namespace

Ptr<ScrollView> ScrollView::create(Size viewSize, const Ptr<Node>& container) {
    return makeInitialized<ScrollView>(viewSize, container);
}

// The lambdas call virtual methods, so a subclass's overrides get the touches too. A cancelled
// touch takes the same path as a lifted one, so it also leaves touches_ and lets the content
// settle.
ScrollView::ScrollView() : listener_(TouchListener::create()) {
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchEnded(t); };
}

bool ScrollView::init(Size viewSize, const Ptr<Node>& container) {
    // An empty view has no usable extent: unrubber would divide zero by zero.
    if (viewSize.width <= 0 || viewSize.height <= 0) {
        return false;
    }
    setViewSize(viewSize);
    Ptr<Node> content = container;
    if (!content) {
        content = Node::create();
        content->setContentSize(viewSize);
    }
    setContainer(content);
    return true;
}

void ScrollView::setViewSize(Size size) {
    viewSize_ = size;
    setContentSize(size);
}

void ScrollView::setContainer(const Ptr<Node>& container) {
    // Null is ignored, so once a container is set container_ does not become null again. The touch
    // code relies on this after its check in onTouchBegan.
    if (!container || container.get() == container_) {
        return;
    }
    if (container_) {
        removeChild(container_);
    }
    container_ = container.get();
    // With the anchor at (0, 0) and respected, the node's position is its lower-left corner. The
    // offset and bounds arithmetic here depends on that.
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint({0, 0});
    container_->setPosition({0, 0});
    container_->setScale(std::clamp(container_->getScaleX(), minScale_, maxScale_));
    addChild(container);
}

// A minimum above the maximum pulls the maximum up with it, so the range given to std::clamp is
// never reversed: from 1..1, a minimum of 2 gives 2..2. Setting the current zoom again then brings
// it into the new range.
void ScrollView::setMinScale(float s) {
    minScale_ = s;
    maxScale_ = std::max(maxScale_, s);
    setZoomScale(getZoomScale());
}

void ScrollView::setMaxScale(float s) {
    maxScale_ = s;
    minScale_ = std::min(minScale_, s);
    setZoomScale(getZoomScale());
}

// The X scale stands for both axes; zoomAbout checks Y as well, and makes the two equal when they
// differ.
float ScrollView::getZoomScale() const {
    return container_ ? container_->getScaleX() : 1.0f;
}

void ScrollView::setZoomScale(float s) {
    zoomAbout(s, Vec2(viewSize_.width / 2, viewSize_.height / 2));
}

void ScrollView::zoomAbout(float s, Vec2 point) {
    if (!container_) {
        return;
    }
    float old = getZoomScale();
    float scale = std::clamp(s, minScale_, maxScale_);
    if (scale == old && container_->getScaleY() == old) {
        return;
    }
    // The content point under `point`, in unscaled content units. With offset -100, scale 1 and
    // point 150 it is 250; at scale 2 the offset becomes 150 - 250 * 2 = -350, which puts the same
    // spot under the point again.
    Vec2 anchor = (point - getContentOffset()) / old;
    container_->setScale(scale);
    Vec2 offset = point - anchor * scale;
    // Read after setScale, because the bounds are computed from the scaled content size.
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    setContentOffset({std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)});
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2();
}

// Sets the position as given, without clamping; callers that want the content inside its bounds
// clamp first, and panning passes offsets beyond them on purpose.
void ScrollView::setContentOffset(Vec2 offset) {
    if (container_) {
        container_->setPosition(offset);
    }
}

Vec2 ScrollView::minContainerOffset() const {
    if (!container_) {
        return {};
    }
    Size c = container_->getContentSize() * getZoomScale();
    // Narrower content gives 0 here, the same as the maximum, so it stays at the left edge.
    float x = std::min(viewSize_.width - c.width, 0.0f);
    // Content lower than the view hangs from the view's top edge.
    float y = viewSize_.height - c.height;
    return {x, y};
}

Vec2 ScrollView::maxContainerOffset() const {
    Vec2 lo = minContainerOffset();
    // In a view 300 high, content 500 high may move from -200 to 0. Content 200 high has 100 as
    // both minimum and maximum, so it is fixed at the top.
    return {0.0f, std::max(lo.y, 0.0f)};
}

bool ScrollView::isOffsetInBounds(Vec2 o) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return o.x >= lo.x && o.x <= hi.x && o.y >= lo.y && o.y <= hi.y;
}

void ScrollView::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    if (!on) {
        // Forgotten fingers are no longer found in touches_, so their later moves and releases do
        // nothing.
        touches_.clear();
        samples_.clear();
    }
}

void ScrollView::setClippingToBounds(bool on) {
    clipping_ = on;
}

bool ScrollView::isPointInView(Vec2 worldPoint) const {
    Affine toWorld = getNodeToWorldTransform();
    // A zero determinant, as from a scale of 0, means the transform has no inverse and no point
    // can be mapped into the view.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) {
        return false;
    }
    return Rect(Vec2(), viewSize_).containsPoint(toWorld.inverse().apply(worldPoint));
}

void ScrollView::onEnter() {
    Node::onEnter();
    SceneRunner::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_,
                                                                                        this);
}

void ScrollView::onExit() {
    SceneRunner::instance().getEventDispatcher().removeEventListener(listener_.get());
    touches_.clear();
    samples_.clear();
    Node::onExit();
}

void ScrollView::visit(Renderer& renderer, const DrawContext& parent) {
    if (!clipping_ || !isVisible()) {
        Node::visit(renderer, parent);
        return;
    }
    // The clip is pushed before the children are drawn and must be popped after them, or it would
    // also cut whatever is drawn next.
    renderer.pushClip(parent.transform * getNodeToParentTransform(), Rect(Vec2(), viewSize_));
    Node::visit(renderer, parent);
    renderer.popClip();
}

// --- touches ----------------------------------------------------------------------------

Vec2 ScrollView::toView(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!touchEnabled_ || !container_ || touches_.size() >= 2 ||
        !isPointInView(touch->getLocation())) {
        return false;
    }
    // isVisible is asked of every ancestor too, so a view inside a hidden parent takes no touches.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    if (touches_.empty()) {
        // A finger catches gliding content where it is.
        stopDeceleration();
        touchMoved_ = false;
        velocity_ = {};
    }
    touches_.push_back(Ptr<Touch>(touch));
    // Movement from before a finger joined must not count towards the flick.
    samples_.clear();
    if (touches_.size() == 2) {
        startPinch();
    } else {
        startPan(touch);
    }
    return true;
}

void ScrollView::startPan(const Touch* touch) {
    lastPoint_ = toView(touch);
    // Content caught past an edge is shown already resisted. Undoing that first makes the next
    // elastic call start from the same place, so the content does not jump under the finger.
    rawOffset_ = inelastic(getContentOffset());
}

void ScrollView::startPinch() {
    Vec2 a = toView(touches_[0].get()), b = toView(touches_[1].get());
    pinchDistance_ = a.distance(b);
    pinchScale_ = getZoomScale();
    pinchAnchor_ = (Vec2::midpoint(a, b) - getContentOffset()) / pinchScale_;
}

void ScrollView::onTouchMoved(Touch* touch) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [touch](const Ptr<Touch>& t) { return t.get() == touch; });
    if (it == touches_.end()) {
        return;
    }
    if (touches_.size() == 2) {
        Vec2 a = toView(touches_[0].get()), b = toView(touches_[1].get());
        float distance = a.distance(b);
        if (pinchDistance_ < MIN_PINCH_DISTANCE) {
            // Fingers that started on one spot measure the pinch from where they part.
            startPinch();
            return;
        }
        // Pinching ignores direction_ and records no samples. Fingers going from 100 to 150 points
        // apart at a starting scale of 1 ask for 1.5, and the range then limits it. Even with a
        // range of 1..1, moving both fingers drags the content by their midpoint.
        touchMoved_ = true;
        float scale = std::clamp(pinchScale_ * distance / pinchDistance_, minScale_, maxScale_);
        applyZoom(scale, pinchAnchor_, Vec2::midpoint(a, b));
        return;
    }
    Vec2 point = toView(touch);
    // Movement along a locked axis is dropped here, so it neither pans nor sets touchMoved_.
    Vec2 delta = restrict(point - lastPoint_);
    lastPoint_ = point;
    if (delta == Vec2()) {
        return;
    }
    touchMoved_ = true;
    // The unresisted total is kept and elastic applied to it afresh; feeding the shown offset back
    // in would apply the resistance again on each move.
    rawOffset_ += delta;
    setContentOffset(elastic(rawOffset_));
    double now = SceneRunner::instance().getTotalTime();
    samples_.push_back({now, delta});
    std::erase_if(samples_, [now](const Sample& s) { return s.time < now - VELOCITY_WINDOW; });
}

void ScrollView::applyZoom(float scale, Vec2 anchorInContent, Vec2 viewPoint) {
    // The scale goes first, since elastic reads bounds that depend on it.
    container_->setScale(scale);
    setContentOffset(elastic(viewPoint - anchorInContent * scale));
}

void ScrollView::onTouchEnded(Touch* touch) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [touch](const Ptr<Touch>& t) { return t.get() == touch; });
    if (it == touches_.end()) {
        return;
    }
    touches_.erase(it);
    if (!touches_.empty()) {
        // The finger left behind goes on panning from where it is.
        samples_.clear();
        startPan(touches_.front().get());
        return;
    }
    // Must be measured before the samples are cleared. A view with a locked axis gets no glide
    // along it.
    velocity_ = restrict(measuredVelocity());
    samples_.clear();
    // A finger that only caught content past its edge has not moved, yet the content still has to
    // spring back.
    if (touchMoved_ || !isOffsetInBounds(getContentOffset())) {
        scheduleDeceleration();
    }
}

Vec2 ScrollView::measuredVelocity() const {
    if (samples_.empty()) {
        return {};
    }
    double now = SceneRunner::instance().getTotalTime();
    Vec2 sum;
    double first = now;
    for (const auto& s : samples_) {
        // Checked again at release: a finger that rested longer than the window before lifting
        // gives zero velocity. Samples adding up to 30 points, the oldest 0.05 s ago, give 30 /
        // (0.05 + 1/60) = 450 points per second. The added frame also keeps the divisor above
        // zero.
        if (s.time >= now - VELOCITY_WINDOW) {
            sum += s.delta;
            first = std::min(first, s.time);
        }
    }
    // Each sample is the movement of about one frame before it was taken.
    double span = now - first + FRAME;
    return sum / static_cast<float>(span);
}

Vec2 ScrollView::restrict(Vec2 d) const {
    bool h = direction_ == Direction::Horizontal || direction_ == Direction::Both;
    bool v = direction_ == Direction::Vertical || direction_ == Direction::Both;
    return {h ? d.x : 0.0f, v ? d.y : 0.0f};
}

// Maps the unresisted offset to the one shown: unchanged inside the bounds, resisted by rubber
// beyond them, or simply clamped when bouncing is off.
Vec2 ScrollView::elastic(Vec2 raw) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    auto axis = [this](float r, float l, float h, float extent) {
        if (!bounceable_) {
            return std::clamp(r, l, h);
        }
        if (r > h) {
            return h + rubber(r - h, extent);
        }
        if (r < l) {
            return l - rubber(l - r, extent);
        }
        return r;
    };
    return {axis(raw.x, lo.x, hi.x, viewSize_.width), axis(raw.y, lo.y, hi.y, viewSize_.height)};
}

Vec2 ScrollView::inelastic(Vec2 shown) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    auto axis = [](float s, float l, float h, float extent) {
        if (s > h) {
            return h + unrubber(s - h, extent);
        }
        if (s < l) {
            return l - unrubber(l - s, extent);
        }
        return s;
    };
    return {axis(shown.x, lo.x, hi.x, viewSize_.width),
            axis(shown.y, lo.y, hi.y, viewSize_.height)};
}

// --- deceleration -----------------------------------------------------------------------

void ScrollView::scheduleDeceleration() {
    schedule([this](float dt) { deceleratingStep(dt); }, DECELERATE_KEY);
}

bool ScrollView::isDecelerating() const {
    return isScheduled(DECELERATE_KEY);
}

void ScrollView::stopDeceleration() {
    unschedule(DECELERATE_KEY);
}

// Each axis either glides inside its bounds or springs back to the nearest edge, and the step
// unschedules itself once both rest. The exponentials make the velocity decay by the same share
// over the same time, however long the frames are.
void ScrollView::deceleratingStep(float dt) {
    if (!touches_.empty() || !container_) {
        // A finger holds the content; its release starts the glide again.
        stopDeceleration();
        return;
    }
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    Vec2 offset = getContentOffset();
    bool resting = true;
    auto axis = [&](float& o, float& v, float l, float h) {
        float target = std::clamp(o, l, h);
        if (!bounceable_) {
            o = target;
        }
        // std::clamp returns `o` itself when it is in range, so exact comparison is right here. A
        // glide starting at 400 points per second covers roughly 100 points before it stops.
        if (o == target) {
            o += v * dt;
            v *= std::exp(-GLIDE_FRICTION * dt);
            if (std::abs(v) < REST_SPEED) {
                v = 0;
            }
        } else {
            // Past an edge: the glide dies quickly and a spring pulls the content back.
            v *= std::exp(-EDGE_FRICTION * dt);
            o += v * dt;
            // At 60 frames per second about 82% of the distance is left after each frame, so
            // content at rest 100 points past the edge takes about 27 frames to return.
            o = target + (o - target) * std::exp(-SPRING_RATE * dt);
            if (std::abs(o - target) < REST_DISTANCE && std::abs(v) < REST_SPEED * 2) {
                // The decay alone only gets closer to the edge, so the last half point is snapped
                // to let the axis count as resting.
                o = target;
                v = 0;
            }
        }
        if (!bounceable_ && (o < l || o > h)) {
            o = std::clamp(o, l, h);
            v = 0;
        }
        // Zero velocity is not enough: content still past an edge needs further steps.
        if (v != 0 || o < l || o > h) {
            resting = false;
        }
    };
    axis(offset.x, velocity_.x, lo.x, hi.x);
    axis(offset.y, velocity_.y, lo.y, hi.y);
    setContentOffset(offset);
    if (resting) {
        stopDeceleration();
    }
}

} // namespace engine
