// The chalk tray: its row of sticks, picking by touch and slide with the bonus for the
// picked stick, the one-second long touch, dimming, recolouring and leaving the scene.
#include "tools/MenuChalks.h"

#include "ToolsFixture.h"
#include "engine/core/Ref.h"
#include "engine/render/TextureCache.h"
#include "settings/Settings.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace engine {
// gtest finds this by argument-dependent lookup, which is why it sits in the namespace of Color3B.
// The casts make the channels print as numbers, not characters.
void PrintTo(const Color3B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
} // namespace engine

namespace {

using engine::Color3B;

// The colours expected when nothing is stored; a colour's index is also the tag of its stick.
const std::vector<Color3B> DEFAULT_COLORS = {{255, 255, 255}, {255, 110, 110}, {137, 177, 255},
                                             {132, 177, 132}, {253, 255, 131}, {159, 111, 207}};
// Puts a tray in the scene and records what it reports: picked gets the colours, toChange the
// indexes from long touches, both in order of arrival.
class MenuChalksTest : public test::ToolsFixture {
protected:
    // Raised off the bottom edge, so that the sunk part of the sticks is on screen too.
    static constexpr engine::Vec2 TRAY_AT{60, 100};
    // The height of a lowered stick: a fifth of it sinks below the tray's origin. The checks
    // compare floats exactly, so the product is worked out in double and narrowed once; a float
    // factor could round differently.
    const float LOWERED_Y = static_cast<float>(-0.2 * double(CHALK_H));

    void SetUp() override {
        ToolsFixture::SetUp();
        tray = makeTray();
    }

    engine::Ptr<MenuChalks> makeTray() {
        auto made = MenuChalks::create();
        made->setPosition(TRAY_AT);
        made->setOnColorSelected([this](Color3B c) { picked.push_back(c); });
        made->setOnColorNeedToChange([this](int i) { toChange.push_back(i); });
        scene->addChild(made);
        return made;
    }

    engine::Node* stick(int i) const { return tray->getChildByTag(i); }
    // Worked out anew on each call, because picking a stick raises it and lowers another, which
    // moves their centres.
    engine::Vec2 at(int i) const { return centre(stick(i)); }
    void downOn(int i) { down(at(i).x, at(i).y); }
    void moveTo(int i) { move(at(i).x, at(i).y); }
    void upOn(int i) { up(at(i).x, at(i).y); }

    // Checks the whole row, so a stick left standing after another was picked is caught too.
    void expectStanding(int standing) {
        for (size_t i = 0; i < tray->getChildrenCount(); ++i) {
            EXPECT_EQ(stick(int(i))->getPositionY(), int(i) == standing ? 0.0f : LOWERED_Y)
                << "stick " << i;
        }
    }

    engine::Ptr<MenuChalks> tray;
    std::vector<Color3B> picked;
    std::vector<int> toChange;
};

struct RowCase {
    const char* name;
    std::vector<Color3B> stored; // empty: nothing stored, the defaults
};

class MenuChalksRowTest : public MenuChalksTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(MenuChalksRowTest, OneStickPerColourTwentyApartWithAllButTheFirstLowered) {
    const auto& stored = GetParam().stored;
    if (!stored.empty()) {
        Settings::chalkSetColors(stored);
        // SetUp made its tray before these colours were stored, so a new one has to take its
        // place.
        tray->removeFromParent();
        tray = makeTray();
    }
    const auto& colors = stored.empty() ? DEFAULT_COLORS : stored;
    const float n = float(colors.size());

