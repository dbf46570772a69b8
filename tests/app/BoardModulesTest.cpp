/*
 * Opens, switches and closes the board's exercise modules and checks the effect on the picker, the
 * background ruling, the chalk, the stacking of overlays and the layout. Most tests go through
 * pick, which calls the board's selection handler; the open module is then in currentModule, which
 * is null when none is open. Stored settings reach a running board through updateFromSettings.
 * Settings and the language override are static, so they are not tied to one harness object.
 */
#include "BoardFixture.h"
#include "canvas/WetDrawingCanvas.h"
#include "engine/platform/Device.h"
#include "modules/ModuleMath.h"
#include "modules/ModuleWritings.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsMenu.h"
#include "settings_ui/SettingsSaveMenu.h"
#include "tools/SettingsChalkMenu.h"

#include <cstring>
#include <gtest/gtest.h>

using engine::Node;
using engine::Ptr;
using engine::Vec2;
using Kind = MenuModules::ModuleType;

namespace {

class BoardModules : public ::testing::Test {
protected:
    TabrioLayer* board() { return test::boardOf(h); }
    // Calls the handler directly and so skips the picker's own touch handling, which the test with
    // real taps covers.
    void pick(Kind kind) { board()->menuModulesSelected(kind); }

    test::AppHarness h{test::boardOptions()};
};

// Compares byte for byte with a new image of the same size, so a single faint pixel is enough to
// make it false. It counts on create handing out cleared pixels in the same layout.
bool isBlank(const engine::Image& image) {
    auto blank = engine::Image::create(image.getWidth(), image.getHeight());
    return std::memcmp(image.getData(), blank->getData(), image.getDataSize()) == 0;
}

} // namespace

TEST_F(BoardModules, PickerRestsInTheTopRightCornerByFrameType) {
    ASSERT_NE(board()->menuModules, nullptr);
    EXPECT_TRUE(board()->menuModules->isVisible());
    // With the frame the board starts with, this is (989, 768), level with the top edge of the
    // 1024 by 768 screen.
    EXPECT_EQ(board()->menuModules->getPosition(), Vec2(1024 - 35, 768));
    Settings::setFrameType(Settings::FRAME_SMALL);
    board()->updateFromSettings();
    // The small frame gives (994, 738): 5 further right and 30 lower.
    EXPECT_EQ(board()->menuModules->getPosition(), Vec2(1024 - 30, 768 - 30));
}

TEST_F(BoardModules, SwitchingModulesOffHidesThePickerAndClosesTheModule) {
    pick(Kind::MathAddition);
    ASSERT_NE(board()->currentModule, nullptr);
    Settings::modulesSetShown(false);
    board()->updateFromSettings();
    EXPECT_FALSE(board()->menuModules->isVisible());
    EXPECT_EQ(board()->currentModule, nullptr);
    // A null currentModule alone would not show that the node has also left the scene.
    EXPECT_TRUE(h.findAll<ModuleMath>().empty());
}

TEST_F(BoardModules, WritingKindsShareOneModule) {
    pick(Kind::WritingCapitals);
    // Kept to show that the second pick changes the type of this same object instead of building
    // another module.
    Modules* writing = board()->currentModule;
    ASSERT_NE(dynamic_cast<ModuleWritings*>(writing), nullptr);
    EXPECT_EQ(writing->getParent(), board()->boardContainer.get());
    EXPECT_EQ(writing->getLocalZOrder(), 2);
    // The centre of the 1024 by 768 board.
    EXPECT_EQ(writing->getPosition(), Vec2(512, 384));

    pick(Kind::WritingWords);
    EXPECT_EQ(board()->currentModule, writing);
    EXPECT_EQ(writing->getType(), Kind::WritingWords);
    EXPECT_EQ(board()->backgroundGridSprite->getFileName(), "grid_3_us.png");
}

