/*
 * Runs actions on nodes by stepping the fixture's frames by hand, at 60 to the second, and reads
 * the node's properties between the steps. An action moves on only while its node is in the
 * running scene and the animation loop is on. Durations are therefore counted in frames: 0.3 s is
 * 18 of them, and the checks sit just before and at the end of such spans.
 */
#include "engine/action/Action.h"

#include "engine/scene/Node.h"
#include "support/EngineFixture.h"

using namespace engine;

using Actions = test::EngineFixture;

// Interpolating in floats could end a hair off the target, so the last step has to set the target
// itself; the exact comparisons rely on that. After 17 of 18 frames the move is still short of it.
TEST_F(Actions, EndValuesAreExactOnTheLastStep) {
    auto n = Node::create();
    scene->addChild(n);
    n->setPosition(10, 10);
    n->runAction(MoveTo::create(0.3f, {110.3f, -7.1f}));
    n->runAction(FadeTo::create(0.3f, 170));
    n->runAction(ScaleTo::create(0.3f, 2.5f));
    frames(17);
    EXPECT_NE(n->getPosition(), Vec2(110.3f, -7.1f));
    frames(1);
    EXPECT_EQ(n->getPosition(), Vec2(110.3f, -7.1f));
    EXPECT_EQ(n->getOpacity(), 170);
    EXPECT_EQ(n->getScaleX(), 2.5f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, MoveByIsRelativeToTheStart) {
    auto n = Node::create();
    scene->addChild(n);
    n->setPosition(5, 5);
    n->runAction(MoveBy::create(0.5f, {-10, 20}));
    seconds(0.5);
    EXPECT_EQ(n->getPosition(), Vec2(-5, 25));
}

// The steps end at 0.3, 0.5 and 0.8 s. Steps without a duration run in the frame in which the one
// before them ends, so the callback fires at 0.5 s and the removal comes together with the end of
// the fade. The test's own pointer n keeps the node readable after it has left the scene.
TEST_F(Actions, SequenceRunsStepByStepAndRemovesItself) {
    auto n = Node::create();
    scene->addChild(n);
    n->setOpacity(0);
    int calls = 0;
    n->runAction(Sequence::create({FadeTo::create(0.3f, 170), DelayTime::create(0.2f),
                                   CallFunc::create([&] { ++calls; }), FadeOut::create(0.3f),
                                   RemoveSelf::create()}));
    seconds(0.3);
    EXPECT_EQ(n->getOpacity(), 170);
    EXPECT_EQ(calls, 0);
    seconds(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->getParent(), scene.get());
    seconds(0.3);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_EQ(calls, 1);
}

// The move lasts two frames but takes none of the frame that started it: x is 0 after the first
// frame, 1 after the second and 2 after the third.
TEST_F(Actions, ActionStartedInACallbackRunsFromTheNextFrame) {
    auto n = Node::create();
    scene->addChild(n);
    n->runAction(CallFunc::create([&] { n->runAction(MoveBy::create(1.0f / 60 * 2, {2, 0})); }));
    frames(1);
    EXPECT_EQ(n->getPositionX(), 0);
    frames(1);
    EXPECT_NEAR(n->getPositionX(), 1, 1e-4);
    frames(1);
    EXPECT_EQ(n->getPositionX(), 2);
}

// Ten frames are longer than the 0.1 s move, so the node would have arrived if time counted
// outside the scene. The second half shows that a stopped action does not start when its node
// enters.
TEST_F(Actions, PausedWhileNotRunningAndStoppedAll) {
    auto n = Node::create();
    n->runAction(MoveTo::create(0.1f, {10, 0}));
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0) << "a node outside the scene does not move";
    scene->addChild(n);
    n->stopAllActions();
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0);
}

// The work is kept while the loop stands still: six frames after the restart, which is 0.1 s, both
// the move and the 0.05 s timer are done.
TEST_F(Actions, NothingRunsWhileTheAnimationLoopIsStopped) {
    auto n = Node::create();
    scene->addChild(n);
    int fired = 0;
    n->runAction(MoveTo::create(0.1f, {10, 0}));
    n->scheduleOnce([&](float) { ++fired; }, 0.05f, "t");
    runner().stopAnimation();
    frames(30);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(fired, 0);
    runner().startAnimation();
    frames(6);
    EXPECT_EQ(n->getPositionX(), 10);
    EXPECT_EQ(fired, 1);
}
