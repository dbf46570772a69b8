// What the board's tools do: a chalk or the sponge (dry or wet) becomes the canvas's
// tool, zoom mode hands touches to the zoom view, and a long touch opens a chalk's
// settings; every fifth pick in a row hints at that long touch.
#include "BoardFixture.h"
#include "canvas/WetDrawingCanvas.h"
#include "host/HostActivity.h"
#include "host/RecordingHost.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"
#include "tools/SettingsChalkMenu.h"

#include <gtest/gtest.h>

using engine::Vec2;

namespace {

// Drives the board's handlers directly or through simulated touches, then reads back the state of
// the canvas, trays and zoom view. The harness is built with the fixture and the recorder is
// installed afterwards in SetUp, so host calls made while the board is being created are not
// counted. TearDown takes the recorder out before the harness is destroyed. Every test gets a new
// board and starts with an empty record.
class BoardToolHandlers : public ::testing::Test {
protected:
    void SetUp() override { host::HostActivity::setBackend(recorder); }
    void TearDown() override { host::HostActivity::setBackend(nullptr); }

    TabrioLayer* board() { return test::boardOf(h); }
    // Calls the handler the tray would call, without touching the tray, so picking the same colour
    // again still counts as a new pick.
    void pickChalk() { board()->menuChalkColorSelected({200, 30, 30}); }

    std::shared_ptr<host::RecordingHost> recorder = std::make_shared<host::RecordingHost>();
    test::AppHarness h{test::boardOptions()};
};

} // namespace

// The count starts again after a hint. Nine picks give one toast, at the fifth, and leave four
// counted; the tenth makes five again and brings the second toast.
TEST_F(BoardToolHandlers, TheFifthChalkPickShowsTheHintOnce) {
    for (int i = 0; i < 9; ++i) {
        pickChalk();
    }
    // This must stop the test on failure, because the next check takes the last recorded call and
    // an empty record has none.
    ASSERT_EQ(recorder->count("fromCPPToast"), 1u);
    EXPECT_EQ(std::get<std::string>(recorder->calls().back().args[0]),
              LanguageManager::getInstance().getStringForKey("chalk_toast"));
    pickChalk();
    EXPECT_EQ(recorder->count("fromCPPToast"), 2u);
}

TEST_F(BoardToolHandlers, ChalkAndSpongeSwitchTheCanvasMode) {
    board()->menuEraserSelected();
    EXPECT_TRUE(board()->canvas->isEraseMode());
    // The tray reports -1 when no chalk is chosen, so taking the sponge has to clear the tray as
    // well as change the canvas mode.
    EXPECT_EQ(board()->menuChalks->getSelectedColorIndex(), -1);
    pickChalk();
    EXPECT_FALSE(board()->canvas->isEraseMode());
    // The pick carries three colour components; the canvas holds them with full opacity, 255.
    EXPECT_EQ(board()->canvas->getChalkColor(), (engine::Color4B{200, 30, 30, 255}));
    EXPECT_FALSE(board()->menuEraser->isSelected());
}

TEST_F(BoardToolHandlers, ZoomModeHandsTouchesToTheZoomViewAndAPickEndsIt) {
    board()->menuActions->enableZoomMode(true);
    EXPECT_TRUE(board()->zoomView->isTouchEnabled());
    EXPECT_FALSE(board()->canvas->isEnabled());
    EXPECT_FALSE(board()->menuChalks->isEnabled());
    EXPECT_FALSE(board()->menuEraser->isEnabled());

    // The scale is set before the sponge is picked, so 37.5 is the eraser width the canvas gets
    // with the view at 2.
    board()->zoomView->setZoomScale(2);
    board()->menuEraserSelected();
    EXPECT_FALSE(board()->menuActions->isZoomMode());
    EXPECT_FALSE(board()->zoomView->isTouchEnabled());
    EXPECT_TRUE(board()->canvas->isEnabled());
    EXPECT_TRUE(board()->menuChalks->isEnabled());
    EXPECT_FLOAT_EQ(board()->canvas->getEraserStrokeWidth(), 37.5f);
}

