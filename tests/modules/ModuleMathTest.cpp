// The math panel: its buttons and their settings, the difficulty stars, the solution
// shown only while held, the multiplication table sliding in and out, kind changes,
// cancelling with overlays on the board, and an exercise shown again after a restart.
#include "modules/ModuleMath.h"

#include "ModuleFixture.h"
#include "engine/scene/Scene.h"
#include "settings/Settings.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using engine::Node;
using engine::Ptr;
using engine::Vec2;
using Kind = MenuModules::ModuleType;

namespace {

// The scene holds two siblings: the host, which plays the board and receives the overlays, and the
// module with its panel and buttons. A test calls open() once per module and cancels that module
// before opening the next.
class MathModule : public test::ModuleFixture {
protected:
    void open(Kind kind) {
        module = ModuleMath::create(WIDTH, HEIGHT, host.get(), kind);
        ASSERT_TRUE(module);
        module->setPosition(WIDTH / 2.0f, HEIGHT / 2.0f);
        scene->addChild(module, 2);
        // Set after creation, so the exercise made while opening does not count as a clear.
        module->setOnNeedToClear([this] { ++clears; });
    }
    // The host must exist before open(), which hands it to the module.
    void SetUp() override {
        ModuleFixture::SetUp();
        host = engine::Layer::create();
        scene->addChild(host);
    }
    // Both references are dropped while the engine is still up, because the base TearDown takes it
    // down.
    void TearDown() override {
        module = nullptr;
        host = nullptr;
        ModuleFixture::TearDown();
    }
    // The first number of the exercise shown.
    unsigned firstNumber() const {
        // A number node keeps its value in its tag, so nothing has to be read from pictures. Child
        // 0 is the first number and child 2 the result.
        return static_cast<unsigned>(module->getExercise()->getChildren()[0]->getTag());
    }
    // Overlays are told from other children of the host by their z order alone; a match adds 1 to
    // the count.
    size_t overlaysOnHost() const {
        size_t n = 0;
        for (const auto& c : host->getChildren()) {
            n += c->getLocalZOrder() == ModuleMath::OVERLAY_Z;
        }
        return n;
    }
    // The stars are in the panel's last child, tagged with their levels 1 to 3.
    Node* star(int level) const {
        return module->getDifficultyPanel()->getChildren().back()->getChildByTag(level);
    }

