// What a desktop window adds to the board: keys that stand for taps (closing the topmost
// overlay, undo and redo, zooming about the pointer) and a screen that changes size
// under a drawing, its history, the open module and the open overlay.
#include "BoardFixture.h"
#include "BoardPlaces.h"
#include "canvas/DrawingCanvas.h"
#include "engine/platform/Device.h"
#include "engine/render/Image.h"
#include "modules/ModuleMath.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsMenu.h"
#include "settings_ui/SettingsSaveMenu.h"
#include "tools/SettingsChalkMenu.h"
#include "ui/Confirm.h"
#include "ui/ParentView.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Rows and columns holding ink, in canvas pixels (y up).
Rect inkBox(const engine::Image& image) {
    // The box starts inside out, with the minimums at the image size and the maximums at -1, so
    // the first pixel with ink sets all four. A maximum still at -1 at the end means the canvas is
    // blank, and an empty box is returned.
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            // Four bytes make a pixel and the last is its opacity, so anything not fully
            // transparent counts as ink, whatever its colour. The index is computed as size_t to
            // keep large images from overflowing an int.
            if (image.getData()[(size_t(y) * image.getWidth() + x) * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                // Rows are stored from the top down, so they are flipped: in an image 10 high, row
                // 0 becomes y 9.
                y0 = std::min(y0, image.getHeight() - 1 - y);
                y1 = std::max(y1, image.getHeight() - 1 - y);
            }
        }
    }
    // Both ends are included, hence the added 1: ink in columns 3 to 5 is 3 wide.
    return x1 < 0 ? Rect() : Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// Holds one board with undo switched on, and helpers that act as a finger or a window would. The
// key actions are called on the board directly, and the drawing is judged by the box around its
// ink.
class BoardWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Applied to the board before each test, so that the undo and redo buttons are there for
        // the keys to follow.
        Settings::setUndoRedoEnabled(true);
        board()->updateFromSettings();
    }

    void stroke(float x0, float y0, float x1, float y1) {
        h.down(0, x0, y0);
        // Moves in eight equal steps with a frame after each, like a real drag: from 200 to 800
        // the finger advances 75 at a time.
        for (int i = 1; i <= 8; ++i) {
            h.move(0, x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
            h.frames(1);
        }
        h.up(0, x1, y1);
        h.frames(1);
    }
    void tapCentre(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        // The point is already in world coordinates and goes straight to the dispatcher, so no
        // visible origin is subtracted as it would be for a touch sent through the harness.
        Vec2 at = node->convertToWorldSpace(
            {node->getContentSize().width / 2, node->getContentSize().height / 2});
        h.runner().getEventDispatcher().touchBegan(0, at);
        h.runner().getEventDispatcher().touchEnded(0, at);
        h.frames(1);
    }
    void resize(Size frame) {
        h.runner().resizeFrame(frame);
        h.frames(1);
    }
    TabrioLayer* board() { return test::boardOf(h); }
    // Reads the canvas anew at each call, so a box kept from earlier can be compared with the
    // present drawing.
    Rect ink() { return inkBox(*board()->canvas->newImage()); }

    test::AppHarness h{test::boardOptions()};
};

} // namespace

