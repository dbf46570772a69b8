// Toasts and the busy spinner: drawn above the scene, outside it, on the simulated clock,
// and keeping an idle window drawing only while one shows.
#include "DesktopHostFixture.h"
#include "desktop/SceneDumper.h"
#include "engine/input/TouchListener.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <gtest/gtest.h>

using desktop::HostOverlay;

namespace {

class Overlay : public test::DesktopHostFixture {
protected:
    // Zero seconds until the next work means a frame is due at once, so the window keeps drawing.
    bool wantsFrames() { return runner().secondsUntilNextWork() == 0; }
    // Infinity means that nothing is scheduled, neither an animation nor a timer, so an idle
    // window can sleep until input comes.
    bool idle() { return std::isinf(runner().secondsUntilNextWork()); }
};

TEST_F(Overlay, AToastFadesInStaysAndFadesOutThenGoes) {
    host::HostActivity::fromCPPToast("Hold a chalk to change its colour.", false);
    ASSERT_TRUE(overlay().isToastShown());
    EXPECT_EQ(overlay().getToastText(), "Hold a chalk to change its colour.");
    EXPECT_LT(overlay().getToastOpacity(), 255);
    EXPECT_TRUE(wantsFrames());
    seconds(1);
    EXPECT_EQ(overlay().getToastOpacity(), 255);
    // One second has already passed, so this wait ends at TOAST_SECONDS minus half the fade-out,
    // the middle of the fade. The opacity must then lie strictly between 0 and 255.
    seconds(HostOverlay::TOAST_SECONDS - 1 - HostOverlay::FADE_OUT_SECONDS / 2);
    EXPECT_GT(overlay().getToastOpacity(), 0);
    EXPECT_LT(overlay().getToastOpacity(), 255);
    // The other half of the fade brings the clock to TOAST_SECONDS. The extra sixtieth of a second
    // is one frame, so that the toast is gone even if rounding leaves the clock just short.
    seconds(HostOverlay::FADE_OUT_SECONDS / 2 + 1.0 / 60);
    EXPECT_FALSE(overlay().isToastShown());
    EXPECT_EQ(overlay().getChildrenCount(), 0u);
    EXPECT_TRUE(idle());
}

TEST_F(Overlay, ANewToastReplacesTheOldAndGetsItsOwnTime) {
    host::HostActivity::fromCPPToast("first", false);
    seconds(2);
    host::HostActivity::fromCPPToast("second", true);
    EXPECT_EQ(overlay().getToastText(), "second");
    // One child means that the old toast's node was taken out, not left under the new one.
    EXPECT_EQ(overlay().getChildrenCount(), 1u);
    // Replacing a visible toast does not fade the new one in from nothing.
    EXPECT_EQ(overlay().getToastOpacity(), 255);
    // The first toast would have gone 2 seconds earlier than the second. Still seeing "second" at
    // 0.1 seconds before its end shows that it did not inherit the first one's clock; the next 0.2
    // seconds carry it past its own end.
    seconds(HostOverlay::TOAST_SECONDS - 0.1);
    EXPECT_EQ(overlay().getToastText(), "second");
    seconds(0.2);
    EXPECT_FALSE(overlay().isToastShown());
}

TEST_F(Overlay, ALongToastWrapsWithinItsBox) {
    std::string text;
    // Twelve times 23 characters give 276, far too many for one line of at most 640 points.
    for (int i = 0; i < 12; ++i) {
        text += "a rather long sentence ";
    }
    host::HostActivity::fromCPPToast(text, false);
    // The toast's children are the box first and the label last, so the label is drawn over the
    // box. The test relies on that order, and the cast gives null if the last child is no label.
    auto* label = dynamic_cast<engine::Label*>(overlay().getToast()->getChildren().back().get());
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getStringNumLines(), 1);
    EXPECT_LE(label->getContentSize().width, 640);
    auto* box = overlay().getToast()->getChildren().front().get();
    EXPECT_GT(box->getContentSize().width, label->getContentSize().width);
    EXPECT_GT(box->getContentSize().height, label->getContentSize().height);
}

