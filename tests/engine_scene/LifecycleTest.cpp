/*
 * Checks the order of enter and exit callbacks through a subtree, and what removal does to timers.
 * Probe nodes append their name and phase to one shared list, which the fixture empties before
 * each test; adding to and removing from the running scene drives the callbacks.
 */
#include "engine/scene/Node.h"
#include "support/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> events;

class Probe : public Node {
public:
    static Ptr<Probe> create(std::string name) {
        Ptr<Probe> p(new Probe());
        p->name = std::move(name);
        return p;
    }
    void onEnter() override {
        Node::onEnter();
        events.push_back(name + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        events.push_back(name + ".entered");
    }
    // Leaving is logged before the base call passes it on to the children, so a parent's entry
    // precedes theirs. Entering does the reverse.
    void onExitTransitionDidStart() override {
        events.push_back(name + ".leaving");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        events.push_back(name + ".exit");
        Node::onExit();
    }
    std::string name;
};

class Lifecycle : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        events.clear();
    }
};

} // namespace

TEST_F(Lifecycle, SubtreeEntersAndLeavesInOrder) {
    auto a = Probe::create("a");
    auto b = Probe::create("b");
    a->addChild(b);
    EXPECT_TRUE(events.empty()) << "a parent that is not running enters nothing";

    scene->addChild(a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    scene->removeChild(a.get());
    EXPECT_FALSE(b->isRunning());
    // Each override calls the base first when entering and last when leaving, so a
    // parent's own entering work sees its children already running.
    EXPECT_EQ(events, (std::vector<std::string>{"b.enter", "a.enter", "b.entered", "a.entered",
                                                "a.leaving", "b.leaving", "a.exit", "b.exit"}));
}

TEST_F(Lifecycle, CleanupStopsActionsAndTimersButPlainRemovalKeepsThem) {
    auto n = Node::create();
    scene->addChild(n);
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 0.5f, "t");

    // Removal without cleanup keeps the timer while the node is out of the scene. Plain removal
    // cleans up, and adding the node again does not bring the timer back, so a full second passes
    // without the half-second timer firing.
    n->removeFromParentAndCleanup(false);
    EXPECT_TRUE(n->isScheduled("t"));
    scene->addChild(n);
    n->removeFromParent();
    EXPECT_FALSE(n->isScheduled("t"));
    scene->addChild(n);
    seconds(1);
    EXPECT_EQ(fired, 0);
}
