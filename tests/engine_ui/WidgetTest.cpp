/*
 * Checks the touch rules of a bare widget: where it can be hit, which events a press reports, and
 * when a touch passes on to listeners behind it. Touches enter through the dispatcher, the
 * widget's callback adds each event type to a shared list, and a flag records whether a listener
 * on the scene saw the touch. Tests that make several taps clear the list or the flag in between,
 * so each comparison covers one gesture.
 */
#include "engine/ui/Widget.h"

#include "support/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

using Type = Widget::TouchEventType;

class WidgetTouches : public test::EngineFixture {
protected:
    EventDispatcher& dispatcher() { return runner().getEventDispatcher(); }

    // A 40 x 20 widget centred on (100, 100) that records what it reports.
    Ptr<Widget> recording(Node* parent = nullptr) {
        auto w = Widget::create();
        w->setContentSize({40, 20});
        w->setPosition(100, 100);
        w->setTouchEnabled(true);
        w->setTouchCallback([this](Widget*, Type t) { events.push_back(t); });
        (parent ? parent : scene.get())->addChild(w, 1);
        return w;
    }

    // A plain listener under everything that records whether it saw the touch.
    void listenBelow() {
        auto l = TouchListener::create();
        l->onTouchBegan = [this](Touch*) {
            belowSawTouch = true;
            return true;
        };
        // Bound to the scene itself, while the widgets are added beneath it with z-order 1 and so
        // are in front and asked first.
        dispatcher().addEventListenerWithSceneGraphPriority(l, scene.get());
    }

    void tap(Vec2 down, Vec2 up) {
        dispatcher().touchBegan(0, down);
        dispatcher().touchEnded(0, up);
    }

    std::vector<Type> events;
    bool belowSawTouch = false;
};

struct HitCase {
    Vec2 point;
    bool inside;
};

TEST_F(WidgetTouches, HitTestCoversTheContentRectangleEdgesIncluded) {
    auto w = recording();
    // The widget spans x 80 to 120 and y 90 to 110. Points on the corners count as hits, and
    // points a tenth of a unit outside an edge do not.
    const HitCase cases[] = {
        {{100, 100}, true},    {{80, 90}, true},       {{120, 110}, true},
        {{80, 110}, true},     {{79.9f, 100}, false},  {{120.1f, 100}, false},
        {{100, 89.9f}, false}, {{100, 110.1f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w->hitTest(c.point), c.inside) << c.point.x << "," << c.point.y;
    }
    // The content rectangle turns and scales with the widget.
    w->setRotation(90);
    w->setScale(2);
    // Turned by 90 degrees and doubled, it is 40 wide and 80 tall, reaching y 140 but only x 120.
    // The same distance of 39 therefore hits upwards and misses sideways.
    EXPECT_TRUE(w->hitTest({100, 139}));
    EXPECT_FALSE(w->hitTest({139, 100}));
}

TEST_F(WidgetTouches, AHiddenAncestorHidesTheWidgetFromTouches) {
    listenBelow();
    auto parent = Node::create();
    scene->addChild(parent, 1);
    auto w = recording(parent.get());
    // Only the parent is hidden; the widget's own visible flag is left alone, so the hit test has
    // to look at its ancestors.
    parent->setVisible(false);
    EXPECT_FALSE(w->hitTest({100, 100}));
    tap({100, 100}, {100, 100});
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(belowSawTouch);
}

TEST_F(WidgetTouches, LiftingInsideEndsAndLiftingOutsideOrCancellingCancels) {
    auto w = recording();
    tap({100, 100}, {110, 105});
    EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Ended}));

    events.clear();
    // `tap` sends no move, so the lift position alone decides between Ended and Canceled.
    tap({100, 100}, {300, 300});
    EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Canceled}));

    events.clear();
    dispatcher().touchBegan(0, {100, 100});
    dispatcher().touchMoved(0, {300, 300});
    // Leaving the widget drops the highlight but not the press: moves are still reported, and
    // coming back lights it up again.
    EXPECT_FALSE(w->isHighlighted());
    dispatcher().touchMoved(0, {101, 101});
    EXPECT_TRUE(w->isHighlighted());
    dispatcher().touchCancelled(0, {101, 101});
    EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Moved, Type::Moved, Type::Canceled}));
    EXPECT_FALSE(w->isHighlighted());
}

TEST_F(WidgetTouches, ASwallowingWidgetHidesItsTouchesFromListenersBelow) {
    listenBelow();
    auto w = recording();
    tap({100, 100}, {100, 100});
    EXPECT_FALSE(belowSawTouch);

    w->setSwallowTouches(false);
    tap({100, 100}, {100, 100});
    EXPECT_TRUE(belowSawTouch);

    belowSawTouch = false;
    events.clear();
    // Swallowing is switched on again to show that it counts for nothing while touches are
    // disabled: the listener behind still gets the tap.
    w->setSwallowTouches(true);
    w->setTouchEnabled(false);
    tap({100, 100}, {100, 100});
    EXPECT_TRUE(belowSawTouch);
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTouches, DisablingDuringAPressDropsTheTouchAsCanceled) {
    auto w = recording();
    dispatcher().touchBegan(0, {100, 100});
    w->setEnabled(false);
    EXPECT_FALSE(w->isHighlighted());
    // The press is over once the widget is disabled, so neither this move nor the lift may add to
    // the Began and Canceled already reported.
    dispatcher().touchMoved(0, {101, 100});
    dispatcher().touchEnded(0, {101, 100});
    EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Canceled}));

    events.clear();
    tap({100, 100}, {100, 100});
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTouches, AWidgetMayRemoveItsOwnPageFromInsideItsCallback) {
    auto page = Node::create();
    scene->addChild(page);
    // A raw pointer on purpose: the temporary `Ptr` ends with this line and leaves the page as the
    // widget's owner.
    Widget* w = recording(page.get()).get();
    bool senderAlive = false;
    // Replaces the recording callback. It captures `page` by reference so that it can let go of
    // the test's own hold on the page.
    w->setTouchCallback([&](Widget* sender, Type t) {
        if (t == Type::Ended) {
            page->removeFromParent();
            page = nullptr; // the page and the widget now live only through the event
            // Reads from the sender after its owners are gone, which works only if the event keeps
            // the widget alive until the callback returns.
            senderAlive = sender->getContentSize().width == 40;
        }
    });
    tap({100, 100}, {100, 100});
    EXPECT_TRUE(senderAlive);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(WidgetTouches, OneFingerAtATime) {
    recording();
    dispatcher().touchBegan(0, {100, 100});
    // This finger lands on the widget too, but the first one already holds it, so neither its
    // press nor its lift is reported.
    dispatcher().touchBegan(1, {101, 100});
    dispatcher().touchEnded(1, {101, 100});
    dispatcher().touchEnded(0, {100, 100});
    EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Ended}));
}

} // namespace
