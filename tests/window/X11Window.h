// What the tests ask of a window through Xlib directly: closing it as a window manager's
// close button does (Xvfb runs none), reading its icon and what it shows. Kept apart so
// that Xlib's macros stay out of the tests.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace test {

// False when the display cannot be reached.
bool askWindowToClose(unsigned long window);
// The width and height of the window's icon (_NET_WM_ICON); zeros without one.
std::pair<long, long> windowIconSize(unsigned long window);

// What the window shows on the screen, as the X server holds it.
struct WindowPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // top row first, three bytes a pixel
};
// Empty when the display cannot be reached or the window cannot be read.
WindowPixels windowPixels(unsigned long window);
// Covers the window with a white one of its size and takes that away again, as a window
// passing over it would: what it showed is gone until it shows it again. False when
// the display cannot be reached.
bool coverAndUncover(unsigned long window);

} // namespace test