// The cases share one board and run in order, so each has to end with nothing open. One Escape may
// take away a single layer: with a question over the grid, the first leaves the grid and the
// second closes it.
TEST_F(BoardWindow, EscapeClosesTheTopmostOverlayAsATapOutsideWould) {
    struct Case {
        const char* what;
        std::function<void(test::AppHarness&, TabrioLayer&)> open;
        // What is still there after one Escape, and after a second.
        std::function<bool(test::AppHarness&)> afterFirst, afterSecond;
    };
    // Serves twice: as the expected end state, and, negated, as proof that the case really opened
    // something before Escape is tried.
    auto none = [](test::AppHarness& a) {
        return !a.find<SettingsMenu>() && !a.find<SettingsSaveMenu>() &&
               !a.find<SettingsChalkMenu>() && !a.find<ParentView>() && !a.find<Confirm>();
    };
    const Case cases[] = {
        {"settings menu", [](test::AppHarness&, TabrioLayer& b) { b.menuActionsSettings(); }, none,
         none},
        {"chalk settings",
         [](test::AppHarness&, TabrioLayer& b) { b.menuChalkColorNeedToChange(1); }, none, none},
        {"save grid",
         [](test::AppHarness&, TabrioLayer& b) { b.afterParent(TabrioLayer::ACTION_SAVE); }, none,
         none},
        {"question over the grid: the question first",
         [this](test::AppHarness& a, TabrioLayer& b) {
             b.afterParent(TabrioLayer::ACTION_OPEN);
             a.frames(1);
             Settings::setParentModeEnabled(false);
             tapCentre(a.find<SettingsSaveMenu>()->getSlotButton(0));
             // An empty slot cannot be opened: the question comes from the save grid.
             if (!a.find<Confirm>()) {
                 // The grid for opening is taken away before the one for saving is shown, so that
                 // a single grid lies under the question.
                 a.find<SettingsSaveMenu>()->removeFromParent();
                 b.afterParent(TabrioLayer::ACTION_SAVE);
                 a.frames(1);
                 tapCentre(a.find<SettingsSaveMenu>()->getSlotButton(0));
             }
         },
         [](test::AppHarness& a) { return a.find<SettingsSaveMenu>() && !a.find<Confirm>(); },
         none},
        {"gate before saving",
         [](test::AppHarness&, TabrioLayer& b) {
             // With parent mode on and open and save disabled, asking to save has to bring up the
             // gate, and Escape must close it without going on to the grid.
             Settings::setParentModeEnabled(true);
             Settings::setOpenSaveEnabled(false);
             b.openParent(TabrioLayer::ACTION_SAVE);
         },
         none, none},
    };
    for (const Case& c : cases) {
        c.open(h, *board());
        h.seconds(0.5);
        ASSERT_FALSE(none(h)) << c.what;
        EXPECT_TRUE(board()->closeTopOverlay()) << c.what;
        // Overlays may take time to leave, so half a second passes before looking for them.
        h.seconds(0.5);
        EXPECT_TRUE(c.afterFirst(h)) << c.what;
        // The result is not checked here, because in most cases the first call has already closed
        // everything.
        board()->closeTopOverlay();
        h.seconds(0.5);
        EXPECT_TRUE(c.afterSecond(h)) << c.what;
        EXPECT_FALSE(board()->closeTopOverlay()) << c.what << ": nothing left to close";
        // The gate case turns parent mode on; it is turned off again so that it cannot affect a
        // later case.
        Settings::setParentModeEnabled(false);
    }
}

TEST_F(BoardWindow, EscapeSlidesTheMultiplicationTableAway) {
    board()->menuModulesSelected(MenuModules::ModuleType::MathMultiplication);
    auto* math = h.find<ModuleMath>();
    ASSERT_NE(math, nullptr);
    tapCentre(math->getMultiTableButton());
    h.seconds(0.5);
    ASSERT_NE(math->getTableOverlay(), nullptr);
    EXPECT_TRUE(board()->closeTopOverlay());
    h.seconds(0.5);
    EXPECT_EQ(math->getTableOverlay(), nullptr);
    // The same pointer means the module was neither closed nor replaced when its table went.
    EXPECT_EQ(h.find<ModuleMath>(), math) << "the module stays";
}

TEST_F(BoardWindow, UndoAndRedoKeysActOnlyWhereTheirButtonsWould) {
    EXPECT_FALSE(board()->undoFromKeys()) << "nothing to undo: the button is dimmed";
    // One line lies at 300 to 400 and the other at 500 to 600, so together they span about 300 in
    // height. Undoing the second leaves about 100, which the comparison of heights detects.
    stroke(300, 300, 500, 400);
    stroke(300, 500, 500, 600);
    Rect both = ink();
    ASSERT_TRUE(board()->undoFromKeys());
    EXPECT_LT(ink().size.height, both.size.height);
    ASSERT_TRUE(board()->redoFromKeys());
    EXPECT_EQ(ink(), both);
    EXPECT_FALSE(board()->redoFromKeys()) << "nothing left to redo";

    // Under an overlay the buttons cannot be reached.
    board()->menuActionsSettings();
    h.frames(1);
    EXPECT_FALSE(board()->undoFromKeys());
    board()->closeTopOverlay();
    h.seconds(0.5);

    // Switched off in the settings, the buttons are hidden.
    Settings::setUndoRedoEnabled(false);
    // Two strokes are still in the history and no overlay is open, so a refusal here can come only
    // from the setting.
    board()->updateFromSettings();
    EXPECT_FALSE(board()->undoFromKeys());
    EXPECT_EQ(ink(), both);
}

TEST_F(BoardWindow, ZoomKeysZoomAboutThePointerInZoomModeAndZeroGoesHome) {
    Vec2 pointer(700, 500);
    EXPECT_FALSE(board()->zoomBy(2, pointer)) << "outside zoom mode";
    EXPECT_FLOAT_EQ(board()->zoomView->getZoomScale(), 1);

    board()->menuActions->enableZoomMode(true);
    engine::Node* content = board()->boardContainer.get();
    // The spot of the board under the pointer, in the content's own coordinates. It must be the
    // same after zooming. Doubling about the corner would carry a point 700 across to 1400, so the
    // view has to shift as well as scale.
    Vec2 under = content->convertToNodeSpace(board()->convertToWorldSpace(pointer));
    ASSERT_TRUE(board()->zoomBy(2, pointer));
    EXPECT_FLOAT_EQ(board()->zoomView->getZoomScale(), 2);
    Vec2 after = content->convertToNodeSpace(board()->convertToWorldSpace(pointer));
    EXPECT_NEAR(after.x, under.x, 1e-3);
    EXPECT_NEAR(after.y, under.y, 1e-3);
    // Never past the zoom view's range.
    board()->zoomBy(10, pointer);
    EXPECT_FLOAT_EQ(board()->zoomView->getZoomScale(), 4);

    EXPECT_TRUE(board()->resetZoom());
    EXPECT_FLOAT_EQ(board()->zoomView->getZoomScale(), 1);
    EXPECT_EQ(board()->zoomView->getContentOffset(), Vec2());
    EXPECT_FALSE(board()->resetZoom()) << "already home";
}

