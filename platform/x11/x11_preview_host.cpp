/*
 * Shows one picture in a child window placed inside another program's window, over an X connection
 * of its own. createPreview builds the window and copies the picture but draws nothing; painting
 * happens when waitPreviewEvent meets an Expose, so the caller must keep calling it. The parent
 * may vanish at any moment, taking the child with it, and windowGone_ then stops further use of
 * the dead window id. destroyPreview returns the object to a state from which a new preview can be
 * created.
 */
#include "platform/x11/x11_preview_host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/posix/signals.h"

namespace veldmoor {
namespace {

// Xlib reports protocol errors through a C callback: remember the last one instead of
// ending the process (a parent that disappears under us is an ordinary event here).
int lastXError = 0;
int recordXError(Display*, XErrorEvent* error) {
    lastXError = error->error_code;
    return 0;
}

Display* asDisplay(void* d) { return static_cast<Display*>(d); }

// Position of the lowest set bit: 11 for 0xF800. The test for zero keeps an empty mask from
// looping for ever.
int maskShift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return shift;
}
int maskBits(unsigned long mask) {
    int bits = 0;
    while (mask) bits += static_cast<int>(mask & 1), mask >>= 1;
    return bits;
}
// Fits an 8-bit channel to the width and place of a visual's mask. For 0xD4 and mask 0x07E0 (6
// bits, shift 5), 212 >> 2 is 53, and 53 << 5 is 0x06A0. Masks wider than 8 bits shift the value
// up instead.
unsigned long scaled(std::uint8_t value, unsigned long mask) {
    const int bits = maskBits(mask);
    const unsigned long v = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
    return (v << maskShift(mask)) & mask;
}

}  // namespace

X11PreviewHost::~X11PreviewHost() { destroyPreview(); }

bool X11PreviewHost::createPreview(std::uint64_t parent, int width, int height, PictureRows picture) {
    // Any earlier preview goes first, even when the arguments are then refused.
    destroyPreview();
    if (parent == 0 || width <= 0 || height <= 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // Stored before the checks so that destroyPreview can close the connection on failure; window_
    // is still 0 then, so no window is destroyed.
    display_ = display;
    XSetErrorHandler(recordXError);
    lastXError = 0;
    XWindowAttributes parentAttributes{};
    const Status found = XGetWindowAttributes(display, static_cast<Window>(parent), &parentAttributes);
    XSync(display, False);
    if (!found || lastXError != 0) {
        destroyPreview();
        return false;
    }
    // The channel masks describe pixels only for a TrueColor visual; others get the screen's
    // white.
    const Visual* visual = parentAttributes.visual;
    const unsigned long background =
        visual->c_class == TrueColor ? scaled(0xD4, visual->red_mask) | scaled(0xD0, visual->green_mask) |
                                           scaled(0xC8, visual->blue_mask)
                                     : WhitePixel(display, DefaultScreen(display));
    XSetWindowAttributes attributes{};
    attributes.background_pixel = background;
    attributes.border_pixel = 0;
    attributes.colormap = parentAttributes.colormap;
    // Exposure asks for repaints, StructureNotify for the window's own destruction. Both are
    // chosen before mapping, so the first Expose is not missed.
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    const Window child =
        XCreateWindow(display, static_cast<Window>(parent), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, parentAttributes.depth, InputOutput, parentAttributes.visual,
                      CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    // XCreateWindow returns an id without waiting for the server, so a refusal shows only after
    // this sync.
    XSync(display, False);
    if (!child || lastXError != 0) {
        destroyPreview();
        return false;
    }
    window_ = child;
    width_ = width;
    height_ = height;
    // A picture without size or with too few bytes is not an error: the window then shows its
    // background alone.
    if (picture.width > 0 && picture.height > 0 &&
        picture.rgb.size() >= static_cast<std::size_t>(picture.width) * picture.height * 3) {
        pictureWidth_ = picture.width;
        pictureHeight_ = picture.height;
        picture_.assign(picture.rgb.begin(), picture.rgb.begin() + static_cast<std::ptrdiff_t>(picture.width) * picture.height * 3);
    }
    XMapWindow(display, child);
    XFlush(display);
    return true;
}

void X11PreviewHost::paint() {
    Display* display = asDisplay(display_);
    if (!display || !window_ || windowGone_ || picture_.empty()) return;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, static_cast<Window>(window_), &a) || a.visual->c_class != TrueColor) return;
    // A larger picture is cropped to its top left part, a smaller one leaves background around it;
    // nothing is scaled.
    const int w = std::min(pictureWidth_, width_);
    const int h = std::min(pictureHeight_, height_);
    XImage* image = XCreateImage(display, a.visual, static_cast<unsigned>(a.depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (!image) return;
    // Created without data first, so that Xlib works out bytes_per_line with its padding. The
    // buffer must come from malloc because XDestroyImage releases it with free.
    image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * h));
    if (!image->data) {
        XDestroyImage(image);
        return;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows are pictureWidth_ apart in the source even when only w pixels of each are
            // drawn.
            const std::uint8_t* p = &picture_[(static_cast<std::size_t>(y) * pictureWidth_ + x) * 3];
            XPutPixel(image, x, y, scaled(p[0], a.visual->red_mask) | scaled(p[1], a.visual->green_mask) |
                                       scaled(p[2], a.visual->blue_mask));
        }
    }
    GC gc = XCreateGC(display, static_cast<Window>(window_), 0, nullptr);
    XPutImage(display, static_cast<Window>(window_), gc, image, 0, 0, 0, 0, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
    XFreeGC(display, gc);
    XDestroyImage(image);  // frees the pixel buffer too
    XFlush(display);
}

