// The window's keys and wheel: which command each stands for, and that the commands
// reach the running board.
#include "desktop/KeyCommands.h"

#include "app/BoardApp.h"
#include "app/TabrioLayer.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsMenu.h"
#include "support/AppHarness.h"

#include <SDL.h>
#include <gtest/gtest.h>

using desktop::KeyCommand;
using desktop::KeyCommands;

namespace {

TEST(KeyCommands, EachKeyStandsForItsCommand) {
    struct Case {
        SDL_Keycode key;
        Uint16 mods;
        KeyCommand command;
    };
    // Either Ctrl key counts. The equals key is listed with Shift because that is how many
    // keyboards type a plus, and Alt held along with Ctrl cancels the command.
    const Case cases[] = {
        {SDLK_ESCAPE, KMOD_NONE, KeyCommand::Back},
        {SDLK_F11, KMOD_NONE, KeyCommand::ToggleFullscreen},
        {SDLK_z, KMOD_LCTRL, KeyCommand::Undo},
        {SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, KeyCommand::Redo},
        {SDLK_y, KMOD_LCTRL, KeyCommand::Redo},
        {SDLK_EQUALS, KMOD_LCTRL | KMOD_LSHIFT, KeyCommand::ZoomIn},
        {SDLK_PLUS, KMOD_LCTRL, KeyCommand::ZoomIn},
        {SDLK_KP_PLUS, KMOD_LCTRL, KeyCommand::ZoomIn},
        {SDLK_MINUS, KMOD_LCTRL, KeyCommand::ZoomOut},
        {SDLK_KP_MINUS, KMOD_RCTRL, KeyCommand::ZoomOut},
        {SDLK_0, KMOD_LCTRL, KeyCommand::ZoomReset},
        {SDLK_KP_0, KMOD_LCTRL, KeyCommand::ZoomReset},
        // Without Ctrl, letters and digits are nobody's; nor is there a key to quit.
        {SDLK_z, KMOD_NONE, KeyCommand::None},
        {SDLK_0, KMOD_NONE, KeyCommand::None},
        {SDLK_q, KMOD_LCTRL, KeyCommand::None},
        {SDLK_F4, KMOD_LALT, KeyCommand::None},
        {SDLK_z, KMOD_LCTRL | KMOD_LALT, KeyCommand::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktop::keyCommandFor(c.key, c.mods), c.command)
            << SDL_GetKeyName(c.key) << " with modifiers " << c.mods;
    }
    EXPECT_EQ(desktop::wheelCommandFor(1, KMOD_LCTRL), KeyCommand::ZoomIn);
    // Only the direction of the wheel decides: two notches at once still give a single ZoomOut.
    EXPECT_EQ(desktop::wheelCommandFor(-2, KMOD_RCTRL), KeyCommand::ZoomOut);
    EXPECT_EQ(desktop::wheelCommandFor(1, KMOD_NONE), KeyCommand::None);
}

TEST(KeyCommands, CommandsReachTheRunningBoard) {
    test::HarnessOptions options;
    options.makeApplication = [] { return std::make_unique<BoardApp>(); };
    test::AppHarness app(options);
    auto* board = app.find<TabrioLayer>();
    ASSERT_NE(board, nullptr);
    engine::Vec2 pointer(512, 384);

    // The result tells whether the command had any effect; with nothing open, Back has nothing to
    // close.
    EXPECT_FALSE(KeyCommands::run(KeyCommand::Back, pointer)) << "no overlay to close";
    board->menuActionsSettings();
    // One frame lets the menu opened above settle in before Back is sent.
    app.frames(1);
    EXPECT_TRUE(KeyCommands::run(KeyCommand::Back, pointer));
    // Back has been accepted already, but the menu is given half a second to close before the test
    // looks for it.
    app.seconds(0.5);
    EXPECT_EQ(app.find<SettingsMenu>(), nullptr);

    // The same command is refused here and accepted once zoom mode is on, so the mode alone makes
    // the difference.
    EXPECT_FALSE(KeyCommands::run(KeyCommand::ZoomIn, pointer)) << "zoom mode is off";
    board->menuActions->enableZoomMode(true);
    EXPECT_TRUE(KeyCommands::run(KeyCommand::ZoomIn, pointer));
    // One step in from a scale of 1 gives exactly ZOOM_STEP, and one step out must undo it and
    // return to 1.
    EXPECT_FLOAT_EQ(board->zoomView->getZoomScale(), KeyCommands::ZOOM_STEP);
    EXPECT_TRUE(KeyCommands::run(KeyCommand::ZoomOut, pointer));
    EXPECT_FLOAT_EQ(board->zoomView->getZoomScale(), 1);
    EXPECT_FALSE(KeyCommands::run(KeyCommand::Undo, pointer)) << "undo is off";
    // Fullscreen concerns the window and not the board, so run() leaves it alone and answers
    // false.
    EXPECT_FALSE(KeyCommands::run(KeyCommand::ToggleFullscreen, pointer)) << "the window's";
}

} // namespace
