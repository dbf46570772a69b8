/*
 * Keeps a tree of nodes in which a parent owns its children and each child points back with a
 * plain pointer that is cleared when the two part. Children are put in drawing order only when
 * someone asks for them, and visit() then walks down the tree, combining transform, opacity and
 * colour on the way. Enter and exit events travel from a running parent through its subtree.
 * Actions and timers live in the SceneRunner's managers under the node's address, so cleanup() and
 * the destructor have to take them out there.
 */
#include "engine/scene/Node.h"

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Scheduler.h"
#include "engine/render/DrawContext.h"
#include "engine/runner/SceneRunner.h"

#include <algorithm>

namespace engine {
namespace {

// One rising counter serves all nodes, so no two siblings share a number and their order is always
// decided.
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

} // namespace

Ptr<Node> Node::create() {
    return makeInitialized<Node>();
}

Node::Node() = default;

Node::~Node() {
    // A child held elsewhere outlives this node and must not keep a pointer to it.
    for (auto& c : children_) {
        c->parent_ = nullptr;
    }
    // Asks for an existing runner only: instance() would create a new one when nodes die after the
    // runner is gone. Entries left behind would refer to a dead target.
    if (SceneRunner* runner = SceneRunner::existingInstance()) {
        runner->getScheduler().unscheduleAllForTarget(this);
        runner->getActionManager().removeAllActionsFromTarget(this);
        runner->getEventDispatcher().removeEventListenersForTarget(this);
    }
}

void Node::setPosition(const Vec2& p) {
    position_ = p;
}
void Node::setAnchorPoint(const Vec2& a) {
    anchor_ = a;
}
void Node::setContentSize(const Size& s) {
    contentSize_ = s;
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
    // The rotation matrix is kept so that getNodeToParentTransform() does not work it out on each
    // call; rotation_ and turn_ must change together.
    turn_ = Affine::rotationDegreesClockwise(degrees);
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}
void Node::setVisible(bool v) {
    visible_ = v;
}
void Node::setOpacity(uint8_t o) {
    opacity_ = o;
}
void Node::setColor(const Color3B& c) {
    color_ = c;
}
void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
}
void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
}

uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    // The walk ends at the first ancestor that does not cascade, and neither its opacity nor that
    // of anything above it counts. Each step rounds down: 200 under a parent of 128 gives 100, and
    // 50 under another 128.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) {
        value = value * p->opacity_ / 255;
    }
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// --- children ---------------------------------------------------------------------------