    Ptr<engine::Layer> host;
    // This reference keeps a cancelled module alive, so tests can still ask what is left of it.
    Ptr<ModuleMath> module;
    // open() does not reset this, so tests that open several modules set it back themselves.
    int clears = 0;
};

TEST_F(MathModule, OpensWithThePanelTheButtonsAndAnExerciseWithoutWipingTheBoard) {
    bool cleared = false;
    module = ModuleMath::create(WIDTH, HEIGHT, host.get(), Kind::MathAddition);
    ASSERT_TRUE(module);
    module->setOnNeedToClear([&] { cleared = true; });
    EXPECT_FALSE(cleared);
    EXPECT_EQ(module->getHost(), host.get());
    EXPECT_EQ(module->getType(), Kind::MathAddition);
    EXPECT_EQ(module->getContentSize(), engine::Size(WIDTH, HEIGHT));
    ASSERT_TRUE(module->getExercise());
    EXPECT_EQ(module->getExercise()->getParent(), module.get());

    Node* panel = module->getDifficultyPanel();
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(panel->getPosition(), Vec2(100, HEIGHT - 100));
    EXPECT_EQ(module->getNextButton()->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(module->getNextButton()->getPosition(), Vec2(WIDTH - 100, HEIGHT - 100));
    EXPECT_EQ(module->getNextButton()->getNormalImage(), "module_button_next.png");
    // The next picture is 50 high.
    EXPECT_EQ(module->getResultButton()->getPosition(), Vec2(WIDTH - 100, HEIGHT - 100 - 75));
    EXPECT_EQ(module->getMultiTableButton()->getPosition(),
              Vec2(panel->getBoundingBox().midX(), HEIGHT / 2.0f));
    for (int level = 1; level <= 3; ++level) {
        EXPECT_EQ(star(level)->getTag(), level);
    }

    // A kind that is not math gives a null pointer instead of an empty panel.
    EXPECT_FALSE(ModuleMath::create(WIDTH, HEIGHT, host.get(), Kind::WritingCapitals));
    EXPECT_FALSE(ModuleMath::create(WIDTH, HEIGHT, host.get(), Kind::None));
}

TEST_F(MathModule, OpensAtTheStoredLevelWithThatManyStarsLit) {
    // The first number has as many digits as the level. Stored values outside 1 to 3 are pulled to
    // the nearest level: 0 opens at 1 and 7 at 3, and the corrected level is written back to the
    // settings.
    struct Case {
        int stored, level;
        unsigned minFirst, maxFirst;
    } cases[] = {{1, 1, 1, 9}, {2, 2, 10, 99}, {3, 3, 100, 999}, {0, 1, 1, 9}, {7, 3, 100, 999}};
    for (const Case& c : cases) {
        Settings::modulesMathSetDifficulty(c.stored);
        open(Kind::MathAddition);
        EXPECT_EQ(module->getShownDifficulty(), c.level) << c.stored;
        EXPECT_EQ(Settings::modulesMathGetDifficulty(), c.level) << c.stored;
        EXPECT_GE(firstNumber(), c.minFirst) << c.stored;
        EXPECT_LE(firstNumber(), c.maxFirst) << c.stored;
        // Takes the module off the scene before the next open() replaces the only pointer to it
        // here.
        module->cancel();
    }
}

TEST_F(MathModule, StarsSetTheLevelAndTheHighestLitStarLowersIt) {
    // Touching star t sets level t, unless t is already the level; then it drops by one, but not
    // below 1. So 3 touched at 3 gives 2, 1 touched at 3 gives 1, and 1 touched at 1 changes
    // nothing.
    struct Case {
        int from, touched, to;
    } cases[] = {{2, 3, 3}, {3, 3, 2}, {1, 1, 1}, {3, 1, 1}, {2, 2, 1}, {1, 3, 3}, {2, 1, 1}};
    for (const Case& c : cases) {
        Settings::modulesMathSetDifficulty(c.from);
        open(Kind::MathSubtraction);
        // Holding the old exercise keeps its memory in use, so a new one cannot get the same
        // address and pass for it in the comparison below.
        Ptr<Node> before(module->getExercise());
        tap(star(c.touched));
        EXPECT_EQ(module->getShownDifficulty(), c.to) << c.from << " touch " << c.touched;
        EXPECT_EQ(Settings::modulesMathGetDifficulty(), c.to);
        // A touch that leaves the level alone must also leave the exercise and the drawing alone.
        bool changed = c.to != c.from;
        EXPECT_EQ(before != module->getExercise(), changed) << c.from << " touch " << c.touched;
        EXPECT_EQ(clears, changed ? 1 : 0);
        module->cancel();
        clears = 0;
    }
}

TEST_F(MathModule, NextMakesANewExerciseOnTouchDownAndWipesTheBoard) {
    open(Kind::MathMultiplication);
    Ptr<Node> before(module->getExercise());
    // This button acts on the press, so the lift that follows must not count as a second request.
    press(module->getNextButton());
    EXPECT_NE(before, module->getExercise());
    EXPECT_EQ(clears, 1);
    release(module->getNextButton());
    EXPECT_EQ(clears, 1);
    // Only the current exercise is on the module.
    size_t exercises = 0;
    for (const auto& c : module->getChildren()) {
        // Exercises are found by their top right anchor. The next button has the same anchor, so
        // buttons are left out by type.
        exercises += c->getAnchorPoint() == Vec2(1, 1) && !dynamic_cast<engine::Button*>(c.get());
    }
    EXPECT_EQ(exercises, 1u);
}

TEST_F(MathModule, TheSolutionShowsOnlyWhileTheButtonIsHeld) {
    open(Kind::MathDivision);
    Node* exercise = module->getExercise();
    // The finger stays down from here to the release, and the overlay lives as long as it does,
    // plus the fade-out.
    press(module->getResultButton());
    engine::ColorLayer* overlay = module->getSolutionOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getParent(), host.get());
    EXPECT_EQ(overlay->getLocalZOrder(), 99);
    EXPECT_EQ(overlay->getColor(), engine::Color3B::black());
    EXPECT_EQ(overlay->getContentSize(), module->getContentSize());
    EXPECT_EQ(overlay->getOpacity(), 0);
    ASSERT_EQ(overlay->getChildrenCount(), 1u);
    // The overlay shows its own copy of the exercise at the same place. The tags prove that the
    // numbers agree, and only the copy has its result, child 2, visible.
    Node* solved = overlay->getChildren()[0].get();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(solved->getChildren()[i]->getTag(), exercise->getChildren()[i]->getTag());
    }
    EXPECT_TRUE(solved->getChildren()[2]->isVisible());
    EXPECT_FALSE(exercise->getChildren()[2]->isVisible());
    EXPECT_EQ(solved->getPosition(), exercise->getPosition());

