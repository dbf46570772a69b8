// Asks a window to close as a window manager's close button does (Xvfb runs none), kept
// apart so that Xlib's macros stay out of the tests.
#pragma once

namespace test {

// False when the display cannot be reached.
bool askWindowToClose(unsigned long window);

} // namespace test
