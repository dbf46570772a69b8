/*
 * Sends the window a WM_DELETE_WINDOW message over a display connection opened for that one call.
 */
#include "CloseRequest.h"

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
    // Closing the connection also flushes the queued event, so no XFlush is needed.
    XCloseDisplay(display);
    return true;
}

} // namespace test
