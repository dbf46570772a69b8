// Headless scripted sessions: launch, one frame, then each step followed by one frame
// of exactly 1/60 s on the simulated clock, then the final screenshot and scene dump.
#pragma once

#include "desktop/CommandLine.h"
#include "desktop/Script.h"

namespace desktop {

class HeadlessRunner {
public:
    static constexpr float FRAME_SECONDS = 1.0f / 60;

    // Loads the options' script and runs it. Exit code: 0 done, 1 the session failed
    // (something could not be written), 2 the script is wrong (nothing was run).
    static int run(const Options& options);
    static int run(const Options& options, const Script& script);
    // Frames a wait of that many seconds takes (rounded up).
    static int framesFor(double seconds);
};

} // namespace desktop