    // The overlay starts fully clear and reaches 170 of 255 within 0.3 seconds, so the board stays
    // faintly visible behind it.
    seconds(0.3);
    EXPECT_EQ(overlay->getOpacity(), 170);
    // Holding on for longer must not time the overlay out.
    seconds(2);
    EXPECT_EQ(module->getSolutionOverlay(), overlay);

    release(module->getResultButton());
    // A few frames in, the fade-out is under way but not done, so the overlay is still on the
    // host.
    frames(6);
    EXPECT_LT(overlay->getOpacity(), 170);
    // A new touch during the fade-out is ignored.
    press(module->getResultButton(), 1);
    EXPECT_EQ(module->getSolutionOverlay(), overlay);
    seconds(0.3);
    // One more frame gives the removal that follows the fade its turn. From here on the overlay
    // pointer must not be used.
    frames(1);
    EXPECT_FALSE(module->getSolutionOverlay());
    EXPECT_EQ(overlaysOnHost(), 0u);
    // The ignored touch is lifted too, with no overlay left for it to close.
    release(module->getResultButton(), 1);
    EXPECT_EQ(overlaysOnHost(), 0u);
}

TEST_F(MathModule, TheTableButtonShowsOnlyForMultiplicationAndDivision) {
    for (bool enabled : {true, false}) {
        // The setting is stored before open(), which reads it while building the buttons.
        Settings::modulesMathSetMultiTableEnabled(enabled);
        for (Kind kind : {Kind::MathAddition, Kind::MathSubtraction, Kind::MathMultiplication,
                          Kind::MathDivision}) {
            open(kind);
            // The button needs both the setting and one of these two kinds, so with the setting
            // off it is hidden for all four.
            bool tableKind = kind == Kind::MathMultiplication || kind == Kind::MathDivision;
            EXPECT_EQ(module->getMultiTableButton()->isVisible(), enabled && tableKind)
                << int(kind) << " " << enabled;
            module->cancel();
        }
    }
    // A kind change re-applies the rule.
    Settings::modulesMathSetMultiTableEnabled(true);
    open(Kind::MathAddition);
    // The module opened with the button hidden, so this change shows that setType() works out the
    // visibility again.
    module->setType(Kind::MathDivision);
    EXPECT_TRUE(module->getMultiTableButton()->isVisible());
    module->setType(Kind::MathSubtraction);
    EXPECT_FALSE(module->getMultiTableButton()->isVisible());
}

TEST_F(MathModule, SettingsShowAndHideThePanelAndTheSolutionButton) {
    open(Kind::MathAddition);
    EXPECT_TRUE(module->getDifficultyPanel()->isVisible());
    EXPECT_TRUE(module->getResultButton()->isVisible());
    Settings::modulesMathSetDifficultyEnabled(false);
    Settings::modulesMathSetResultsEnabled(false);
    // An open module takes up changed settings through this call, so each change in the test is
    // followed by it.
    module->updateFromSettings();
    EXPECT_FALSE(module->getDifficultyPanel()->isVisible());
    EXPECT_FALSE(module->getResultButton()->isVisible());
    Settings::modulesMathSetResultsEnabled(true);
    module->updateFromSettings();
    EXPECT_TRUE(module->getResultButton()->isVisible());
}

