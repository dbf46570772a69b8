/*
 * Draws on a headless board through touch events, then takes the graphics context away or presses
 * menu actions, and compares pixels, undo state and configuration with what was recorded before.
 * The usual path is a stroke, a reference picture from newImage, a call to loseGraphicsContext,
 * and a second picture. Settings go in through static setters, and several tests follow them with
 * updateFromSettings so that the board takes them up.
 */
#include "BoardFixture.h"
#include "canvas/DrawingCanvas.h"
#include "canvas/WetDrawingCanvas.h"
#include "engine/render/Image.h"
#include "host/HostActivity.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsSaveMenu.h"
#include "support/PixelCompare.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

class BoardCanvas : public ::testing::Test {
protected:
    // Moves touch 0 to the end point in eight equal steps, with a frame after each. From x 100 to
    // 400 the moves land at 137.5, 175 and so on up to 400; the division is done in float, so the
    // early steps do not collapse to zero.
    void stroke(float x0, float y0, float x1, float y1) {
        h.down(0, x0, y0);
        for (int i = 1; i <= 8; ++i) {
            h.move(0, x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
            h.frames(1);
        }
        h.up(0, x1, y1);
        h.frames(1);
    }
    TabrioLayer* board() { return test::boardOf(h); }
    // The focus report as the host delivers it on the main thread.
    void focus(bool on) {
        host::HostActivity::windowFocusChanged(on);
        h.frames(1);
    }

    // The test framework builds a new fixture object for each test, so each one boots its own
    // board.
    test::AppHarness h{test::boardOptions()};
};

} // namespace

// A new graphics context may come with no focus report at all, or after it (a phone's
// new surface): the drawing is back at once, so that neither the next stroke nor a save
// works on the emptied canvas.
TEST_F(BoardCanvas, ALostSurfaceIsRepairedInPlaceAtOnceWhateverTheFocusDoes) {
    // Held, so that a replacement could not take the same address.
    engine::Ptr<DrawingCanvas> canvas(board()->canvas);
    stroke(100, 300, 400, 300);
    const auto picture = canvas->newImage();
    // Without ink the comparisons below would hold between two empty pictures and prove nothing.
    ASSERT_GT(test::inkPixels(*picture), 0);
    struct Case {
        const char* focus;
        std::function<void()> before, after;
    } cases[] = {
        {"none", [] {}, [] {}},
        {"true before", [&] { focus(true); }, [] {}},
        {"true after", [] {}, [&] { focus(true); }},
        {"false, then true", [&] { focus(false); }, [&] { focus(true); }},
    };
    // The cases share one board, so each loss strikes a canvas that was already repaired in the
    // case before, and all are held against the same first picture.
    for (const Case& c : cases) {
        c.before();
        h.runner().loseGraphicsContext();
        // No frame has run since the loss and no later focus report has arrived, so the repair
        // must have happened within loseGraphicsContext.
        EXPECT_FALSE(canvas->needToReset()) << c.focus;
        EXPECT_TRUE(test::samePixels(*canvas->newImage(), *picture)) << c.focus;
        c.after();
        // Compared again because a focus report that comes late must not trigger a second reset
        // that empties the repaired canvas.
        EXPECT_TRUE(test::samePixels(*canvas->newImage(), *picture)) << c.focus;
        EXPECT_EQ(board()->canvas, canvas.get())
            << "repaired in place, so overlays holding it stay valid";
    }

    // The next stroke lands on the drawing, and the drawing kept for the next start
    // still holds the first one.
    h.runner().loseGraphicsContext();
    stroke(100, 500, 400, 500);
    const engine::Image* kept = board()->autosave->getDrawing();
    ASSERT_TRUE(kept);
    int lost = 0;
    // Looks at the fourth byte of each four-byte pixel, its alpha. A pixel counts as lost only if
    // it had ink in the first picture and has none now, so the ink added by the second stroke does
    // not matter. The bound comes from the first picture, so both images must have the same size.
    for (size_t i = 3; i < picture->getDataSize(); i += 4) {
        lost += picture->getData()[i] > 0 && kept->getData()[i] == 0;
    }
    EXPECT_EQ(lost, 0) << "pixels of the first stroke gone from the kept drawing";
}

// With undo off (the default) no snapshot holds the drawing; the copy kept at each
// stroke end does.
TEST_F(BoardCanvas, ALostSurfaceComesBackWithTheLatestDrawingWhateverTheUndoSetting) {
    for (bool undo : {false, true}) {
        Settings::setUndoRedoEnabled(undo);
        // The flag shifts the line: y is 300 in the first round and 400 in the second, whose
        // picture therefore holds both strokes.
        stroke(100, 300 + 100 * undo, 400, 300 + 100 * undo);
        auto picture = board()->canvas->newImage();
        ASSERT_GT(test::inkPixels(*picture), 0);
        // The history is recorded too, since a repair must neither add an undo step nor drop one.
        int index = board()->canvas->getHistoryIndex();
        auto history = board()->canvas->getHistoryList();

        focus(true);
        h.runner().loseGraphicsContext();
        focus(false);
        focus(true);

        EXPECT_TRUE(test::samePixels(*board()->canvas->newImage(), *picture)) << "undo " << undo;
        EXPECT_EQ(board()->canvas->getHistoryIndex(), index);
        EXPECT_EQ(board()->canvas->getHistoryList(), history);
    }
}

