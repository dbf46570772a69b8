// The program's entry: reads the command line and runs the window or a headless session.
#pragma once

namespace desktop {

// Exit code: 0 done, 1 the session failed, 2 wrong command line or script, 3 no display.
int runTabrio(int argc, char** argv);

} // namespace desktop
