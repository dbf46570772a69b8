// Fading in and out, and the touch catcher behind an overlay's content.
#include "ui/Overlay.h"

#include "engine/action/Action.h"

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
    stopAllActions();
    runAction(engine::Sequence::create(
        {engine::FadeOut::create(FADE_SECONDS), engine::RemoveSelf::create()}));
}