bool X11PreviewHost::waitPreviewEvent(PreviewEventKind& event, int timeoutMs) {
    event = PreviewEventKind::Idle;
    Display* display = asDisplay(display_);
    // Events already in Xlib's queue do not make the socket readable, so it sleeps only when the
    // queue is empty. XPending also sends buffered requests.
    if (display && XPending(display) == 0 && timeoutMs != 0 && !terminationRequested()) {
        // Sleeps on the X connection (and the termination wake descriptor) until either
        // has something to read.
        pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {terminationWakeFd(), POLLIN, 0}};
        const nfds_t count = terminationWakeFd() >= 0 ? 2 : 1;
        if (poll(waits, count, timeoutMs) > 0 && (waits[1].revents & POLLIN)) drainTerminationWake();
    }
    // Termination goes ahead of waiting X events and is reported once per object, as
    // destroyPreview does not reset the flag.
    if (terminationRequested() && !quitReported_) {
        quitReported_ = true;
        event = PreviewEventKind::Quit;
        return true;
    }
    if (!display || XPending(display) == 0) return false;
    // One event per call. True with Idle means an event was handled that the caller need not act
    // on; false means none was waiting.
    XEvent e;
    XNextEvent(display, &e);
    // A count above 0 announces more Expose events; paint draws the whole picture, so the last one
    // is enough.
    if (e.type == Expose && e.xexpose.count == 0) {
        paint();
    } else if (e.type == DestroyNotify && e.xdestroywindow.window == static_cast<Window>(window_)) {
        windowGone_ = true;
        event = PreviewEventKind::Closed;
    }
    return true;
}

void X11PreviewHost::destroyPreview() {
    Display* display = asDisplay(display_);
    // Makes repeated calls harmless, including the one from the destructor.
    if (!display) return;
    if (window_ && !windowGone_) XDestroyWindow(display, static_cast<Window>(window_));
    XSync(display, False);
    XCloseDisplay(display);
    display_ = nullptr;
    window_ = 0;
    windowGone_ = false;
    picture_.clear();
}

}  // namespace veldmoor