void Node::addChild(const Ptr<Node>& child) {
    // The null test is needed to read the z order; the overload called then ignores a null child.
    addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(const Ptr<Node>& child, int localZOrder, int tag) {
    if (child) {
        child->tag_ = tag;
    }
    addChild(child, localZOrder);
}

void Node::addChild(const Ptr<Node>& child, int localZOrder) {
    // A child that already has a parent is refused without a message, so it must be removed from
    // the old one before it is added here.
    if (!child || child->parent_ || child.get() == this) {
        return;
    }
    // Linked in before the events below, so the child's onEnter() already sees its parent. If this
    // node is not running, the child is entered later by this node's own onEnter().
    insertChild(child, localZOrder);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(const Ptr<Node>& child, int z) {
    child->localZ_ = z;
    child->orderOfArrival_ = nextOrderOfArrival();
    child->parent_ = this;
    children_.push_back(child);
    childrenSorted_ = false;
}

void Node::removeChild(Node* child, bool cleanup) {
    // Null is accepted, which lets removeChildByTag() pass on a failed search.
    if (child && child->parent_ == this) {
        detachChild(child, cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    // children_ may hold the last reference, and the child must live until this method ends.
    Ptr<Node> keep(child);
    // Exit events and cleanup run while the child is still linked, so its handlers can reach the
    // parent.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // Searched for only now, because the handlers above may have sorted or changed children_. If
    // one of them already removed the child, nothing is left to do.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const Ptr<Node>& c) { return c.get() == child; });
    if (it != children_.end()) {
        child->parent_ = nullptr;
        children_.erase(it);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Removal erases from children_, so the loop runs over a copy. A child that a handler has
    // meanwhile moved elsewhere fails the parent test in removeChild() and is left alone.
    auto copy = children_;
    for (auto& c : copy) {
        removeChild(c.get(), cleanup);
    }
}

// Looks at direct children only and takes the first match in the present storage order, which may
// not be sorted yet; with duplicate tags the result can change after a sort.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag) {
            return c.get();
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) {
            return c.get();
        }
    }
    return nullptr;
}

// Returns the live vector: adding or removing children while looping over it invalidates the loop,
// which is why the event methods below copy it first.
const std::vector<Ptr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::setLocalZOrder(int z) {
    if (localZ_ == z) {
        return;
    }
    localZ_ = z;
    if (parent_) {
        // A new z order counts as a new arrival. If A and B share z 0 and A goes to 1 and back to
        // 0, A now comes after B and is drawn above it.
        orderOfArrival_ = nextOrderOfArrival();
        parent_->childrenSorted_ = false;
    }
}

// Sorting waits until the order is needed, so adding many children in a row costs one sort.
void Node::sortChildrenIfNeeded() const {
    if (childrenSorted_) {
        return;
    }
    std::stable_sort(children_.begin(), children_.end(),
                     [](const Ptr<Node>& a, const Ptr<Node>& b) {
                         if (a->localZ_ != b->localZ_) {
                             return a->localZ_ < b->localZ_;
                         }
                         return a->orderOfArrival_ < b->orderOfArrival_;
                     });
    childrenSorted_ = true;
}

// --- transforms -------------------------------------------------------------------------

Affine Node::getNodeToParentTransform() const {
    // p_parent = position + R * S * (p - anchorInPoints); ignoring the anchor pins the
    // lower-left corner of the content at the position.
    Vec2 anchorPts = getAnchorPointInPoints();
    // Scaled first, then turned. The matrix has no translation yet, so applying it to the anchor
    // gives the anchor's offset. A node of 100 by 50 with a central anchor, scale 2 and position
    // (200, 100) has the offset (100, 50), which puts its lower-left corner at (100, 50).
    Affine m = turn_ * Affine::scaling(scaleX_, scaleY_);
    Vec2 shift = ignoreAnchor_ ? Vec2() : m.apply(anchorPts);
    m.tx = position_.x - shift.x;
    m.ty = position_.y - shift.y;
    return m;
}

Affine Node::getNodeToWorldTransform() const {
    Affine m = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // The parent's matrix goes on the left, so a point passes through the innermost transform
        // first. Nothing is cached: the cost grows with the depth of the node.
        m = p->getNodeToParentTransform() * m;
    }
    return m;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    // An upright rectangle in the parent's coordinates; children that stick out of this node are
    // not included.
    return getNodeToParentTransform().applyToRect(Rect(Vec2(), contentSize_));
}

// --- lifecycle --------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are entered: one added by a handler is then entered by addChild(),
    // and since the copy lacks it, it is not entered twice.
    running_ = true;
    auto copy = getChildren();
    for (auto& c : copy) {
        c->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    auto copy = getChildren();
    for (auto& c : copy) {
        c->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    auto copy = getChildren();
    for (auto& c : copy) {
        c->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    auto copy = getChildren();
    for (auto& c : copy) {
        c->onExit();
    }
    // Children leave first, and this node counts as running until all of them have.
    running_ = false;
}

// Stops actions and timers in the whole subtree but leaves the tree itself as it is. A node
// removed without cleanup keeps them and can be added again later.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    auto copy = children_;
    for (auto& c : copy) {
        c->cleanup();
    }
}

// --- actions and timers -----------------------------------------------------------------

Action* Node::runAction(const Ptr<Action>& action) {
    if (!action) {
        return nullptr;
    }
    SceneRunner::instance().getActionManager().addAction(action, this);
    return action.get();
}

void Node::stopAllActions() {
    SceneRunner::instance().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    SceneRunner::instance().getActionManager().removeAction(action);
}

size_t Node::getNumberOfRunningActions() const {
    return SceneRunner::instance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // An interval and a repeat count of 0 with the delay make a single call; schedule() below
    // passes REPEAT_FOREVER and no delay instead.
    SceneRunner::instance().getScheduler().schedule(std::move(fn), this, 0, 0, delay, key);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key) {
    schedule(std::move(fn), 0, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    SceneRunner::instance().getScheduler().schedule(std::move(fn), this, interval,
                                                    Scheduler::REPEAT_FOREVER, 0, key);
}

void Node::unschedule(const std::string& key) {
    SceneRunner::instance().getScheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return SceneRunner::instance().getScheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    SceneRunner::instance().getScheduler().unscheduleAllForTarget(this);
}

// --- drawing ----------------------------------------------------------------------------

void Node::draw(Renderer&, const DrawContext&) {}

DrawContext Node::drawContextIn(const DrawContext& parent) const {
    // Starting from a copy carries over what a node does not change, such as the density of the
    // surface.
    DrawContext ctx = parent;
    ctx.transform = parent.transform * getNodeToParentTransform();
    ctx.opacity = opacity_;
    ctx.color = color_;
    // The parent's flag decides, not this node's own. The parent's context already holds what it
    // took from its ancestors, so one step is enough here. A node without a parent keeps its own
    // opacity and colour.
    if (parent_ && parent_->cascadeOpacity_) {
        ctx.opacity = static_cast<uint8_t>(unsigned(opacity_) * parent.opacity / 255);
    }
    if (parent_ && parent_->cascadeColor_) {
        ctx.color = {static_cast<uint8_t>(unsigned(color_.r) * parent.color.r / 255),
                     static_cast<uint8_t>(unsigned(color_.g) * parent.color.g / 255),
                     static_cast<uint8_t>(unsigned(color_.b) * parent.color.b / 255)};
    }
    return ctx;
}

void Node::visit(Renderer& renderer, const DrawContext& parent) {
    // An invisible node hides its whole subtree.
    if (!visible_) {
        return;
    }
    DrawContext ctx = drawContextIn(parent);
    const auto& kids = getChildren();
    size_t i = 0;
    // Children with a negative z order are drawn beneath this node, the others above it. The
    // sorted order lets the first loop stop at z 0 and the second go on from the same index. The
    // list is the live one, so drawing must not add or remove children.
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) {
        kids[i]->visit(renderer, ctx);
    }
    draw(renderer, ctx);
    for (; i < kids.size(); ++i) {
        kids[i]->visit(renderer, ctx);
    }
}

// Follows the order of visit() but does not test visibility, so hidden nodes are passed to `fn` as
// well.
void Node::forEachInDrawOrder(const std::function<void(Node*)>& fn) {
    const auto& kids = getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) {
        kids[i]->forEachInDrawOrder(fn);
    }
    fn(this);
    for (; i < kids.size(); ++i) {
        kids[i]->forEachInDrawOrder(fn);
    }
}

} // namespace engine