TEST_F(BoardCanvas, TheRepairedCanvasKeepsEverythingItWasConfiguredWith) {
    TabrioLayer* b = board();
    ASSERT_TRUE(b->menuChalks && b->menuActions && b->zoomView);
    b->menuChalks->enable(2);
    b->menuChalkColorSelected(b->menuChalks->getSelectedColor());
    Settings::chalkSetStrokeWidth(11);
    Settings::chalkSetAngle(30);
    b->settingsChalkChanged();
    DrawingCanvas* canvas = b->canvas;
    // These three are set on the canvas directly rather than through Settings, so reading the
    // settings again would not be enough to bring them back.
    canvas->setColorAlpha(200);
    canvas->setStrokeUseLightBrush(false);
    canvas->setEraserUseLightBrush(true);
    Settings::setWetSpongeEnabled(true);
    b->updateFromSettings();
    b->menuEraserSelected();
    // A board zoomed to 2× gives the sponge half its width, then zoom mode stays on.
    b->menuActionsZoom(true);
    b->zoomView->setZoomScale(2);
    b->menuActionsZoom(false);
    b->menuActionsZoom(true);

    // The defaulted comparison goes through all fields, floats exactly and the cursor by address,
    // so the same eraser sprite must still be in use. The lambda below fills the fields by
    // position and has to follow their order.
    struct Configuration {
        engine::Color4B color;
        float width, sponge, angle;
        bool light, eraserLight, erase, enabled;
        std::vector<engine::Rect> zones;
        engine::Sprite* cursor;
        bool operator==(const Configuration&) const = default;
    };
    auto configuration = [](const DrawingCanvas& c) {
        return Configuration{c.getChalkColor(),
                             c.getStrokeWidth(),
                             c.getEraserStrokeWidth(),
                             c.getAngle(),
                             c.getStrokeUseLightBrush(),
                             c.getEraserUseLightBrush(),
                             c.isEraseMode(),
                             c.isEnabled(),
                             c.getDisabledTouches(),
                             c.getEraserSprite()};
    };
    Configuration before = configuration(*canvas);
    // These checks prove that the setup took hold; otherwise the comparison after the loss could
    // pass on an unconfigured canvas.
    ASSERT_NE(before.color.g, 255) << "a coloured stick, not the white one";
    ASSERT_FLOAT_EQ(before.sponge, Settings::chalkGetEraserStrokeWidth() / 2);
    ASSERT_FALSE(before.enabled);
    ASSERT_FALSE(before.zones.empty());

    focus(true);
    h.runner().loseGraphicsContext();
    focus(false);
    focus(true);

    ASSERT_FALSE(b->canvas->needToReset());
    EXPECT_TRUE(configuration(*b->canvas) == before);
    ASSERT_TRUE(b->wetCanvas);
    EXPECT_FLOAT_EQ(b->wetCanvas->getInnerCanvas()->getStrokeWidth(), before.sponge)
        << "the wet trace keeps the zoomed sponge's width";
}

TEST_F(BoardCanvas, TheUndoButtonsShowWhatTheCanvasCanDo) {
    TabrioLayer* b = board();
    engine::Button* undo = b->menuActions->getItem(MenuActions::Item::Undo);
    Settings::setUndoRedoEnabled(true);
    b->updateFromSettings();
    stroke(100, 300, 400, 300);
    ASSERT_TRUE(undo->isEnabled());
    // A parent turns undo off, the child draws, the parent turns it back on.
    Settings::setUndoRedoEnabled(false);
    b->updateFromSettings();
    // Drawn while undo is off, so the earlier history no longer leads up to what is on the board.
    // Once undo is back on, neither the canvas nor the button may offer a step.
    stroke(100, 400, 400, 400);
    Settings::setUndoRedoEnabled(true);
    b->updateFromSettings();
    EXPECT_FALSE(b->canvas->canUndo());
    EXPECT_FALSE(undo->isEnabled()) << "the undo button offers what the canvas cannot do";
}

TEST_F(BoardCanvas, UndoRightAfterTheBinShowsThePictureBeforeIt) {
    Settings::setUndoRedoEnabled(true);
    stroke(100, 300, 400, 300);
    stroke(100, 400, 400, 500);
    // Two strokes tell the right undo from one that goes too far: a step beyond the bin would show
    // only the first line.
    auto drawn = board()->canvas->newImage();
    board()->menuActionsClear();
    EXPECT_EQ(test::inkPixels(*board()->canvas->newImage()), 0);
    board()->menuActionsUndo();
    EXPECT_TRUE(test::samePixels(*board()->canvas->newImage(), *drawn));
    EXPECT_TRUE(board()->menuActions->getItem(MenuActions::Item::Redo)->isEnabled());
}

TEST_F(BoardCanvas, ALostSurfaceUnderAnOpenOverlayIsRepairedAndTheOverlayKeepsALiveCanvas) {
    Settings::setUndoRedoEnabled(true);
    struct Case {
        const char* overlay;
        std::function<void()> open;
        // The expected number of save menus, checked before the loop over them, which would pass
        // silently if none were found.
        size_t saveMenus;
    } cases[] = {
        {"chalk settings", [&] { board()->menuChalkColorNeedToChange(1); }, 0},
        {"save menu", [&] { board()->afterParent(TabrioLayer::ACTION_SAVE); }, 1},
    };
    for (const Case& c : cases) {
        stroke(100, 300, 400, 300);
        // Taken after the stroke and before the overlay opens, so the comparison does not depend
        // on how much ink an overlay left open by the previous case let through.
        auto picture = board()->canvas->newImage();
        c.open();
        h.frames(30);
        focus(true);
        h.runner().loseGraphicsContext();
        focus(false);
        focus(true);
        EXPECT_TRUE(test::samePixels(*board()->canvas->newImage(), *picture)) << c.overlay;
        auto menus = h.findAll<SettingsSaveMenu>();
        EXPECT_EQ(menus.size(), c.saveMenus) << c.overlay;
        for (auto* menu : menus) {
            EXPECT_EQ(menu->getCanvas(), board()->canvas) << c.overlay;
        }
    }
}