TEST_F(BoardModules, AModuleShowsItsRulingAndClosingItBringsBackTheParentsChoice) {
    // The ruling on show for each background type: none for the two plain boards.
    auto shown = [&]() -> std::string {
        engine::Sprite* grid = board()->backgroundGridSprite;
        // A hidden sprite counts as no ruling whatever file it still names, so the visibility is
        // asked first.
        return grid->isVisible() ? grid->getFileName() : "";
    };
    // Indexed by the stored background type, so the order must follow the values of the ruling
    // constants.
    const std::string rulings[] = {"",          "", "grid_1.png", "grid_2.png", "grid_3_us.png",
                                   "grid_4.png"};
    enum class Close { PickNone, SwitchModulesOff };
    struct Case {
        int stored;
        std::vector<Kind> picks;
        std::string whileOpen;
        Close close;
    };
    // The last pick decides the ruling: a writing module shows its own lines and a maths module
    // shows none, even right after a writing one. The stored types differ from what the module
    // shows, so a ruling left over after closing is noticed.
    const Case cases[] = {
        {Settings::RULING_SMALL_GRID, {Kind::WritingCapitals}, "grid_3_us.png", Close::PickNone},
        {Settings::RULING_LARGE_GRID, {Kind::MathAddition}, "", Close::PickNone},
        {Settings::RULING_LARGE_GRID,
         {Kind::WritingLowercase, Kind::MathDivision},
         "",
         Close::PickNone},
        {Settings::RULING_LINES,
         {Kind::MathMultiplication, Kind::WritingNumbers},
         "grid_3_us.png",
         Close::PickNone},
        {Settings::RULING_HANDWRITING,
         {Kind::WritingWords},
         "grid_3_us.png",
         Close::SwitchModulesOff},
        {Settings::RULING_SMALL_GRID, {Kind::MathSubtraction}, "", Close::SwitchModulesOff},
        {Settings::RULING_NONE, {Kind::WritingCapitals}, "grid_3_us.png", Close::SwitchModulesOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", last pick " +
                     std::to_string(static_cast<int>(c.picks.back())));
        // An earlier case may have ended by switching the modules off, so they are switched on
        // before the next pick.
        Settings::modulesSetShown(true);
        Settings::setBackgroundType(c.stored);
        board()->updateFromSettings();
        for (Kind kind : c.picks) {
            pick(kind);
        }
        EXPECT_EQ(shown(), c.whileOpen);
        EXPECT_EQ(Settings::getBackgroundType(), c.stored) << "the stored choice stays";
        if (c.close == Close::PickNone) {
            pick(Kind::None);
        } else {
            Settings::modulesSetShown(false);
            board()->updateFromSettings();
        }
        ASSERT_EQ(board()->currentModule, nullptr);
        // Both ways of closing must lead back to the stored type. For the last case that means
        // going from the writing lines to no ruling at all.
        EXPECT_EQ(shown(), rulings[c.stored]);
        EXPECT_EQ(Settings::getBackgroundType(), c.stored);
    }
}

TEST_F(BoardModules, NoneWithNothingShownChangesNothing) {
    Settings::setBackgroundType(Settings::RULING_LARGE_GRID);
    // With no module open there is nothing to restore, so this pick must not write over the stored
    // type.
    pick(Kind::None);
    EXPECT_EQ(Settings::getBackgroundType(), Settings::RULING_LARGE_GRID);
    EXPECT_EQ(board()->currentModule, nullptr);
}

TEST_F(BoardModules, ModulesSwitchedOffAndOnAgainOpenAtTheFirstTap) {
    MenuModules* picker = board()->menuModules;
    Node* plus = picker->getChildByTag(MenuModules::tagForType(Kind::MathAddition));
    ASSERT_NE(plus, nullptr);
    auto tapPlus = [&] {
        // Aims at the middle of the button. The visible origin is subtracted because the harness
        // takes touch positions relative to the visible area, while the conversion gives world
        // coordinates.
        Vec2 p = plus->convertToWorldSpace(
                     {plus->getContentSize().width / 2, plus->getContentSize().height / 2}) -
                 h.runner().getVisibleOrigin();
        h.down(3, p.x, p.y);
        h.up(3, p.x, p.y);
    };
    tapPlus();
    ASSERT_NE(dynamic_cast<ModuleMath*>(board()->currentModule), nullptr);
    // The first pass closes the open module along with the picker, and the second brings back the
    // picker alone.
    for (bool shown : {false, true}) {
        Settings::modulesSetShown(shown);
        board()->updateFromSettings();
    }
    EXPECT_EQ(board()->currentModule, nullptr);
    // The selection and the tint must be reset together with the module. A picker that still held
    // addition as chosen could take the next tap for no change, and one tap has to be enough.
    EXPECT_EQ(picker->getSelectedType(), Kind::None);
    EXPECT_EQ(plus->getColor(), engine::Color3B::white());

    tapPlus();
    EXPECT_NE(dynamic_cast<ModuleMath*>(board()->currentModule), nullptr);
    EXPECT_EQ(plus->getColor(), MenuModules::SELECTED_COLOR);
}

