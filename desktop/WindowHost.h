// The window host: an SDL2 window showing the frame (SdlWindow), mouse and touch input
// as fingers, focus and minimising as the app's host reports, and a loop that sleeps
// while nothing changes and draws input as soon as it comes.
#pragma once

#include "desktop/CommandLine.h"

namespace desktop {

class WindowHost {
public:
    // Exit code when no window can be opened (no display): callers may run headless.
    static constexpr int NO_DISPLAY = 3;

    // Runs until the window is closed (in the kiosk: past the parental gate) or
    // SIGINT/SIGTERM arrives. SIGUSR1 writes the
    // --screenshot and --dump-scene files at once, without closing.
    static int run(const Options& options);
};

} // namespace desktop
