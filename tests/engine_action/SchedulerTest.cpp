/*
 * Checks timers that belong to a node and are told apart by a key, again by stepping frames of
 * 1/60 s. A timer counts only while its node is in the running scene. The last tests look at the
 * runner from the host's side: how long it may sleep before there is work, and that a task posted
 * from another thread wakes it.
 */
#include "engine/action/Action.h"
#include "engine/scene/Node.h"
#include "support/EngineFixture.h"

#include <atomic>
#include <limits>
#include <thread>

using namespace engine;

using Timers = test::EngineFixture;

TEST_F(Timers, OneShotFiresOnceAfterItsDelay) {
    auto n = Node::create();
    scene->addChild(n);
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 1.0f, "long");
    frames(59);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
    frames(120);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(n->isScheduled("long"));
}

// The same key replaces the timer instead of adding one. The first would have fired at frame 60;
// the second starts at frame 50 and is due at 110, so after 100 frames nothing has fired yet.
TEST_F(Timers, RescheduleRestartsAndUnscheduleCancels) {
    auto n = Node::create();
    scene->addChild(n);
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 1.0f, "k");
    frames(50);
    n->scheduleOnce([&](float) { ++fired; }, 1.0f, "k");
    frames(50);
    EXPECT_EQ(fired, 0);
    frames(10);
    EXPECT_EQ(fired, 1);

    n->scheduleOnce([&](float) { ++fired; }, 0.5f, "k");
    n->unschedule("k");
    seconds(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(Timers, PerFrameCallbacksAndUnscheduleAll) {
    auto n = Node::create();
    scene->addChild(n);
    int ticks = 0, other = 0;
    n->schedule([&](float) { ++ticks; }, "frame");
    n->schedule([&](float) { ++other; }, "other");
    frames(3);
    n->unscheduleAllCallbacks();
    frames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(other, 3);
}

// The two seconds spent outside the scene are not made up on entering; the full 0.5 s runs from
// there.
TEST_F(Timers, NodeOutsideTheSceneDoesNotFireAndResumesOnEntering) {
    auto n = Node::create();
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 0.5f, "k");
    seconds(2);
    EXPECT_EQ(fired, 0);
    scene->addChild(n);
    seconds(0.5);
    EXPECT_EQ(fired, 1);
}

// Both the timer b and the late one add to b, so the zero proves two things about a single frame:
// a timer removed by an earlier callback is skipped, and one added with no delay waits for a later
// frame.
TEST_F(Timers, CallbackMayUnscheduleAnotherAndScheduleAnew) {
    auto n = Node::create();
    scene->addChild(n);
    int a = 0, b = 0;
    n->schedule(
        [&](float) {
            ++a;
            n->unschedule("b");
            n->scheduleOnce([&](float) { ++b; }, 0, "late");
        },
        "a");
    n->schedule([&](float) { ++b; }, "b");
    frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

// Infinity means that nothing is due and the host may sleep until an event; 0 means that it must
// run the next frame at once. In between, the nearest timer decides: after 30 frames the
// one-second timer has 0.5 s left.
TEST_F(Timers, TheRunnerSaysHowLongItMayIdle) {
    auto n = Node::create();
    scene->addChild(n);
    EXPECT_EQ(runner().secondsUntilNextWork(), std::numeric_limits<double>::infinity());
    n->scheduleOnce([](float) {}, 1.0f, "later");
    EXPECT_NEAR(runner().secondsUntilNextWork(), 1.0, 1e-6);
    frames(30);
    EXPECT_NEAR(runner().secondsUntilNextWork(), 0.5, 1e-6);

    // Work every frame: a running action, a queued task, a per-frame timer.
    n->runAction(DelayTime::create(0.2f));
    EXPECT_EQ(runner().secondsUntilNextWork(), 0);
    // The 0.2 s action takes 12 frames, so after 13 it no longer counts. The timer called later is
    // still waiting, which means that the 0 below comes from the posted task.
    frames(13);
    runner().postToMainThread([] {});
    EXPECT_EQ(runner().secondsUntilNextWork(), 0);
    frames(1);
    n->schedule([](float) {}, "each");
    EXPECT_EQ(runner().secondsUntilNextWork(), 0);

    // Paused and stopped work does not count.
    n->removeFromParentAndCleanup(false);
    EXPECT_EQ(runner().secondsUntilNextWork(), std::numeric_limits<double>::infinity());
    scene->addChild(n);
    runner().stopAnimation();
    EXPECT_EQ(runner().secondsUntilNextWork(), std::numeric_limits<double>::infinity());
}

// No frame is run here: posting alone calls the wakeup. The counter is atomic because the wakeup
// may run on the posting thread, and join makes sure that the post is over before the count is
// read.
TEST_F(Timers, PostingFromAnotherThreadWakesTheHost) {
    std::atomic<int> wakeups = 0;
    runner().setMainThreadWakeup([&] { ++wakeups; });
    std::thread([this] { runner().postToMainThread([] {}); }).join();
    EXPECT_EQ(wakeups, 1);
}