TEST_F(BoardWindow, AResizedScreenKeepsTheDrawingWholeWithItsHistoryModuleAndOverlay) {
    stroke(200, 200, 800, 220);
    stroke(200, 600, 800, 620);
    Rect drawn = ink();
    ASSERT_GT(drawn.size.height, 0);
    board()->menuModulesSelected(MenuModules::ModuleType::MathAddition);
    ASSERT_EQ(ink(), drawn);
    // The settings stay open through all the resizes, so the overlay has to be laid out again with
    // the board.
    board()->menuActionsSettings();
    h.frames(1);

    struct Step {
        Size frame, visible;
    };
    // An 800 by 1000 frame is taller than the design shape: the height stays 768 and the width
    // becomes 800 * 768 / 1000 = 614.4. The last step returns to the first size.
    for (Step step : {Step{{1366, 700}, {1024, 525}}, Step{{800, 1000}, {614.4f, 768}},
                      Step{{1024, 768}, {1024, 768}}}) {
        resize(step.frame);
        std::string what =
            std::to_string(int(step.frame.width)) + "x" + std::to_string(int(step.frame.height));
        Size visible = h.runner().getVisibleSize();
        EXPECT_NEAR(visible.width, step.visible.width, 0.1) << what;
        EXPECT_EQ(board()->getContentSize(), visible) << what;
        // The canvas has whole pixels, so the fraction is dropped: 614.4 becomes 614.
        ASSERT_EQ(board()->canvas->getWidth(), int(visible.width)) << what;
        ASSERT_EQ(board()->canvas->getHeight(), int(visible.height)) << what;
        // Both lines are still there, shrunk to the new board, never stretched.
        Rect now = ink();
        EXPECT_GT(now.size.height, 0) << what;
        EXPECT_LE(now.size.width, visible.width) << what;
        float ratio = now.size.width / now.size.height;
        // The lines span roughly 600 by 420, a ratio near 1.43. Squeezing the width alone to 614
        // of 1024 would bring it to about 0.86, far outside the tolerance.
        EXPECT_NEAR(ratio, drawn.size.width / drawn.size.height, 0.15f) << what;
        EXPECT_NE(h.find<ModuleMath>(), nullptr) << what;
        auto* menu = h.find<SettingsMenu>();
        ASSERT_NE(menu, nullptr) << what;
        EXPECT_EQ(menu->getContentSize(), visible) << what;
    }
    // Back at its first size, the drawing is as it was: the smaller boards cost nothing.
    EXPECT_EQ(ink(), drawn);
    // The overlay has to go first, since undo is refused while one is open.
    board()->closeTopOverlay();
    h.seconds(0.5);
    // The history still steps, over the pictures from before the resizes.
    Rect whole = ink();
    ASSERT_TRUE(board()->undoFromKeys());
    EXPECT_LT(ink().size.height, whole.size.height);
    ASSERT_TRUE(board()->redoFromKeys());
    EXPECT_EQ(ink().size.height, whole.size.height);
}

TEST_F(BoardWindow, AResizedScreenKeepsTheHandwritingMarginWhereTheModelsExpectIt) {
    // Set before the module opens, so that the French ruling, which has a margin, is the one laid
    // out.
    engine::Device::setLanguageOverride("fr");
    board()->menuModulesSelected(MenuModules::ModuleType::WritingCapitals);
    // The sprite is kept for the whole test, so a resize must adjust this one rather than replace
    // it.
    engine::Sprite* ruling = board()->backgroundGridSprite;
    std::optional<float> designed = test::rulingMarginOnBoard(*ruling, *board());
    ASSERT_TRUE(designed);
    // Upright, the board is narrower than the ruling was drawn for: it is cut, not squeezed.
    for (Size frame : {Size{720, 1280}, Size{1080, 2400}, Size{2400, 1080}}) {
        resize(frame);
        // Measured in the board's coordinates and compared with the first reading: the margin
        // keeps its distance within half a point, on upright and wide screens alike, instead of
        // scaling with the width.
        std::optional<float> margin = test::rulingMarginOnBoard(*ruling, *board());
        ASSERT_TRUE(margin);
        EXPECT_NEAR(*margin, *designed, 0.5f) << frame.width << "x" << frame.height;
    }
}