// The sponge is in hand throughout, which is when the wet canvas would otherwise be on. Both calls
// below set the board up again and must still respect zoom mode.
TEST_F(BoardToolHandlers, TheWetCanvasStaysOffInZoomModeWhateverReappliesTheSettings) {
    Settings::setWetSpongeEnabled(true);
    board()->updateFromSettings();
    board()->menuEraserSelected();
    board()->menuActions->enableZoomMode(true);
    DrawingCanvas* wet = board()->wetCanvas->getInnerCanvas();
    ASSERT_FALSE(wet->isEnabled());

    board()->updateFromSettings();
    EXPECT_FALSE(wet->isEnabled()) << "a changed setting";
    board()->menuModulesSelected(MenuModules::ModuleType::WritingNumbers);
    EXPECT_FALSE(wet->isEnabled()) << "a module opened";
    // A pan leaves no wet smear.
    size_t traces = board()->wetCanvas->getChildrenCount();
    h.down(0, 300, 400);
    h.move(0, 400, 420);
    h.move(0, 500, 440);
    h.up(0, 500, 440);
    EXPECT_EQ(board()->wetCanvas->getChildrenCount(), traces);

    // The sponge was never put down, so leaving zoom mode is enough to bring the wet canvas back
    // without another pick.
    board()->menuActions->enableZoomMode(false);
    EXPECT_TRUE(wet->isEnabled());
}

TEST_F(BoardToolHandlers, WetCanvasIsMadeOnceAndOnlyDisabledWhenSwitchedOff) {
    // Relies on the wet sponge being off on a new board: the canvas pointer stays null until the
    // settings are applied with it on.
    EXPECT_EQ(board()->wetCanvas, nullptr);
    Settings::setWetSpongeEnabled(true);
    board()->updateFromSettings();
    WetDrawingCanvas* wet = board()->wetCanvas;
    ASSERT_NE(wet, nullptr);
    EXPECT_EQ(wet->getParent(), board()->boardContainer.get());
    EXPECT_EQ(wet->getLocalZOrder(), 2);
    EXPECT_FALSE(wet->getInnerCanvas()->isEnabled()) << "enabled only with the sponge";
    board()->menuEraserSelected();
    EXPECT_TRUE(wet->getInnerCanvas()->isEnabled());
    // The wet canvas must refuse touches in the same zones as the main one, or a touch on a tool
    // would wipe there.
    EXPECT_EQ(wet->getInnerCanvas()->getDisabledTouches(), board()->canvas->getDisabledTouches());

    Settings::setWetSpongeEnabled(false);
    board()->updateFromSettings();
    // The same node stays under the same parent after the switch-off, so pointers to it remain
    // usable; what changes is that its inner canvas is disabled.
    EXPECT_EQ(board()->wetCanvas, wet);
    EXPECT_EQ(wet->getParent(), board()->boardContainer.get());
    EXPECT_FALSE(wet->getInnerCanvas()->isEnabled());
}

TEST_F(BoardToolHandlers, SpongeButtonHidesWhileTheMovingSpongeWipes) {
    board()->menuEraserSelected();
    h.down(0, 300, 400);
    EXPECT_FALSE(board()->menuEraser->isVisible());
    h.up(0, 300, 400);
    EXPECT_TRUE(board()->menuEraser->isVisible());

    // updateFromSettings is not called here: the setting must take effect from the next touch.
    Settings::setSpongeMovingEnabled(false);
    h.down(0, 300, 400);
    EXPECT_TRUE(board()->menuEraser->isVisible());
    h.up(0, 300, 400);
}