TEST_F(BoardModules, ClearRequestWipesTheChalkButNotTheWetTrace) {
    Settings::setWetSpongeEnabled(true);
    board()->updateFromSettings();
    h.down(0, 300, 300);
    h.move(0, 400, 350);
    h.up(0, 400, 350);
    // From here the drag wipes instead of drawing and leaves the wet trace that is counted below.
    // It runs beside the chalk line, so that the line stays for the clear request to remove.
    board()->menuEraserSelected();
    h.down(0, 500, 300);
    h.move(0, 600, 350);
    h.up(0, 600, 350);
    h.frames(1);
    size_t traces = board()->wetCanvas->getChildrenCount();
    ASSERT_FALSE(isBlank(*board()->canvas->newImage()));

    pick(Kind::WritingNumbers);
    board()->modulesNeedToClear();
    EXPECT_TRUE(isBlank(*board()->canvas->newImage()));
    // No frame runs between the two counts, so a trace that dries with time cannot disturb the
    // comparison.
    EXPECT_EQ(board()->wetCanvas->getChildrenCount(), traces);
}

TEST_F(BoardModules, MenusOpenedBesideTheMultiplicationTableOpenAboveIt) {
    Settings::setParentModeEnabled(false);
    pick(Kind::MathMultiplication);
    auto* math = dynamic_cast<ModuleMath*>(board()->currentModule);
    ASSERT_NE(math, nullptr);
    math->multiTableTouched(nullptr, engine::Widget::TouchEventType::Ended);
    // Gives the table time to open before the menus are put over it.
    h.seconds(0.4);
    engine::Button* table = math->getTableOverlay();
    ASSERT_NE(table, nullptr);
    // Later in drawing order is above; touches go to the topmost first.
    auto drawnAfterTable = [&](engine::Node* overlay) {
        // Both flags stay set once they are true. In the order table, menu the result is true; in
        // the order menu, table it is false, because the table had not been seen when the menu
        // came by.
        bool tableSeen = false, after = false;
        h.scene()->forEachInDrawOrder([&](engine::Node* n) {
            tableSeen = tableSeen || n == table;
            after = after || (n == overlay && tableSeen);
        });
        return after;
    };
    board()->menuChalkColorNeedToChange(0);
    board()->menuActionsSettings();
    board()->afterParent(TabrioLayer::ACTION_SAVE);
    // Looked up after all three are open, so each one is judged with the others present.
    std::vector<engine::Node*> overlays = {h.find<SettingsChalkMenu>(), h.find<SettingsMenu>(),
                                           h.find<SettingsSaveMenu>()};
    for (engine::Node* overlay : overlays) {
        ASSERT_NE(overlay, nullptr);
        EXPECT_TRUE(drawnAfterTable(overlay)) << overlay->typeName();
    }
}

TEST_F(BoardModules, TheSolutionCoversTheExerciseWhereItIsOnScreen) {
    pick(Kind::MathAddition);
    auto* math = dynamic_cast<ModuleMath*>(board()->currentModule);
    ASSERT_NE(math, nullptr);
    // Takes a node's own box to world space, so zoom and scroll are included and nodes with
    // different parents can be compared.
    auto onScreen = [](const Node* n) {
        return n->getNodeToWorldTransform().applyToRect(engine::Rect({0, 0}, n->getContentSize()));
    };
    struct View {
        float zoom;
        Vec2 offset;
    };
    for (View v : {View{1, {0, 0}}, View{2, {-300, -500}}, View{3.5f, {-2000, -1900}}}) {
        // The scale goes first because the range in which content can be scrolled depends on it.
        board()->zoomView->setZoomScale(v.zoom);
        board()->zoomView->setContentOffset(v.offset);
        math->resultTouched(math->getResultButton(), engine::Widget::TouchEventType::Began);
        engine::ColorLayer* overlay = math->getSolutionOverlay();
        ASSERT_NE(overlay, nullptr);
        // The single child is the solved calculation, which the lines below match against the
        // exercise edge by edge.
        ASSERT_EQ(overlay->getChildrenCount(), 1u);
        engine::Rect solved = onScreen(overlay->getChildren()[0].get());
        engine::Rect exercise = onScreen(math->getExercise());
        EXPECT_NEAR(solved.minX(), exercise.minX(), 0.01f) << v.zoom;
        EXPECT_NEAR(solved.minY(), exercise.minY(), 0.01f) << v.zoom;
        EXPECT_NEAR(solved.size.width, exercise.size.width, 0.01f) << v.zoom;
        EXPECT_NEAR(solved.size.height, exercise.size.height, 0.01f) << v.zoom;
        // Takes the solution away again, so that the next view has to place a new one for its own
        // zoom and offset.
        math->cancelResult();
    }
}

