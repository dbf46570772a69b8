/*
 * Pinches, drags and flicks a zoomable scroll view through the dispatcher and checks its scale,
 * its offset and how it comes to rest. The helpers run a frame after each step of a gesture,
 * because speed and gliding depend on time passing between touches. After a gesture, `settle` runs
 * frames until the view has stopped, and only then do the tests compare resting places. A subclass
 * at the end shows how an end-of-touch handler can build on the one in the base class.
 */
#include "engine/ui/ScrollView.h"

#include "engine/ui/Widget.h"
#include "support/EngineFixture.h"

#include <cmath>

using namespace engine;

namespace {

// A 400 x 300 view at the origin showing content of the same size, zoomable 1 to 4.
class Scrolling : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        content = Node::create();
        // Content and view have the same size, so at scale s the offset may run from -400(s - 1)
        // to 0 across and from -300(s - 1) to 0 up. At scale 2 that is -400 to 0 and -300 to 0; at
        // scale 1 only (0, 0) is left.
        content->setContentSize({400, 300});
        view = ScrollView::create({400, 300}, content);
        view->setMinScale(1);
        view->setMaxScale(4);
        scene->addChild(view);
    }
    EventDispatcher& dispatcher() { return runner().getEventDispatcher(); }

    // Two fingers spread from `from` to `to` apart, horizontally about `centre`.
    void pinch(Vec2 centre, float from, float to, int steps = 10) {
        dispatcher().touchBegan(0, centre - Vec2(from / 2, 0));
        dispatcher().touchBegan(1, centre + Vec2(from / 2, 0));
        for (int i = 1; i <= steps; ++i) {
            // The gap grows evenly and the last step lands on `to`: from 100 to 200 in ten steps
            // it is 110, 120 and so on up to 200.
            float d = from + (to - from) * i / steps;
            dispatcher().touchMoved(0, centre - Vec2(d / 2, 0));
            dispatcher().touchMoved(1, centre + Vec2(d / 2, 0));
            frames(1);
        }
        dispatcher().touchEnded(0, centre - Vec2(to / 2, 0));
        dispatcher().touchEnded(1, centre + Vec2(to / 2, 0));
    }

    // One finger from `from` by `delta`, one step a frame.
    void drag(Vec2 from, Vec2 delta, int steps = 10) {
        dispatcher().touchBegan(0, from);
        for (int i = 1; i <= steps; ++i) {
            dispatcher().touchMoved(0, from + delta * (float(i) / steps));
            frames(1);
        }
        dispatcher().touchEnded(0, from + delta);
    }

    void settle() {
        // The limit of 600 frames turns a glide that would never end into a failure instead of a
        // hang.
        for (int i = 0; i < 600 && view->isDecelerating(); ++i) {
            frames(1);
        }
        ASSERT_FALSE(view->isDecelerating());
    }

    Ptr<Node> content;
    Ptr<ScrollView> view;
};

struct PinchCase {
    float from, to, scale;
};

TEST_F(Scrolling, PinchZoomFollowsTheFingersWithinTheScaleRange) {
    // The scale follows the ratio of the gaps, held between 1 and 4: 200/100 gives 2, 1000/100
    // would give 10 but stops at 4, and 100/200 and 40/100 both stop at 1.
    const PinchCase cases[] = {{100, 200, 2}, {100, 1000, 4}, {200, 100, 1}, {100, 40, 1}};
    for (const auto& c : cases) {
        // Each case starts from home, since the one before it leaves its own zoom and offset
        // behind.
        view->setZoomScale(1);
        view->setContentOffset({0, 0});
        pinch({200, 150}, c.from, c.to);
        EXPECT_FLOAT_EQ(view->getZoomScale(), c.scale) << c.from << " -> " << c.to;
        settle();
        EXPECT_TRUE(view->isOffsetInBounds(view->getContentOffset()));
    }
}

TEST_F(Scrolling, PinchZoomsAboutTheFingersMidpoint) {
    // Away from the middle of the view, so zooming about the view's centre instead of the fingers
    // would move the point and fail.
    Vec2 mid(100, 200);
    Vec2 under = content->convertToNodeSpace(mid);
    dispatcher().touchBegan(0, mid - Vec2(25, 0));
    dispatcher().touchBegan(1, mid + Vec2(25, 0));
    // The fingers move one after the other, so the midpoint is briefly at x 87.5 before it returns
    // to 100. The content must end up right in spite of that.
    dispatcher().touchMoved(0, mid - Vec2(50, 0));
    dispatcher().touchMoved(1, mid + Vec2(50, 0));
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2);
    Vec2 stillUnder = content->convertToNodeSpace(mid);
    EXPECT_NEAR(stillUnder.x, under.x, 1e-3);
    EXPECT_NEAR(stillUnder.y, under.y, 1e-3);
}