TEST_F(MathModule, TheTableSlidesInOnReleaseAndAwayWhenTouched) {
    open(Kind::MathMultiplication);
    Node* button = module->getMultiTableButton();
    // Unlike the next button, this one waits for the lift, so the press alone must show nothing.
    press(button);
    EXPECT_FALSE(module->getTableOverlay());
    release(button);
    engine::Button* table = module->getTableOverlay();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->getParent(), host.get());
    EXPECT_EQ(table->getLocalZOrder(), 99);
    EXPECT_EQ(table->getNormalImage(), "module_math_mutipliTable.png");
    // The picture is 400 high and is enlarged to fill the 600 points of the screen.
    EXPECT_FLOAT_EQ(table->getBoundingBox().size.height, HEIGHT);
    // The table starts one whole screen height above its final place, at y = 300 + 300 + 300 =
    // 900, and slides down to 300 within 0.3 seconds.
    EXPECT_EQ(table->getPosition(), Vec2(WIDTH / 2.0f, HEIGHT / 2.0f + HEIGHT));
    seconds(0.3);
    EXPECT_EQ(table->getPosition(), Vec2(WIDTH / 2.0f, HEIGHT / 2.0f));

    // The table covers the button now; asking again while it is shown does nothing.
    module->multiTableTouched(nullptr, engine::Widget::TouchEventType::Ended);
    EXPECT_EQ(module->getTableOverlay(), table);
    EXPECT_EQ(overlaysOnHost(), 1u);

    tap(table);
    // Halfway through, the table is moving up again, the way it came.
    seconds(0.15);
    EXPECT_GT(table->getPositionY(), HEIGHT / 2.0f);
    seconds(0.15);
    frames(1);
    EXPECT_FALSE(module->getTableOverlay());
    EXPECT_EQ(overlaysOnHost(), 0u);
}

TEST_F(MathModule, CancellingTakesTheOverlaysOffTheBoardAndLeavesNothing) {
    open(Kind::MathDivision);
    press(module->getResultButton());
    // Finger 0 still holds the solution open, so the table is asked for with finger 1. That puts
    // both overlays on the host at once.
    tap(module->getMultiTableButton(), 1);
    ASSERT_EQ(overlaysOnHost(), 2u);

    module->cancel();
    EXPECT_EQ(overlaysOnHost(), 0u);
    EXPECT_EQ(module->getChildrenCount(), 0u);
    EXPECT_EQ(module->getParent(), nullptr);
    EXPECT_EQ(module->getHost(), nullptr);
    // Finger 0 was still down when the module was cancelled. Its lift and the following frames
    // must cope with a module that has no host or children left.
    release(module->getResultButton());
    frames(30);
}

TEST_F(MathModule, ADestroyedModuleLeavesNoOverlayBehind) {
    open(Kind::MathMultiplication);
    press(module->getResultButton());
    tap(module->getMultiTableButton(), 1);
    ASSERT_EQ(overlaysOnHost(), 2u);
    // The scene gives up its reference here and the test on the next line, which destroys the
    // module without cancel(). The host still owns the overlays, so they would stay on the board
    // unless the destructor took them off.
    module->removeFromParent();
    module = nullptr;
    EXPECT_EQ(overlaysOnHost(), 0u);
    // Running on shows that no action left from the slide or the fade reaches the destroyed
    // module.
    frames(30);
}

TEST_F(MathModule, KindChangesMakeANewExerciseOrCancelTheModule) {
    open(Kind::MathAddition);
    EXPECT_TRUE(module->isValidType(Kind::MathDivision));
    EXPECT_FALSE(module->isValidType(Kind::WritingWords));
    EXPECT_FALSE(module->isValidType(Kind::None));

    Ptr<Node> before(module->getExercise());
    // A change to another math kind keeps the module, swaps the exercise and asks for one clear.
    module->setType(Kind::MathDivision);
    EXPECT_EQ(module->getType(), Kind::MathDivision);
    EXPECT_NE(before, module->getExercise());
    EXPECT_EQ(module->getExercise()->getChildrenCount(), 4u);
    EXPECT_EQ(clears, 1);

    // A kind the module cannot show ends it, just as cancel() would: no kind, no parent and no
    // children.
    module->setType(Kind::WritingLowercase);
    EXPECT_EQ(module->getType(), Kind::None);
    EXPECT_EQ(module->getParent(), nullptr);
    EXPECT_EQ(module->getChildrenCount(), 0u);
}