TEST_F(BoardModules, TheSumBarSpansTheWidestResultOfEveryLevel) {
    pick(Kind::MathMultiplication);
    auto* math = dynamic_cast<ModuleMath*>(board()->currentModule);
    ASSERT_NE(math, nullptr);
    struct Sum {
        Kind type;
        unsigned first, second, result;
    };
    // Large operands and results for one, two and three digits. In the subtractions the first
    // operand may be wider than the result, as in 50 - 1 = 49, so every row is measured and not
    // just the last.
    const Sum widest[] = {
        {Kind::MathAddition, 9, 9, 18},
        {Kind::MathMultiplication, 9, 9, 81},
        {Kind::MathAddition, 99, 99, 198},
        {Kind::MathSubtraction, 50, 1, 49},
        {Kind::MathMultiplication, 99, 99, 9801},
        {Kind::MathAddition, 999, 999, 1998},
        {Kind::MathSubtraction, 999, 10, 989},
        {Kind::MathMultiplication, 834, 692, 577128},
        {Kind::MathMultiplication, 999, 999, 998001},
    };
    for (const char* language : {"en", "fr"}) {
        engine::Device::setLanguageOverride(language);
        for (const Sum& s : widest) {
            // The pointer keeps the calculation alive while its children are measured. Children 0
            // to 2 are the number rows and child 3 is the bar, an order this test depends on.
            Ptr<Node> ex = math->createCalculation(s.first, s.second, s.result, s.type, true);
            ASSERT_TRUE(ex);
            engine::Rect bar = ex->getChildren()[3]->getBoundingBox();
            for (size_t i = 0; i < 3; ++i) {
                engine::Rect number = ex->getChildren()[i]->getBoundingBox();
                // The bar must reach at least 10 units past each number on both sides; the 0.01
                // only absorbs float rounding.
                EXPECT_GE(number.minX(), bar.minX() + 10 - 0.01f)
                    << language << " " << s.first << " " << s.second << " row " << i;
                EXPECT_LE(number.maxX(), bar.maxX() - 10 + 0.01f) << language << " " << s.result;
            }
        }
    }
    // The override is global and would otherwise leave French in force for whatever runs next.
    engine::Device::setLanguageOverride("en");
    // The bar tells nothing of the hidden answer: a shorter product of as many digits
    // gets the same bar.
    auto barWidth = [&](unsigned a, unsigned b) {
        return math->createCalculation(a, b, a * b, Kind::MathMultiplication, false)
            ->getChildren()[3]
            ->getBoundingBox()
            .size.width;
    };
    // Both pairs have three-digit factors, but the products are 577128 and 10000, six digits
    // against five. Equal bars show that the width follows from the factors and not from the
    // answer.
    EXPECT_FLOAT_EQ(barWidth(834, 692), barWidth(100, 100));
}

TEST_F(BoardModules, TheWritingArrowsKeepTheirPlaceUnlessTheToolsBelowThemRise) {
    auto onScreen = [](Node* n) {
        return n->getNodeToWorldTransform().applyToRect(engine::Rect({0, 0}, n->getContentSize()));
    };
    struct Case {
        engine::Size screen;
        int frameType;
        bool designed;
    };
    for (Case c :
         {Case{{1024, 768}, 0, true}, Case{{1024, 768}, 1, true}, Case{{1024, 768}, 2, true},
          Case{{768, 1024}, 1, false}, Case{{720, 1280}, 2, false}}) {
        SCOPED_TRACE(testing::Message()
                     << c.screen.width << "x" << c.screen.height << " frame " << c.frameType);
        // Each case boots a board of its own, since the screen size is fixed at launch. The frame
        // type is stored after that, because the launch starts from a fresh store.
        test::AppHarness board(test::boardOptions(c.screen));
        TabrioLayer* layer = test::boardOf(board);
        Settings::setFrameType(c.frameType);
        layer->updateFromSettings();
        layer->menuModulesSelected(Kind::WritingWords);
        auto* writing = dynamic_cast<ModuleWritings*>(layer->currentModule);
        ASSERT_NE(writing, nullptr);
        engine::Button* next = writing->getNextButton();
        float arrow = next->getContentSize().width;
        if (c.designed) {
            float width = writing->getContentSize().width;
            // The position is the arrow's centre, so its right edge lies 100 from the module's
            // right edge: an arrow 60 wide would be centred at width - 130.
            EXPECT_EQ(next->getPosition(), Vec2(width - 100 - arrow / 2, 100));
        } else {
            // Above the raised action bar, and clear of the frame's wood.
            engine::Rect bar = onScreen(layer->menuActions);
            // The arrow and the bar have different parents, so these two checks use world space.
            // The last one compares with the module's own width and therefore uses the arrow's box
            // in its parent's coordinates.
            EXPECT_GT(onScreen(next).minY(), bar.maxY());
            EXPECT_LE(onScreen(next).maxX(), bar.maxX() + 0.01f);
            EXPECT_LE(next->getBoundingBox().maxX(), writing->getContentSize().width - 45 + 0.01f);
        }
    }
}
