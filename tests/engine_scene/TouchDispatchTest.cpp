/*
 * Touches are fed straight into the event dispatcher, and the tests check which listeners hear
 * them and in what order. Most listeners append "name.phase" to one log that is compared whole, so
 * a missing, extra or misplaced call fails the test. A listener's answer to the began phase
 * decides whether it hears the rest of that finger's touch. Scene listeners are asked in the
 * reverse of drawing order, and the later tests change nodes, listeners or touches from inside a
 * callback.
 */
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "support/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Gives the tests a running scene and one log shared by all listeners made through listening().
class Dispatch : public test::EngineFixture {
protected:
    EventDispatcher& dispatcher() { return runner().getEventDispatcher(); }

    // A node in the scene whose listener logs "name.phase" and claims when asked to.
    Ptr<Node> listening(const std::string& name, bool claim, bool swallow, int z = 0,
                        Node* parent = nullptr) {
        auto n = Node::create();
        (parent ? parent : scene.get())->addChild(n, z);
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // Name and claim are copied into the callback because the parameters are gone by the time
        // a touch arrives; the log is reached through the fixture.
        l->onTouchBegan = [=, this](Touch*) {
            log.push_back(name + ".began");
            return claim;
        };
        l->onTouchMoved = [=, this](Touch*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [=, this](Touch*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [=, this](Touch*) { log.push_back(name + ".cancelled"); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, n.get());
        return n;
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(Dispatch, TopmostIsAskedFirstAndSwallowingStopsTheRest) {
    auto below = listening("below", true, false, 0);
    auto above = listening("above", true, true, 1);
    // Both nodes would claim the touch, but "above" has the higher z, is asked first and swallows
    // it, so "below" hears neither phase.
    dispatcher().touchBegan(0, {1, 1});
    dispatcher().touchEnded(0, {1, 1});
    EXPECT_EQ(log, (Log{"above.began", "above.ended"}));
}

TEST_F(Dispatch, NonSwallowingClaimersAllReceiveTheirTouch) {
    auto first = listening("first", true, false);
    auto second = listening("second", true, false);
    // At equal z the node added last is drawn last and so asked first. This one refuses, which
    // costs it the later phases but does not keep the touch from the others.
    auto refuser = listening("refuser", false, false);
    dispatcher().touchBegan(0, {1, 1});
    dispatcher().touchMoved(0, {2, 2});
    dispatcher().touchCancelled(0, {2, 2});
    EXPECT_EQ(log, (Log{"refuser.began", "second.began", "first.began", "second.moved",
                        "first.moved", "second.cancelled", "first.cancelled"}));
}

TEST_F(Dispatch, ChildrenDrawnAboveTheirParentAreAskedFirst) {
    // The z order counts among siblings only: "under" has -1 but sits inside a parent at 5, so it
    // is drawn after "sibling" at 0 and asked before it. The drawing order is sibling, under,
    // parent, over.
    auto parent = listening("parent", false, false, 5);
    auto under = listening("under", false, false, -1, parent.get());
    auto over = listening("over", false, false, 1, parent.get());
    auto sibling = listening("sibling", false, false, 0);
    dispatcher().touchBegan(0, {1, 1});
    EXPECT_EQ(log, (Log{"over.began", "parent.began", "under.began", "sibling.began"}));
}

TEST_F(Dispatch, NodesOutsideTheRunningSceneAreSkipped) {
    auto inside = listening("inside", false, false);
    auto outside = listening("outside", true, true, 1);
    // Removed without cleanup, while the local pointer keeps the node alive. Its listener would
    // claim and swallow, so if it were still asked, "inside" would be missing from the log.
    outside->removeFromParentAndCleanup(false);
    dispatcher().touchBegan(0, {1, 1});
    EXPECT_EQ(log, (Log{"inside.began"}));
}

TEST_F(Dispatch, FixedPrioritiesSurroundTheSceneGraph) {
    auto node = listening("node", false, false);
    // Registered with 1 before -1, so the expected order can come only from the priorities:
    // negative ones before the scene graph, positive ones after it.
    for (int p : {1, -1}) {
        auto l = TouchListener::create();
        l->onTouchBegan = [this, p](Touch*) {
            log.push_back("fixed" + std::to_string(p));
            return false;
        };
        dispatcher().addEventListenerWithFixedPriority(l, p);
    }
    dispatcher().touchBegan(0, {1, 1});
    EXPECT_EQ(log, (Log{"fixed-1", "node.began", "fixed1"}));
}

TEST_F(Dispatch, FingersAreTrackedSeparately) {
    auto n = Node::create();
    scene->addChild(n);
    auto l = TouchListener::create();
    std::vector<int> ids;
    // Claims finger 1 and refuses finger 0, so a claim that leaked from one finger to the other
    // would add a 0 to the ids.
    l->onTouchBegan = [&](Touch* t) { return t->getId() == 1; };
    l->onTouchMoved = [&](Touch* t) { ids.push_back(t->getId()); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, n.get());
    dispatcher().touchBegan(0, {0, 0});
    dispatcher().touchBegan(1, {5, 5});
    dispatcher().touchMoved(0, {1, 1});
    dispatcher().touchMoved(1, {6, 6});
    EXPECT_EQ(ids, (std::vector<int>{1}));
}

TEST_F(Dispatch, TouchKeepsPreviousAndStartLocations) {
    auto n = Node::create();
    scene->addChild(n);
    auto l = TouchListener::create();
    Vec2 start, prev, now;
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchMoved = [&](Touch* t) {
        start = t->getStartLocation();
        prev = t->getPreviousLocation();
        now = t->getLocation();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, n.get());
    dispatcher().touchBegan(3, {1, 1});
    dispatcher().touchMoved(3, {2, 2});
    dispatcher().touchMoved(3, {4, 3});
    // The second move overwrites what the first one stored: the start stays at (1, 1), the
    // previous location is where the first move ended, and the current one is (4, 3).
    EXPECT_EQ(start, Vec2(1, 1));
    EXPECT_EQ(prev, Vec2(2, 2));
    EXPECT_EQ(now, Vec2(4, 3));
}

TEST_F(Dispatch, NodeMayRemoveItselfDuringItsOwnEvent) {
    auto n = Node::create();
    scene->addChild(n);
    auto l = TouchListener::create();
    int ended = 0;
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchEnded = [&](Touch*) {
        ++ended;
        // Removing the node also takes its listener out of the dispatcher, while that listener's
        // callback is still running; the count of 0 at the end checks this.
        n->removeFromParent();
        n = nullptr; // the last outside owner goes away mid-event
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, n.get());
    dispatcher().touchBegan(0, {0, 0});
    dispatcher().touchEnded(0, {0, 0});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
}

TEST_F(Dispatch, ListenerRemovedDuringDispatchIsNotCalled) {
    auto victim = listening("victim", true, false, 0);
    auto killer = Node::create();
    scene->addChild(killer, 1);
    auto l = TouchListener::create();
    l->onTouchBegan = [&](Touch*) {
        dispatcher().removeEventListenersForTarget(victim.get());
        // Refuses the touch, so a claim cannot be what keeps "victim" from being asked; the
        // removal alone must do it. The higher z of "killer" makes it run first.
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, killer.get());
    dispatcher().touchBegan(0, {0, 0});
    EXPECT_TRUE(log.empty());
}

TEST_F(Dispatch, CancellingAllEndsEachFingerWhereItWasAndIgnoresItsLaterReports) {
    auto first = listening("first", true, false);
    auto second = listening("second", true, false);
    std::vector<std::pair<int, Vec2>> cancelled;
    auto n = Node::create();
    scene->addChild(n, 1);
    auto l = TouchListener::create();
    // Claims fingers 1 and 5 but not 2, and its z of 1 puts it ahead of the two logging nodes for
    // every touch.
    l->onTouchBegan = [](Touch* t) { return t->getId() != 2; };
    // Hearing of finger 1's end, this one also ends finger 5: it is not cancelled twice.
    l->onTouchCancelled = [&](Touch* t) {
        cancelled.push_back({t->getId(), t->getLocation()});
        if (t->getId() == 1) {
            dispatcher().touchEnded(5, {9, 9});
        }
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, n.get());
    dispatcher().touchBegan(1, {1, 1});
    dispatcher().touchMoved(1, {3, 4});
    dispatcher().touchBegan(2, {2, 2});
    dispatcher().touchBegan(5, {5, 5});
    // Forgets the began and moved entries, so that the log compared below holds just what the
    // cancelling causes.
    log.clear();

    dispatcher().cancelAllTouches();
    EXPECT_EQ(dispatcher().activeTouchCount(), 0u);
    // One entry for three fingers: 5 was ended before its turn came, and this listener never
    // claimed 2. The location is that of the last move, (3, 4), not the start at (1, 1).
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].first, 1);
    EXPECT_EQ(cancelled[0].second, Vec2(3, 4));
    // Finger 5's end comes while finger 1 is being cancelled; finger 2 is cancelled last.
    EXPECT_EQ(log, (Log{"second.ended", "first.ended", "second.cancelled", "first.cancelled",
                        "second.cancelled", "first.cancelled"}));

    log.clear();
    // The dispatcher no longer knows these fingers, so late reports about them reach nobody, and
    // cancelling again with none active does nothing.
    for (int id : {1, 2, 5}) {
        dispatcher().touchMoved(id, {7, 7});
        dispatcher().touchEnded(id, {7, 7});
        dispatcher().touchCancelled(id, {7, 7});
    }
    dispatcher().cancelAllTouches();
    EXPECT_TRUE(log.empty());
    // A new began makes the same finger id count again, with claims asked for afresh.
    dispatcher().touchBegan(1, {8, 8});
    dispatcher().touchMoved(1, {8, 9});
    EXPECT_EQ(log, (Log{"second.began", "first.began", "second.moved", "first.moved"}));
}
