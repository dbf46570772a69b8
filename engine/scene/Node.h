// The scene-graph node: geometry, ordering, opacity and colour, children, lifecycle,
// and the per-node entry points to actions and timers.
#pragma once

#include "engine/core/Affine.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;
struct DrawContext;

class Node : public Ref {
public:
    static Ptr<Node> create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // Most derived class name without namespace, as scene dumps report it.
    virtual const char* typeName() const { return "Node"; }
    // What a scene dump says the node shows: the picture file as it was asked for, and
    // the text; empty where the node shows neither.
    virtual std::string dumpImage() const { return {}; }
    virtual std::string dumpText() const { return {}; }

    // --- geometry -------------------------------------------------------------------
    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }

    // Normalised: (0, 0) the lower-left corner of the content, (1, 1) the upper-right.
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setAnchorPoint(const Vec2& a);
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }

    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& s);

    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The uniform scale; meaningful when both axes agree.
    float getScale() const { return scaleX_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }

    // Degrees, clockwise.
    float getRotation() const { return rotation_; }
    void setRotation(float degrees);

    // Layers and scenes place their lower-left corner at their position whatever the anchor.
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorPointForPosition(bool ignore);

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v);

    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }

    // --- opacity and colour -----------------------------------------------------------
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o);
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& c);
    // Opt-in: children multiply their own opacity or colour by this node's displayed one.
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeColorEnabled(bool on);
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // --- children ---------------------------------------------------------------------
    void addChild(const Ptr<Node>& child);
    void addChild(const Ptr<Node>& child, int localZOrder);
    void addChild(const Ptr<Node>& child, int localZOrder, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    // The first child of that name; null when none has it.
    Node* getChildByName(const std::string& name) const;
    Node* getParent() const { return parent_; }
    // Sorted by local z-order, ties in insertion order.
    const std::vector<Ptr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }

    int getLocalZOrder() const { return localZ_; }
    void setLocalZOrder(int z);

    // --- transforms -------------------------------------------------------------------
    Affine getNodeToParentTransform() const;
    Affine getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space, as an axis-aligned box.
    Rect getBoundingBox() const;

    // --- lifecycle --------------------------------------------------------------------
    // Called in this order as the node joins and leaves a running scene; overrides call
    // the base first when entering and last when leaving.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops this subtree's actions and timers for good.
    virtual void cleanup();

    // --- actions and timers -----------------------------------------------------------
    Action* runAction(const Ptr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    size_t getNumberOfRunningActions() const;

    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void schedule(std::function<void(float)> fn, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // --- drawing ----------------------------------------------------------------------
    // Draws this node's own content; `ctx` carries the node-to-target transform.
    virtual void draw(Renderer& renderer, const DrawContext& ctx);
    // Draws the subtree in order: children below zero, the node, the rest. Overridden
    // by nodes that wrap their subtree (a scroll view clips it).
    virtual void visit(Renderer& renderer, const DrawContext& parent);
    // What visit() hands draw(): the node's transform after its parent's, and its opacity
    // and colour as the parent cascades them.
    DrawContext drawContextIn(const DrawContext& parent) const;
    // Calls fn for every node of the subtree, hidden ones included, in drawing order.
    void forEachInDrawOrder(const std::function<void(Node*)>& fn);

protected:
    void sortChildrenIfNeeded() const;

private:
    void detachChild(Node* child, bool cleanup);
    void insertChild(const Ptr<Node>& child, int z);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    // rotation_ as a transform, worked out when it is set rather than at every draw (a
    // print sprite is drawn at many positions with one rotation). The value at 0 degrees
    // is the turn that function gives, signed zero and all.
    Affine turn_{1, 0, -0.0f, 1, 0, 0};
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    int tag_ = -1;
    std::string name_;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    Node* parent_ = nullptr;
    mutable std::vector<Ptr<Node>> children_;
    mutable bool childrenSorted_ = true;
    int localZ_ = 0;
    uint64_t orderOfArrival_ = 0;

    bool running_ = false;
};

} // namespace engine
