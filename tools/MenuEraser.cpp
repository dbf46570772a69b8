// Builds the sponge button and moves its picture between standing and sunk.
#include "tools/MenuEraser.h"

#include "engine/core/Notify.h"
#include "engine/platform/Log.h"
#include "engine/runner/SceneRunner.h"
#include "engine/ui/Dimmed.h"

namespace {

constexpr char ERASER_IMAGE[] = "tools_eraser.png";
// The sunk sponge drops by this share of its picture's width.
constexpr double SUNK_SHARE = 0.2;
} // namespace

engine::Ptr<MenuEraser> MenuEraser::create() {
    auto button = engine::makeInitialized<MenuEraser>();
    // Without its picture the button has neither a size to touch nor a sprite to move, so creation
    // fails as a whole.
    if (button && !button->initContent()) {
        return nullptr;
    }
    return button;
}

bool MenuEraser::initContent() {
    sprite_ = engine::Sprite::create(ERASER_IMAGE);
    if (!sprite_) {
        engine::log("MenuEraser: no picture %s", ERASER_IMAGE);
        return false;
    }
    // Anchored at the middle of its bottom edge and placed at half the width, the picture covers
    // the button's rectangle exactly when its y is 0.
    sprite_->setAnchorPoint({0.5f, 0});
    setContentSize(sprite_->getContentSize());
    sprite_->setPositionX(getContentSize().width / 2);
    addChild(sprite_);
    // Only sinks the picture: passing false never reaches the call-back.
    setSelected(false);
    enabled_ = true;
    return true;
}

void MenuEraser::setSelected(bool selected) {
    // Selecting a sponge that is already the tool is silent unless the button is dimmed. The
    // call-back runs before selected_ changes, so isSelected() still gives the former state inside
    // it.
    if (selected && (!selected_ || !enabled_)) {
        engine::notify(selectedListener_);
    }
    selected_ = selected;
    // A picture 100 wide sinks to y = -20. Only the sprite moves; the button's own position and
    // size stay.
    sprite_->setPositionY(
        selected ? 0.0f : static_cast<float>(-SUNK_SHARE * sprite_->getContentSize().width));
}

void MenuEraser::setEnabled(bool on) {
    enabled_ = on;
    for (const auto& child : getChildren()) {
        child->setOpacity(on ? 255 : engine::DIMMED_OPACITY);
    }
}

bool MenuEraser::onTouchBegan(engine::Touch* touch) {
    engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    // Tests the button's rectangle, not the sprite's, so the touch area is the same whether the
    // sponge stands or is sunk.
    if (!engine::Rect(engine::Vec2(), getContentSize()).containsPoint(point)) {
        return false;
    }
    setSelected(true);
    return true;
}

void MenuEraser::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
    auto listener = engine::TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
    engine::SceneRunner::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        listener, this);
}

void MenuEraser::onExitTransitionDidStart() {
    // Pairs with the listener added on entry; left in place, it would be doubled by the next
    // entry.
    engine::SceneRunner::instance().getEventDispatcher().removeEventListenersForTarget(this);
    engine::Node::onExitTransitionDidStart();
}
