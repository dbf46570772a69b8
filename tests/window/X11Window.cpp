/*
 * Opens a fresh display connection for each request and closes it before returning, so calls share
 * no X state and need only the window's id. One function posts a close request to the window; the
 * other reads the first two values of its icon property.
 */
#include "X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace test {

bool askWindowToClose(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    // Closing the connection also flushes the queued event to the server, so no XFlush is needed
    // before it.
    XCloseDisplay(display);
    return true;
}

std::pair<long, long> windowIconSize(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return {0, 0};
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::pair<long, long> size{0, 0};
    // The property starts with the icon's width and height, then its pixels.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 2,
                           False, XA_CARDINAL, &type, &format, &items, &left, &data) == Success &&
        data && format == 32 && items == 2) {
        // Xlib returns format 32 items as an array of long, even where long has 64 bits.
        const long* values = reinterpret_cast<const long*>(data);
        size = {values[0], values[1]};
    }
    if (data) {
        XFree(data);
    }
    XCloseDisplay(display);
    return size;
}

} // namespace test
