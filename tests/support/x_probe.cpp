/*
 * Gives tests a polling helper and an X client of their own, with one connection that lives as
 * long as the probe object. Opening it may fail without an error, leaving display_ null, and the
 * other methods hand it to Xlib unchecked, so ok() has to be asked first. Requests that change
 * windows or the pointer end in XSync, so the server has handled them on return. The search for a
 * process's window combines the property and map-state queries.
 */
#include "tests/support/x_probe.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <thread>

namespace veldmoor::test {

// The check runs at least once, even with a zero limit, and once more after the deadline, so a
// state reached during the last sleep still counts. With 50 ms and a quick check it runs at about
// 0, 20, 40 and 60 ms.
bool eventually(const std::function<bool()>& check, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        if (check()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return check();
}

XProbe::XProbe() : display_(XOpenDisplay(nullptr)) {}

XProbe::~XProbe() {
    if (display_) XCloseDisplay(display_);
}

Window XProbe::createWindow(int width, int height) {
    // The background is pixel 0, which litPercent counts as unlit.
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, width, height, 0, 0, 0);
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
}

bool XProbe::viewable(Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

double XProbe::litPercent(Window window) {
    XWindowAttributes attributes{};
    // A window that has gone raises BadWindow: read nothing instead of dying.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const bool known = XGetWindowAttributes(display_, window, &attributes) && attributes.width > 0;
    XImage* image = known ? XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)
                          : nullptr;
    // Waits for outstanding errors while the quiet handler is still installed; the handler is
    // global to the process, so the previous one must come back afterwards.
    XSync(display_, False);
    XSetErrorHandler(previous);
    // A window that cannot be read gives the same 0 as a black one.
    if (!image) return 0.0;
    long lit = 0;
    // The mask drops bits above the low 24, so a set padding or alpha byte does not make a black
    // pixel count.
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            if (XGetPixel(image, x, y) & 0xFFFFFF) ++lit;
    XDestroyImage(image);
    return 100.0 * lit / (static_cast<double>(attributes.width) * attributes.height);
}

// Searches depth first from the root window. A match that is not viewable is passed over, but its
// children are still searched.
Window XProbe::windowOfProcess(pid_t pid) {
    std::vector<Window> pending{DefaultRootWindow(display_)};
    while (!pending.empty()) {
        const Window window = pending.back();
        pending.pop_back();
        const std::vector<unsigned long> owner = cardinals(window, "_NET_WM_PID");
        if (!owner.empty() && static_cast<pid_t>(owner[0]) == pid && viewable(window)) return window;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &count) && children) {
            pending.insert(pending.end(), children, children + count);
            XFree(children);
        }
    }
    return 0;
}

std::vector<unsigned long> XProbe::cardinals(Window window, const std::string& property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    const Atom name = XInternAtom(display_, property.c_str(), False);
    // The length is in 32-bit units. AnyPropertyType accepts CARDINAL and WINDOW alike; the format
    // test below rejects 8 and 16-bit data.
    if (XGetWindowProperty(display_, window, name, 0, 1 << 24, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit items over as (sign-extended) longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) values.push_back(items[i] & 0xFFFFFFFFul);
    }
    if (data) XFree(data);
    return values;
}

std::pair<int, int> XProbe::pointer() {
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
}

void XProbe::movePointer(int x, int y) {
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    XSync(display_, False);
}

}  // namespace veldmoor::test
