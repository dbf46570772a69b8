// The window's keys and wheel: what each stands for, and doing it on the running board as
// the matching touch would. Quitting is not among them: that stays with whoever started
// the app (the window manager's close, or the parent's kiosk setup).
#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>

namespace desktop {

enum class KeyCommand {
    None,
    // Escape: the topmost overlay closes, else fullscreen ends.
    Back,
    Undo,
    Redo,
    ZoomIn,
    ZoomOut,
    // Back to 1:1.
    ZoomReset,
    ToggleFullscreen,
};

// An SDL key code and modifier state; repeats of a held key count like presses.
KeyCommand keyCommandFor(int32_t key, uint16_t modifiers);
// A wheel turned `clicks` notches (positive away from the user): zooms with Ctrl held.
KeyCommand wheelCommandFor(int clicks, uint16_t modifiers);

class KeyCommands {
public:
    // One notch of the wheel or one press of Ctrl and plus or minus.
    static constexpr float ZOOM_STEP = 1.25f;

    // Acts on the running board; `pointer` is where the mouse is, in board-screen points.
    // False when there was nothing to do (no board, no overlay to close, undo dimmed,
    // zoom mode off). Fullscreen is the window's own business and is never done here.
    static bool run(KeyCommand command, engine::Vec2 pointer);
};

} // namespace desktop
