// The app the desktop shows until the board screen exists: a board-coloured screen with
// a piece of chalk that follows the finger and a button that changes its colour.
#pragma once

#include "engine/runner/Application.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

namespace desktop {

class DemoLayer : public engine::Layer {
public:
    static constexpr int FOLLOWER_TAG = 1;
    static constexpr int BUTTON_TAG = 2;

    static engine::Ptr<DemoLayer> create();
    bool init() override;
    const char* typeName() const override { return "DemoLayer"; }

    engine::Node* getFollower() const { return follower_.get(); }

private:
    void follow(engine::Vec2 worldPoint);
    void nextColor(engine::Widget* sender, engine::Widget::TouchEventType type);

    engine::Ptr<engine::Node> follower_;
    engine::Ptr<engine::Node> swatch_;
    size_t colorIndex_ = 0;
};

class DemoApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

} // namespace desktop