// The three picks before the long touch and the four after it make seven, yet no hint may appear,
// because the long touch sets the count back to zero. Applying the settings must not count as a
// pick either, or the four would become five.
TEST_F(BoardToolHandlers, LongTouchOpensTheChalkSettingsAndClosingAppliesThem) {
    for (int i = 0; i < 3; ++i) {
        pickChalk();
    }
    board()->menuChalkColorNeedToChange(0);
    auto menus = h.findAll<SettingsChalkMenu>();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->getLocalZOrder(), 10);
    EXPECT_EQ(board()->chalkSelectionCount, 0);

    // The menu's controls are not used. The values are written straight to the settings, and
    // settingsChalkChanged stands for the closing of the menu. The colour differs from the one
    // pickChalk uses, so a canvas left unchanged would fail.
    Settings::chalkSetColor({10, 200, 30}, 0);
    Settings::chalkSetStrokeWidth(9);
    Settings::chalkSetAngle(45);
    board()->menuChalks->enable(0);
    board()->settingsChalkChanged();
    EXPECT_EQ(board()->canvas->getChalkColor(), (engine::Color4B{10, 200, 30, 255}));
    EXPECT_FLOAT_EQ(board()->canvas->getStrokeWidth(), 9);
    EXPECT_FLOAT_EQ(board()->canvas->getAngle(), 45);
    for (int i = 0; i < 4; ++i) {
        pickChalk();
    }
    EXPECT_EQ(recorder->count("fromCPPToast"), 0u) << "the hint comes five picks later";
}

TEST(BoardWetSponge, TheTraceLiesWhereTheSpongeWipedAtEveryScreenSize) {
    // Frames that choose each image set, the large one at twice the design density.
    for (engine::Size frame : {engine::Size(2560, 1600), engine::Size(1024, 768),
                               engine::Size(480, 320), engine::Size(2048, 1536)}) {
        test::AppHarness h{test::boardOptions(frame)};
        TabrioLayer* board = test::boardOf(h);
        Settings::setWetSpongeEnabled(true);
        board->updateFromSettings();
        board->menuEraserSelected();
        Vec2 from(150, 300), to(350, 320);
        h.down(0, from.x, from.y);
        // The sponge passes through the midpoint, (250, 310), before reaching the end, so the wipe
        // has two segments.
        h.move(0, (from.x + to.x) / 2, (from.y + to.y) / 2);
        h.move(0, to.x, to.y);
        h.up(0, to.x, to.y);
        const auto& children = board->wetCanvas->getChildren();
        ASSERT_EQ(children.size(), 2u) << frame.width;
        engine::Node* trace = children.back().get();
        // Maps a node's whole content box through its world transform, so the scales and offsets
        // of its parents are included and boxes from different parents can be compared.
        auto onScreen = [](const engine::Node* n) {
            return n->getNodeToWorldTransform().applyToRect(
                engine::Rect({0, 0}, n->getContentSize()));
        };
        // The trace keeps only the wiped part of the board, at the canvas's scale: it lies
        // inside the canvas on screen, over the path the sponge took.
        engine::Rect shown = onScreen(trace);
        engine::Rect canvas = onScreen(board->canvas->getSprite());
        // How much larger the canvas appears on screen than its own size. At a scale of 2, the
        // touch at (150, 300) lies 300 across and 600 up from the canvas's corner on screen, which
        // is how the path points are placed at the end.
        float scale = canvas.size.width / board->canvas->getSprite()->getContentSize().width;
        EXPECT_FLOAT_EQ(shown.size.width, trace->getContentSize().width * scale) << frame.width;
        EXPECT_GE(shown.minX(), canvas.minX()) << frame.width;
        EXPECT_LE(shown.maxX(), canvas.maxX()) << frame.width;
        EXPECT_GE(shown.minY(), canvas.minY()) << frame.width;
        EXPECT_LE(shown.maxY(), canvas.maxY()) << frame.width;
        for (Vec2 p : {from, to}) {
            EXPECT_TRUE(shown.containsPoint(canvas.origin + p * scale)) << frame.width;
        }
    }
}