    ASSERT_EQ(tray->getChildrenCount(), colors.size());
    // There is one gap fewer than there are sticks: three sticks have 2 * 20 = 40 points of gaps,
    // a single stick has none.
    EXPECT_EQ(tray->getContentSize(), engine::Size(n * CHALK_W + (n - 1) * 20, CHALK_H));
    for (size_t i = 0; i < colors.size(); ++i) {
        EXPECT_EQ(tray->getChildren()[i].get(), stick(int(i)));
        EXPECT_EQ(stick(int(i))->getColor(), colors[i]);
        EXPECT_EQ(stick(int(i))->getPositionX(), float(i) * (CHALK_W + 20));
        EXPECT_EQ(stick(int(i))->getContentSize(), engine::Size(CHALK_W, CHALK_H));
    }
    // No touch has happened yet: the tray itself starts with stick 0 picked.
    expectStanding(0);
    EXPECT_EQ(tray->getSelectedColorIndex(), 0);
    EXPECT_EQ(tray->getSelectedColor(), colors[0]);
}

INSTANTIATE_TEST_SUITE_P(Stored, MenuChalksRowTest,
                         ::testing::Values(RowCase{"Defaults", {}}, RowCase{"One", {{10, 20, 30}}},
                                           RowCase{"Three", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MenuChalksTest, AMissingPictureStillGivesOneStickPerColourWithALogLine) {
    test::LogCapture log;
    std::filesystem::remove(resources.root() + "tools_chalk.png");
    // SetUp's tray has already loaded the picture, so the cache must be emptied too, or the
    // deleted file could go unnoticed.
    engine::TextureCache::getInstance().removeAllTextures();
    auto bare = MenuChalks::create();
    ASSERT_TRUE(bare);
    ASSERT_EQ(bare->getChildrenCount(), DEFAULT_COLORS.size());
    EXPECT_EQ(bare->getChildByTag(5)->getColor(), DEFAULT_COLORS[5]);
    EXPECT_TRUE(log.contains("tools_chalk.png"));
}

TEST_F(MenuChalksTest, TouchPicksTheStickAndHoldingItOneSecondAsksToChangeIt) {
    downOn(2);
    EXPECT_EQ(picked, std::vector<Color3B>{DEFAULT_COLORS[2]});
    expectStanding(2);
    EXPECT_EQ(tray->getSelectedColorIndex(), 2);
    EXPECT_EQ(tray->getSelectedColor(), DEFAULT_COLORS[2]);

    // Sixty frames make the second: after 59 the long touch is still one frame short, and the next
    // one fires it.
    frames(59);
    EXPECT_TRUE(toChange.empty());
    frames(1);
    EXPECT_EQ(toChange, std::vector<int>{2});
    // Two more seconds of holding and two after the lift must add nothing: a hold asks once, and
    // lifting over the stick already picked does not pick it again.
    frames(120);
    upOn(2);
    frames(120);
    EXPECT_EQ(toChange, std::vector<int>{2});
    EXPECT_EQ(picked.size(), 1u);
}

TEST_F(MenuChalksTest, LiftingBeforeOneSecondCancelsTheLongTouch) {
    downOn(2);
    frames(59);
    upOn(2);
    frames(120);
    EXPECT_TRUE(toChange.empty());

    // Likewise when the finger lifts off the tray.
    downOn(4);
    frames(30);
    // This point is away from the sticks, so the lift picks nothing, yet it must still stop the
    // timer after 30 frames.
    up(600, 400);
    frames(120);
    EXPECT_TRUE(toChange.empty());
    EXPECT_EQ(picked, (std::vector<Color3B>{DEFAULT_COLORS[2], DEFAULT_COLORS[4]}));
}

// Sliding off the sticks neither stops nor restarts the timer. It runs from the touch-down: 20
// frames before the move and 39 after it make 59, and one more fires it.
TEST_F(MenuChalksTest, HoldingThenSlidingOntoTheBoardStillFiresTheLongTouch) {
    downOn(3);
    frames(20);
    move(600, 400);
    frames(39);
    EXPECT_TRUE(toChange.empty());
    frames(1);
    EXPECT_EQ(toChange, std::vector<int>{3});
    up(600, 400);
    EXPECT_EQ(picked, std::vector<Color3B>{DEFAULT_COLORS[3]});
    expectStanding(3);
}

TEST_F(MenuChalksTest, SlidingAcrossSticksReportsEachNewlyPickedColourOnce) {
    downOn(0);
    ASSERT_EQ(picked.size(), 1u);
    // Steps of 2 points put many moves on each stick, so repeated reports of one colour would show
    // up in the list.
    for (float x = at(0).x; x <= at(2).x; x += 2) {
        move(x, at(0).y);
    }
    EXPECT_EQ(picked,
              (std::vector<Color3B>{DEFAULT_COLORS[0], DEFAULT_COLORS[1], DEFAULT_COLORS[2]}));
    expectStanding(2);

    // Each pick restarts the timer: it fires one second after the last one.
    frames(59);
    EXPECT_TRUE(toChange.empty());
    frames(1);
    EXPECT_EQ(toChange, std::vector<int>{2});
}

TEST_F(MenuChalksTest, MovingWithinThePickedStickChangesNothingUnlessTheTrayIsDimmed) {
    downOn(2);
    frames(30);
    // This stays on stick 2, so no new pick is due, and the 30 frames before it plus the 30 after
    // it still make the full second.
    move(at(2).x + 3, at(2).y - 5);
    EXPECT_EQ(picked.size(), 1u);
    frames(30);
    EXPECT_EQ(toChange, std::vector<int>{2}) << "the move must not restart the timer";
    upOn(2);

    // Dimmed (zoom mode), every step on a stick picks it again and restarts the timer.
    toChange.clear();
    picked.clear();
    tray->setEnabled(false);
    downOn(2);
    frames(30);
    // The same small move now counts as a second pick. The timer starts over from it, so the long
    // touch comes 60 frames after the move, 90 after the touch-down.
    move(at(2).x + 3, at(2).y - 5);
    EXPECT_EQ(picked, (std::vector<Color3B>{DEFAULT_COLORS[2], DEFAULT_COLORS[2]}));
    frames(59);
    EXPECT_TRUE(toChange.empty());
    frames(1);
    EXPECT_EQ(toChange, std::vector<int>{2});
}

// The picked stick's centre counts as 10 points nearer than it is. A point s away from the middle
// towards stick 1 is 2 * s nearer to stick 1, so with stick 2 picked the choice changes at s = 5.
TEST_F(MenuChalksTest, StickUnderTheFingerWinsWithinTenPointsAndTiesGoToTheEarlierStick) {
    // Distances are measured to the sticks' centres, standing or lowered.
    auto centreOf = [&](int i) {
        return stick(i)->getPosition() + engine::Vec2(CHALK_W, CHALK_H) * 0.5f;
    };
    // Asks the tray for the stick at a point in its own space, without sending a touch, so no pick
    // comes between the cases. Gives -1 when no stick is found.
    auto touchedAt = [&](engine::Vec2 local) {
        engine::Ptr<engine::Touch> touch(new engine::Touch(9, tray->convertToWorldSpace(local)));
        engine::Node* node = tray->getTouchedNode(touch.get());
        return node ? node->getTag() : -1;
    };
    // Points on the line from stick 1's centre to stick 2's, `shift` points from the
    // middle towards stick 1.
    auto between = [&](float shift) {
        // The centres are read at each call, since a standing stick and a lowered one differ in
        // height and the line between them then slopes.
        engine::Vec2 c1 = centreOf(1), c2 = centreOf(2);
        engine::Vec2 towards1 = (c1 - c2) / c1.distance(c2);
        return engine::Vec2::midpoint(c1, c2) + towards1 * shift;
    };

    EXPECT_EQ(touchedAt(between(0)), 1) << "no stick picked: the earlier one";

    // Picks stick 2 without a touch, which gives it the bonus for the cases that follow.
    ASSERT_TRUE(tray->touchedNode(stick(2), true));
    struct Case {
        float shift;
        int expected;
    };
    // At 4.9 stick 1 is 9.8 nearer, less than the bonus, so stick 2 keeps the touch; at 5.1 it is
    // 10.2 nearer and wins.
    for (Case c : {Case{0, 2}, Case{4.9f, 2}, Case{5.1f, 1}, Case{-20, 2}}) {
        EXPECT_EQ(touchedAt(between(c.shift)), c.expected) << "shift " << c.shift;
    }
    // The same limits mirrored: stick 1 now has the bonus and holds out to 4.9 on stick 2's side.
    ASSERT_TRUE(tray->touchedNode(stick(1), true));
    EXPECT_EQ(touchedAt(between(0)), 1);
    EXPECT_EQ(touchedAt(between(-4.9f)), 1);
    EXPECT_EQ(touchedAt(between(-5.1f)), 2);
}

TEST_F(MenuChalksTest, TouchesOutsideTheTrayAreNotTaken) {
    const engine::Size size = tray->getContentSize();
    // The last point shows that the tray's own box decides: a lowered stick reaches below it, but
    // a touch there is not taken. at() gives a world x, so the tray's x of 60 is taken off before
    // TRAY_AT adds it back.
    const engine::Vec2 outside[] = {
        TRAY_AT + engine::Vec2(-1, 50),              // left of the first stick
        TRAY_AT + engine::Vec2(size.width + 1, 50),  // right of the last
        TRAY_AT + engine::Vec2(75, size.height + 1), // above
        TRAY_AT + engine::Vec2(at(1).x - 60, -5),    // on the sunk part of stick 1
    };
    for (engine::Vec2 p : outside) {
        down(p.x, p.y);
        // Not taken: sliding onto the tray afterwards reaches it neither.
        moveTo(3);
        upOn(3);
        // Long enough for a long touch to fire, had one been started.
        frames(60);
    }
    EXPECT_TRUE(picked.empty());
    EXPECT_TRUE(toChange.empty());
    expectStanding(0);
}

// There is no move between the two points, so the lift itself makes the pick. Unlike a lift over
// the stick already picked, it starts a new second instead of ending the wait.
TEST_F(MenuChalksTest, LiftingOverAnotherStickPicksItAndFiresOneSecondAfterTheLift) {
    downOn(0);
    upOn(3);
    EXPECT_EQ(picked, (std::vector<Color3B>{DEFAULT_COLORS[0], DEFAULT_COLORS[3]}));
    expectStanding(3);
    frames(59);
    EXPECT_TRUE(toChange.empty());
    frames(1);
    EXPECT_EQ(toChange, std::vector<int>{3});
}

TEST_F(MenuChalksTest, DisableLowersEveryStickAndLeavesNoColour) {
    downOn(2);
    tray->disable();
    for (size_t i = 0; i < tray->getChildrenCount(); ++i) {
        EXPECT_EQ(stick(int(i))->getPositionY(), LOWERED_Y);
    }
    // While the touch lasts, the stick it picked is still the selection.
    EXPECT_EQ(tray->getSelectedColorIndex(), 2);
    // The lift ends the touch that kept the selection alive. With all the sticks lowered, the
    // index becomes -1 and the colour black.
    upOn(2);
    EXPECT_EQ(tray->getSelectedColorIndex(), -1);
    EXPECT_EQ(tray->getSelectedColor(), Color3B::black());

    tray->enable(4);
    expectStanding(4);
    EXPECT_EQ(tray->getSelectedColor(), DEFAULT_COLORS[4]);
}

TEST_F(MenuChalksTest, SetEnabledDimsEveryStick) {
    // Off comes first, because the tray starts enabled: the second round then checks that the
    // sticks really come back from 102 to 255.
    for (bool on : {false, true}) {
        tray->setEnabled(on);
        EXPECT_EQ(tray->isEnabled(), on);
        for (const auto& s : tray->getChildren()) {
            EXPECT_EQ(s->getOpacity(), on ? 255 : 102);
        }
    }
}

TEST_F(MenuChalksTest, UpdateColorsRecoloursTheSticksAndKeepsTheStandingOne) {
    downOn(3);
    upOn(3);
    Settings::chalkSetColor({1, 2, 3}, 3);
    tray->updateColors();
    expectStanding(3);
    EXPECT_EQ(tray->getSelectedColor(), Color3B({1, 2, 3}));

    // A shorter stored list recolours only as many sticks as it has colours.
    Settings::chalkSetColors({{9, 9, 9}, {8, 8, 8}});
    // Two colours for six sticks: 0 and 1 change, 2 keeps its default, 3 keeps the colour from the
    // earlier update, and no stick is removed.
    tray->updateColors();
    ASSERT_EQ(tray->getChildrenCount(), DEFAULT_COLORS.size());
    EXPECT_EQ(stick(0)->getColor(), Color3B({9, 9, 9}));
    EXPECT_EQ(stick(1)->getColor(), Color3B({8, 8, 8}));
    EXPECT_EQ(stick(2)->getColor(), DEFAULT_COLORS[2]);
    EXPECT_EQ(stick(3)->getColor(), Color3B({1, 2, 3}));
}

TEST_F(MenuChalksTest, LeavingTheSceneDropsItsListenerCallbacksAndPendingLongTouch) {
    auto& dispatcher = runner().getEventDispatcher();
    // The scene may have other listeners, so the checks use the difference from this count.
    const size_t withTray = dispatcher.listenerCount();
    downOn(2);
    // The tray pointer of the fixture keeps the object alive, so the same tray can be added again
    // below.
    tray->removeFromParentAndCleanup(false);
    EXPECT_EQ(dispatcher.listenerCount(), withTray - 1);
    scene->addChild(tray);
    EXPECT_EQ(dispatcher.listenerCount(), withTray);
    // Leaving the scene emptied this call-back. It must be set again, or the empty list below
    // would prove nothing about the pending timer.
    tray->setOnColorNeedToChange([this](int i) { toChange.push_back(i); });
    frames(120);
    EXPECT_TRUE(toChange.empty()) << "the long touch begun before leaving must not fire";

    // Back in the scene it takes touches again; the colour call-back was emptied.
    downOn(4);
    expectStanding(4);
    EXPECT_EQ(picked, std::vector<Color3B>{DEFAULT_COLORS[2]});
    frames(60);
    EXPECT_EQ(toChange, std::vector<int>{4});
}

using MenuChalksGeneratedPictures = test::GeneratedResources;

// A picture that cannot be loaded leaves a log line, as the missing-picture test shows, so a
// silent log is checked along with the widths.
TEST_P(MenuChalksGeneratedPictures, GiveEveryStickItsPicture) {
    auto tray = MenuChalks::create();
    ASSERT_TRUE(tray);
    for (const auto& stick : tray->getChildren()) {
        EXPECT_GT(stick->getContentSize().width, 0);
    }
    expectNoLogLines();
}

INSTANTIATE_TEST_SUITE_P(ImageSets, MenuChalksGeneratedPictures,
                         ::testing::ValuesIn(test::IMAGE_SETS), test::imageSetName);

} // namespace