TEST_F(Scrolling, APanPastTheEdgeSettlesBackInsideTheBounds) {
    view->setZoomScale(2);
    view->setContentOffset({-100, -100});
    drag({200, 150}, {300, 250});
    // Past its edge the content lags behind the finger.
    EXPECT_GT(view->getContentOffset().x, 0);
    // Following the finger one to one would take x from -100 to 200; the lag past the edge at 0
    // keeps it short of that.
    EXPECT_LT(view->getContentOffset().x, 200);
    settle();
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));

    // At scale 1 the only place inside the bounds is home.
    view->setZoomScale(1);
    drag({200, 150}, {-60, 40});
    settle();
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(Scrolling, AFlickGlidesOnAndComesToRest) {
    view->setZoomScale(4);
    // The middle of the range at scale 4, which is -1200 to 0 across, so there is room to glide
    // after the drag of 100 to the left.
    view->setContentOffset({-600, -450});
    drag({200, 150}, {-100, 0}, 4);
    float released = view->getContentOffset().x;
    EXPECT_LT(view->getScrollVelocity().x, -500);
    settle();
    float rest = view->getContentOffset().x;
    EXPECT_LT(rest, released - 20);
    EXPECT_TRUE(view->isOffsetInBounds(view->getContentOffset()));
    // The drag was level, so the glide must not drift up or down.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -450);
}

TEST_F(Scrolling, AFingerThatStopsBeforeLiftingDoesNotFlick) {
    view->setZoomScale(2);
    view->setContentOffset({-200, -150});
    drag({200, 150}, {-50, 0}, 5);
    dispatcher().touchBegan(0, {150, 150});
    dispatcher().touchMoved(0, {140, 150});
    // Thirty frames without a move let the speed of the earlier movement run out before the finger
    // lifts.
    frames(30);
    dispatcher().touchEnded(0, {140, 150});
    EXPECT_EQ(view->getScrollVelocity(), Vec2());
}

TEST_F(Scrolling, TouchHandlingOffLetsTouchesThrough) {
    bool below = false;
    auto l = TouchListener::create();
    l->onTouchBegan = [&](Touch*) { return below = true; };
    dispatcher().addEventListenerWithFixedPriority(l, 1);
    view->setTouchEnabled(false);
    view->setZoomScale(2);
    // Read after the zoom, so a shift of the offset caused by zooming is not taken for scrolling.
    Vec2 before = view->getContentOffset();
    drag({200, 150}, {50, 50});
    EXPECT_TRUE(below);
    EXPECT_EQ(view->getContentOffset(), before);
}

// A view that, like the board's, always returns to its home position at scale 1.
class HomingView : public ScrollView {
public:
    int ends = 0;
    // Starts at a count that two fingers cannot give, so a handler that never ran would show.
    size_t touchesLeftAfterBase = 99;

protected:
    void onTouchEnded(Touch* touch) override {
        // The base goes first so that the lifted finger is already gone from the count, and so
        // that the deceleration asked for below comes after whatever the base decides.
        ScrollView::onTouchEnded(touch);
        ++ends;
        touchesLeftAfterBase = getTouchCount();
        if (getZoomScale() <= 1.0f) {
            scheduleDeceleration();
        }
    }
};

TEST_F(Scrolling, TheEndOfTouchHandlerRunsAfterTheBaseForEndsAndCancels) {
    // The plain view leaves the scene so that it cannot take the touches meant for the homing one.
    view->removeFromParent();
    auto homing = makeInitialized<HomingView>(Size(400, 300), Ptr<Node>(content));
    homing->setMinScale(1);
    homing->setMaxScale(4);
    scene->addChild(homing);

    // A pinch that ends at the minimum with its midpoint moved still goes home.
    dispatcher().touchBegan(0, {150, 150});
    dispatcher().touchBegan(1, {250, 150});
    // The gap shrinks from 100 to 80, which would give 0.8 but is held at 1, while the midpoint
    // rises from y 150 to 200 and carries the content away from home.
    dispatcher().touchMoved(0, {160, 200});
    dispatcher().touchMoved(1, {240, 200});
    EXPECT_FLOAT_EQ(homing->getZoomScale(), 1);
    EXPECT_NE(homing->getContentOffset(), Vec2(0, 0));
    dispatcher().touchEnded(0, {160, 200});
    EXPECT_EQ(homing->touchesLeftAfterBase, 1u);
    // The second finger is cancelled, not lifted, yet it reaches the same handler and is counted
    // there too.
    dispatcher().touchCancelled(1, {240, 200});
    EXPECT_EQ(homing->ends, 2);
    EXPECT_EQ(homing->touchesLeftAfterBase, 0u);
    EXPECT_TRUE(homing->isDecelerating());
    for (int i = 0; i < 600 && homing->isDecelerating(); ++i) {
        frames(1);
    }
    EXPECT_EQ(homing->getContentOffset(), Vec2(0, 0));
}

TEST_F(Scrolling, ContentScrolledOutOfTheViewCannotBeTouched) {
    auto button = Widget::create();
    button->setContentSize({40, 40});
    button->setPosition(380, 150);
    button->setTouchEnabled(true);
    content->addChild(button);
    EXPECT_TRUE(button->hitTest({380, 150}));
    // Panned right by 50, the widget's right half lies beyond the view's edge.
    view->setZoomScale(2);
    // The widget covers x 360 to 400 of the content, so it now shows from 2 x 360 - 350 = 370 to 2
    // x 400 - 350 = 450. Its local x of 40 lands at 450, beyond the view, and its local x of 5 at
    // 380, still within it.
    view->setContentOffset({-350, -150});
    Vec2 onScreen = button->convertToWorldSpace({40, 20});
    EXPECT_GT(onScreen.x, 400);
    EXPECT_FALSE(button->hitTest(onScreen));
    EXPECT_TRUE(button->hitTest(button->convertToWorldSpace({5, 20})));
}

} // namespace