TEST_F(Overlay, AnEmptyToastShowsNothing) {
    host::HostActivity::fromCPPToast("", false);
    EXPECT_FALSE(overlay().isToastShown());
    // An ignored toast must not leave a timer behind either, or the window would go on drawing for
    // nothing.
    EXPECT_TRUE(idle());
}

TEST_F(Overlay, IsDrawnAboveTheSceneButStaysOutOfItsDumpAndTouches) {
    // A plain red layer gives the scene a known bright first channel, against which the darkening
    // by the toast's box can be measured.
    scene->addChild(engine::ColorLayer::create(engine::Color4B(200, 40, 40, 255)));
    runner().drawFrame();
    engine::Ptr<engine::Image> before = runner().captureFrame();
    host::HostActivity::fromCPPToast("over the board", false);
    seconds(1);
    ASSERT_TRUE(runner().drawFrame());
    engine::Ptr<engine::Image> after = runner().captureFrame();
    // The box sits centred above the chalk tray; the corners of the screen are untouched.
    engine::Vec2 centre = overlay().getToast()->getPosition();
    // Scene points count up from the bottom and image rows down from the top, hence the flip.
    // Frame and design are both 1024 x 768, so one point is one pixel.
    int x = static_cast<int>(centre.x), y = 768 - static_cast<int>(centre.y);
    // Each pixel takes four bytes, so 4 * x is its red byte. Where it was 200 without the toast,
    // it must now be below 100.
    EXPECT_LT(after->row(y)[4 * x], before->row(y)[4 * x] / 2);
    EXPECT_EQ(after->row(5)[4 * 5], before->row(5)[4 * 5]);

    EXPECT_EQ(desktop::SceneDumper::dump(scene.get()).find("over the board"), std::string::npos);
    // Without a parent the overlay is in no scene's tree, so a walk through the scene's children
    // cannot reach it.
    EXPECT_EQ(overlay().getParent(), nullptr);
    bool sceneGotIt = false;
    auto listener = engine::TouchListener::create();
    // The assignment both notes the touch and returns true, which claims it.
    listener->onTouchBegan = [&](engine::Touch*) { return sceneGotIt = true; };
    runner().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene.get());
    // The touch lands in the middle of the visible toast and must still reach the scene below.
    runner().getEventDispatcher().touchBegan(0, centre);
    EXPECT_TRUE(sceneGotIt);
}

TEST_F(Overlay, TheLoadingIndicatorTurnsWhileShownAndGoesWhenHidden) {
    host::HostActivity::fromCPPShowLoading();
    ASSERT_TRUE(overlay().isLoadingShown());
    EXPECT_TRUE(wantsFrames());
    // The last child of the spinner is the part that turns; the spinner node itself keeps the
    // position checked below.
    engine::Node* dots = overlay().getSpinner()->getChildren().back().get();
    float start = dots->getRotation();
    seconds(0.25);
    EXPECT_NE(dots->getRotation(), start);
    engine::Vec2 centre = overlay().getSpinner()->getPosition();
    EXPECT_FLOAT_EQ(centre.x, 512);
    EXPECT_FLOAT_EQ(centre.y, 384);
    host::HostActivity::fromCPPShowLoading(); // a second show keeps one spinner
    EXPECT_EQ(overlay().getChildrenCount(), 1u);
    host::HostActivity::fromCPPHideLoading();
    EXPECT_FALSE(overlay().isLoadingShown());
    EXPECT_EQ(overlay().getChildrenCount(), 0u);
    EXPECT_TRUE(idle());
    host::HostActivity::fromCPPHideLoading(); // hiding nothing is harmless
    EXPECT_FALSE(overlay().isLoadingShown());
}

TEST_F(Overlay, LeavesTheRunnerWhenTheHostGoes) {
    EXPECT_EQ(runner().getHostOverlay(), &overlay());
    host::HostActivity::fromCPPShowLoading();
    // Both holds on the host are dropped while the spinner still shows, in the order the fixture's
    // TearDown uses. After this overlay() must not be called, since it goes through the null host.
    host::HostActivity::setBackend(nullptr);
    host = nullptr;
    EXPECT_EQ(runner().getHostOverlay(), nullptr);
    EXPECT_TRUE(idle());
    // Drawing goes on without an overlay; a stale pointer kept by the runner would be followed
    // here.
    frames(2);
}

} // namespace
