/*
 * A small scene that exercises the engine with a square that follows the finger, a button that
 * changes its colour, and a sound. DemoApp sets up the resolution and runs the scene; DemoLayer
 * builds its nodes in init() and then only reacts to touches. The square and the button's swatch
 * stay one colour apart, both taken from the same list.
 */
#include "desktop/DemoApp.h"

#include "app/BoardApp.h"
#include "engine/platform/AudioEngine.h"
#include "engine/runner/SceneRunner.h"

namespace desktop {
namespace {

using engine::Color3B;
using engine::Vec2;

constexpr engine::Color4B BOARD{24, 58, 40, 255};
constexpr Color3B CHALKS[] = {{255, 236, 64}, {255, 255, 255}, {255, 120, 160}, {110, 200, 255}};
constexpr float CHALK_SIDE = 48;
const char* const TAP_SOUND = "sounds/bin.wav";
const char* const BUTTON_PICTURE = "tools_chalk.png";

} // namespace

engine::Ptr<DemoLayer> DemoLayer::create() {
    return engine::makeInitialized<DemoLayer>();
}

bool DemoLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    auto& runner = engine::SceneRunner::instance();
    engine::Size visible = runner.getVisibleSize();
    Vec2 origin = runner.getVisibleOrigin();
    // The layer sits at the visible corner, so its children are placed relative to that corner;
    // follow() converts touches to the same space.
    setPosition(origin);
    setContentSize(visible);

    addChild(engine::ColorLayer::create(BOARD, visible.width, visible.height), 0);

    auto chalk =
        engine::ColorLayer::create(engine::Color4B(CHALKS[0], 255), CHALK_SIDE, CHALK_SIDE);
    // With these two calls the position means the middle of the square, so it is centred on the
    // finger rather than hanging from its corner.
    chalk->setIgnoreAnchorPointForPosition(false);
    chalk->setAnchorPoint({0.5f, 0.5f});
    chalk->setPosition(visible.width / 2, visible.height / 2);
    follower_ = chalk;
    addChild(follower_, 1, FOLLOWER_TAG);

    // A stick of chalk in the colour the next tap gives; a plain face without pictures.
    auto button = engine::Button::create();
    // With the picture, the swatch is the button itself and gets tinted whole; without it, the
    // swatch is a small square on a plain face. Either way swatch_ is set, and nextColor() need
    // not know which.
    if (button->setNormalImage(BUTTON_PICTURE)) {
        button->setRotation(90);
        // After the quarter turn the picture's height runs across the screen, so half the height,
        // not half the width, is kept clear besides the margin of 24.
        button->setPosition(visible.width - 24 - button->getContentSize().height / 2, 52);
        swatch_ = button;
    } else {
        button->setAutoSizing(false);
        button->setContentSize({140, 56});
        // 94 is half the width of 140 plus the same margin of 24.
        button->setPosition(visible.width - 94, 52);
        button->addChild(engine::ColorLayer::create({200, 200, 190, 255}, 140, 56));
        swatch_ = engine::ColorLayer::create(engine::Color4B(CHALKS[1], 255), 36, 36);
        // Centres the square of 36 on the face: (140 - 36) / 2 = 52 and (56 - 36) / 2 = 10.
        swatch_->setPosition(52, 10);
        button->addChild(swatch_);
    }
    // The square starts in CHALKS[0], so the next colour is CHALKS[1].
    swatch_->setColor(CHALKS[1]);
    button->setPressedActionEnabled(true);
    button->setTouchCallback(
        [this](engine::Widget* s, engine::Widget::TouchEventType t) { nextColor(s, t); });
    addChild(button, 2, BUTTON_TAG);

    auto listener = engine::TouchListener::create();
    listener->onTouchBegan = [this](engine::Touch* t) {
        follow(t->getLocation());
        return true;
    };
    listener->onTouchMoved = [this](engine::Touch* t) { follow(t->getLocation()); };
    runner.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void DemoLayer::follow(Vec2 worldPoint) {
    follower_->setPosition(convertToNodeSpace(worldPoint));
}

void DemoLayer::nextColor(engine::Widget*, engine::Widget::TouchEventType type) {
    // Other touch phases are ignored, so one tap moves on by one colour.
    if (type != engine::Widget::TouchEventType::Ended) {
        return;
    }
    // The remainder wraps the list of four: after index 3 comes 4 % 4 = 0. The swatch wraps the
    // same way, one step ahead.
    colorIndex_ = (colorIndex_ + 1) % std::size(CHALKS);
    follower_->setColor(CHALKS[colorIndex_]);
    // The button shows the colour the next tap gives.
    swatch_->setColor(CHALKS[(colorIndex_ + 1) % std::size(CHALKS)]);
    engine::AudioEngine::getInstance().playEffect(TAP_SOUND);
}

bool DemoApp::applicationDidFinishLaunching() {
    auto& runner = engine::SceneRunner::instance();
    runner.setDisplayStats(false);
    runner.setAnimationInterval(1.0 / 60);
    // The board's design resolution, image set and search paths.
    BoardApp::initMultipleResolutionSupport(runner);
    // The layer measures the visible area in init(), so it is created only after the resolution is
    // set up.
    auto scene = engine::Scene::create();
    scene->addChild(DemoLayer::create());
    runner.runWithScene(scene);
    return true;
}

void DemoApp::applicationDidEnterBackground() {
    engine::SceneRunner::instance().stopAnimation();
    engine::AudioEngine::getInstance().stopBackgroundMusic();
}

void DemoApp::applicationWillEnterForeground() {
    engine::SceneRunner::instance().startAnimation();
}

} // namespace desktop
