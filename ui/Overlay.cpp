// Fading in and out, and the touch catcher behind an overlay's content.
#include "ui/Overlay.h"

#include "engine/action/Action.h"

#include <algorithm>

// Sets up a veil that starts fully transparent and fades up only after the enter transition has
// finished. The flag exiting_ ties the steps together: once closing has begun, no fade-in starts
// and a second exit does nothing. The catcher goes in before any content, and layOutContent leaves
// it out by comparing pointers. initOverlay must have succeeded before resize is called.
bool Overlay::initOverlay(float width, float height) {
    if (!ColorLayer::init({0, 0, 0, VEIL_OPACITY}, width, height)) {
        return false;
    }
    exiting_ = false;
    setOpacity(0);
    background_ = engine::Widget::create();
    if (!background_) {
        return false;
    }
    background_->setAutoSizing(false);
    background_->setContentSize({width, height});
    background_->setAnchorPoint({0, 0});
    background_->setPosition(0, 0);
    background_->setTouchEnabled(true);
    background_->setTag(0);
    addChild(background_);
    return true;
}

void Overlay::onEnterTransitionDidFinish() {
    ColorLayer::onEnterTransitionDidFinish();
    if (!exiting_) {
        runAction(engine::FadeTo::create(FADE_SECONDS, VEIL_OPACITY));
    }
}

void Overlay::exit() {
    if (exiting_) {
        return;
    }
    exiting_ = true;
    // Must come before the closing sequence is started, or it would stop that too. It ends a
    // fade-in still running, which would otherwise work on the same opacity.
    stopAllActions();
    runAction(engine::Sequence::create(
        {engine::FadeOut::create(FADE_SECONDS), engine::RemoveSelf::create()}));
}

void Overlay::resize(engine::Size size) {
    setContentSize(size);
    background_->setContentSize(size);
    layOutContent(size);
}

void Overlay::layOutContent(engine::Size size) {
    constexpr float margin = 5;
    engine::Rect box;
    bool any = false;
    for (const auto& child : getChildren()) {
        if (child != background_) {
            engine::Rect own = child->getBoundingBox();
            box = any ? box.unionWithRect(own) : own;
            any = true;
        }
    }
    if (!any || box.size.width <= 0 || box.size.height <= 0) {
        return;
    }
    // A 940 x 200 box on a 480 x 320 screen gives min(1, 470/940, 310/200) = 0.5. Offsets and
    // scales both take this factor, so gaps shrink with the content.
    float k = std::min({1.0f, (size.width - 2 * margin) / box.size.width,
                        (size.height - 2 * margin) / box.size.height});
    engine::Vec2 from(box.midX(), box.midY());
    engine::Vec2 to(size.width * 0.5f, size.height * 0.5f);
    for (const auto& child : getChildren()) {
        if (child != background_) {
            child->setPosition(to + (child->getPosition() - from) * k);
            child->setScale(child->getScaleX() * k, child->getScaleY() * k);
        }
    }
}
