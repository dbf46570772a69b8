/*
 * Turns SDL key presses and wheel notches into commands, and carries a command out on the running
 * board. The two translators depend on nothing but their arguments and touch no board; a caller
 * passes their result to run, whose answer tells whether anything was done. A None command may be
 * passed on too and yields false.
 */
#include "desktop/KeyCommands.h"

#include "app/BoardApp.h"
#include "app/TabrioLayer.h"

#include <SDL.h>

namespace desktop {

KeyCommand keyCommandFor(int32_t key, uint16_t modifiers) {
    bool ctrl = (modifiers & KMOD_CTRL) != 0;
    bool shift = (modifiers & KMOD_SHIFT) != 0;
    // Either an Alt or a GUI key rules a command out before Ctrl is looked at, so Ctrl+Alt+Z is
    // not an undo.
    bool alt = (modifiers & (KMOD_ALT | KMOD_GUI)) != 0;
    if (alt) {
        return KeyCommand::None;
    }
    if (!ctrl) {
        switch (key) {
        case SDLK_ESCAPE:
            return shift ? KeyCommand::None : KeyCommand::Back;
        case SDLK_F11:
            return shift ? KeyCommand::None : KeyCommand::ToggleFullscreen;
        default:
            return KeyCommand::None;
        }
    }
    switch (key) {
    case SDLK_z:
        return shift ? KeyCommand::Redo : KeyCommand::Undo;
    case SDLK_y:
        return shift ? KeyCommand::None : KeyCommand::Redo;
    // Plus is Shift and equals on many layouts; equals alone counts too.
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        return KeyCommand::ZoomIn;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return KeyCommand::ZoomOut;
    case SDLK_0:
    case SDLK_KP_0:
        return KeyCommand::ZoomReset;
    default:
        return KeyCommand::None;
    }
}

// Only the sign of clicks counts, not its size: 3 notches in one call give a single ZoomIn, hence
// one zoom step.
KeyCommand wheelCommandFor(int clicks, uint16_t modifiers) {
    if ((modifiers & KMOD_CTRL) == 0 || clicks == 0) {
        return KeyCommand::None;
    }
    return clicks > 0 ? KeyCommand::ZoomIn : KeyCommand::ZoomOut;
}

bool KeyCommands::run(KeyCommand command, engine::Vec2 pointer) {
    TabrioLayer* board = BoardApp::runningBoard();
    if (!board) {
        return false;
    }
    switch (command) {
    case KeyCommand::Back:
        return board->closeTopOverlay();
    case KeyCommand::Undo:
        return board->undoFromKeys();
    case KeyCommand::Redo:
        return board->redoFromKeys();
    case KeyCommand::ZoomIn:
        return board->zoomBy(ZOOM_STEP, pointer);
    case KeyCommand::ZoomOut:
        // The inverse factor, 1 / 1.25 = 0.8, so one step in and one step out multiply to 1.
        return board->zoomBy(1 / ZOOM_STEP, pointer);
    case KeyCommand::ZoomReset:
        return board->resetZoom();
    case KeyCommand::ToggleFullscreen:
    case KeyCommand::None:
        break;
    }
    return false;
}

} // namespace desktop
