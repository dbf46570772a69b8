/*
 * Each function opens its own connection to the X server, does one job on a window given by its
 * id, and closes the connection before returning. No state is shared, so the calls can come in any
 * order. A failed connection is reported through the return value: false, a zero pair or an empty
 * WindowPixels.
 */
#include "X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
    // With NoEventMask the event goes to the client that created the window, whatever events it
    // selected. The true returned below means the request was issued, not that the window has
    // closed.
    XSendEvent(display, window, False, NoEventMask, &e);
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
        // Xlib hands back format 32 items as C longs, even where a long is 64 bits, so reading
        // them as uint32_t would give a wrong height there.
        const long* values = reinterpret_cast<const long*>(data);
        size = {values[0], values[1]};
    }
    // Also reached when the property had another format or length, since Xlib may have allocated
    // data then too.
    if (data) {
        XFree(data);
    }
    XCloseDisplay(display);
    return size;
}

WindowPixels windowPixels(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return {};
    }
    WindowPixels pixels;
    XWindowAttributes attributes;
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, window, &attributes)) {
        image = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                          unsigned(attributes.height), AllPlanes, ZPixmap);
    }
    if (image) {
        pixels.width = image->width;
        pixels.height = image->height;
        pixels.rgb.reserve(size_t(image->width) * image->height * 3);
        // Shifts the masked bits down to bit 0: with mask 0xff00, pixel 0x123456 gives 0x3400,
        // shifted by 8 to 0x34. The mask must not be zero, as __builtin_ctzl is undefined for it.
        auto channel = [](unsigned long pixel, unsigned long mask) {
            int shift = __builtin_ctzl(mask);
            return uint8_t((pixel & mask) >> shift);
        };
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                unsigned long p = XGetPixel(image, x, y);
                pixels.rgb.push_back(channel(p, image->red_mask));
                pixels.rgb.push_back(channel(p, image->green_mask));
                pixels.rgb.push_back(channel(p, image->blue_mask));
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

bool coverAndUncover(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = 0;
    // The window's own origin is translated to root coordinates because the cover is created as a
    // child of the root.
    bool found = XGetWindowAttributes(display, window, &attributes) &&
                 XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    if (found) {
        XSetWindowAttributes cover{};
        cover.background_pixel = WhitePixel(display, DefaultScreen(display));
        // Above the window, whatever the window manager would say.
        cover.override_redirect = True;
        Window over = XCreateWindow(display, attributes.root, x, y, unsigned(attributes.width),
                                    unsigned(attributes.height), 0, CopyFromParent, InputOutput,
                                    CopyFromParent, CWBackPixel | CWOverrideRedirect, &cover);
        XMapRaised(display, over);
        // Waits until the server has handled the mapping before the cover is destroyed; the second
        // sync does the same for the removal, so it is done when the function returns.
        XSync(display, False);
        XDestroyWindow(display, over);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return found;
}

} // namespace test