TEST_F(MathModule, AnExerciseKeptFromAnotherRunShowsAgainAtItsLevel) {
    Settings::modulesMathSetDifficulty(3);
    open(Kind::MathMultiplication);
    tap(module->getNextButton());
    // This is a copy by value, so it outlives the module it came from.
    ModuleExercise kept = module->getShownExercise();
    EXPECT_EQ(kept.type, Kind::MathMultiplication);
    EXPECT_EQ(kept.difficulty, 3);
    EXPECT_EQ(kept.first, firstNumber());
    EXPECT_EQ(kept.first * kept.second, kept.result);
    module->cancel();

    // The next run opens at another level with an exercise of its own.
    Settings::modulesMathSetDifficulty(1);
    open(Kind::MathMultiplication);
    // The tap on the next button above was counted, so the count starts again before the kept
    // exercise is shown.
    clears = 0;
    EXPECT_TRUE(module->showExercise(kept));
    EXPECT_EQ(module->getShownExercise(), kept);
    EXPECT_EQ(module->getShownDifficulty(), 3);
    EXPECT_EQ(Settings::modulesMathGetDifficulty(), 3) << "the next exercise keeps the level";
    EXPECT_EQ(clears, 0) << "the drawing goes with the exercise";
    const auto& numbers = module->getExercise()->getChildren();
    EXPECT_FALSE(numbers[2]->isVisible()) << "the result stays hidden";
    EXPECT_TRUE(module->getMultiTableButton()->isVisible());

    // The module opened at level 1, where first numbers end at 9. A first number of 100 or more
    // proves that the restored level 3 is used for new exercises too.
    tap(module->getNextButton());
    EXPECT_GE(firstNumber(), 100u);
    EXPECT_EQ(clears, 1);
}

TEST_F(MathModule, AnExerciseThatCouldNotHaveBeenShownGivesWayToANewOne) {
    // Fills only the fields a math exercise uses; the others keep their defaults.
    auto exercise = [](Kind type, int level, unsigned a, unsigned b, unsigned r) {
        ModuleExercise e;
        e.type = type;
        e.difficulty = level;
        e.first = a;
        e.second = b;
        e.result = r;
        return e;
    };
    // Each row breaks one rule: 40 + 30 is 70 and not 71, 400 is too large for level 1, levels run
    // from 1 to 3, and the kind must be the one that is open.
    struct Case {
        const char* what;
        ModuleExercise exercise;
    } cases[] = {
        {"a wrong result", exercise(Kind::MathAddition, 2, 40, 30, 71)},
        {"numbers beyond the level", exercise(Kind::MathAddition, 1, 400, 300, 700)},
        {"no level", exercise(Kind::MathAddition, 0, 4, 3, 7)},
        {"a level beyond the stars", exercise(Kind::MathAddition, 9, 400, 300, 700)},
        {"another kind", exercise(Kind::MathSubtraction, 1, 4, 3, 1)},
        {"a writing model", exercise(Kind::WritingWords, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        Settings::modulesMathSetDifficulty(2);
        open(Kind::MathAddition);
        Ptr<Node> before(module->getExercise());
        // Made inside the loop, so each row has to produce a log line of its own.
        test::LogCapture log;
        EXPECT_FALSE(module->showExercise(c.exercise)) << c.what;
        EXPECT_TRUE(log.contains("not shown; a new one instead")) << c.what;
        ASSERT_TRUE(module->getExercise()) << c.what;
        EXPECT_NE(before, module->getExercise()) << c.what;
        ModuleExercise shown = module->getShownExercise();
        EXPECT_EQ(shown.type, Kind::MathAddition) << c.what;
        // The refused exercise must not leave its level behind. The module stays at 2, so the new
        // first number has two digits.
        EXPECT_EQ(shown.difficulty, 2) << c.what;
        EXPECT_GE(shown.first, 10u) << c.what;
        EXPECT_EQ(shown.first + shown.second, shown.result) << c.what;
        EXPECT_EQ(Settings::modulesMathGetDifficulty(), 2) << c.what;
        // Even when a new exercise takes its place, the call itself does not ask for a clear.
        EXPECT_EQ(clears, 0) << c.what;
        module->cancel();
    }
}

TEST_F(MathModule, CancelDestroysAModuleThatOnlyItsParentHolds) {
    // A local struct cannot use the automatic variables of its function, so the counter is static.
    static int destroyed = 0;
    struct Counted : ModuleMath {
        ~Counted() override { ++destroyed; }
    };
    // Built by hand with init() and initContent(), since create() makes a plain ModuleMath whose
    // destruction could not be counted.
    Ptr<Counted> counted(new Counted());
    ASSERT_TRUE(counted->init());
    ASSERT_TRUE(counted->initContent(WIDTH, HEIGHT, host.get(), Kind::MathAddition));
    scene->addChild(counted);
    ModuleMath* raw = counted.get();
    // Now the scene holds the last reference, so the module dies when cancel() takes it off its
    // parent. Code in cancel() that runs after the removal must allow for that.
    counted = nullptr;
    destroyed = 0;
    raw->cancel();
    // The object behind the raw pointer is gone by now, so only the counter may be looked at.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u); // only the host is left
}

} // namespace
