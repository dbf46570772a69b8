// The program's entry: reads the command line and runs the window or a headless session.
#pragma once

namespace desktop {

// Exit code: 0 done, 1 the session failed or found no resources, 2 wrong command line,
// script or configuration file, 3 no display, 4 the data folder is open in another
// Tabrio.
int runTabrio(int argc, char** argv);

} // namespace desktop
