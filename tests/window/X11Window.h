// What the tests ask of a window through Xlib directly: closing it as a window manager's
// close button does (Xvfb runs none) and reading its icon. Kept apart so that Xlib's
// macros stay out of the tests.
#pragma once

#include <utility>

namespace test {

// False when the display cannot be reached.
bool askWindowToClose(unsigned long window);
// The width and height of the window's icon (_NET_WM_ICON); zeros without one.
std::pair<long, long> windowIconSize(unsigned long window);

} // namespace test
