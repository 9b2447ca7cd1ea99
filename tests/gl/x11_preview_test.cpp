// The preview's child window inside a window made by the test, on the test run's X server.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <chrono>
#include <thread>

#include "config/dialog_pictures.h"
#include "platform/x11/x11_preview_host.h"
#include "tests/support/private_x_server.h"

namespace veldmoor {
namespace {

using namespace std::chrono_literals;

// Waits on the host until it reports something other than Idle, or gives up after many waits.
PreviewEventKind pollUntilEvent(X11PreviewHost& host, int polls) {
    for (int i = 0; i < polls; ++i) {
        PreviewEventKind event = PreviewEventKind::Idle;
        if (host.waitPreviewEvent(event, 2) && event != PreviewEventKind::Idle) return event;
    }
    return PreviewEventKind::Idle;
}

TEST(X11Preview, ShowsThePictureInsideTheParentAndEndsWithIt) {
    // A screen of its own: no other test's window may cover the one read back.
    test::PrivateXServer server;
    ASSERT_TRUE(server.ready());
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screen = DefaultScreen(display);
    const Window parent = XCreateSimpleWindow(display, RootWindow(display, screen), 10, 10, 320, 240, 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
    XMapWindow(display, parent);
    XSync(display, False);

    const DialogPicture picture = placeholderPicture(154, 120);
    X11PreviewHost host;
    ASSERT_TRUE(host.createPreview(parent, 157, 117, picture.rows()));
    // Let the exposure arrive and be painted.
    for (int i = 0; i < 200; ++i) {
        PreviewEventKind event;
        host.waitPreviewEvent(event, 2);
    }
    XImage* image = XGetImage(display, static_cast<Window>(host.window()), 0, 0, 157, 117, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    auto rgb = [&](int x, int y) {
        const unsigned long p = XGetPixel(image, x, y);
        return std::array<int, 3>{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                  static_cast<int>(p & 0xFF)};
    };
    for (const auto& [x, y] : {std::pair{0, 0}, {10, 10}, {100, 60}, {153, 116}}) {
        const std::uint8_t* expected = &picture.rgb[(static_cast<std::size_t>(y) * 154 + x) * 3];
        EXPECT_EQ(rgb(x, y), (std::array<int, 3>{expected[0], expected[1], expected[2]})) << x << "," << y;
    }
    EXPECT_EQ(rgb(155, 50), (std::array<int, 3>{0xD4, 0xD0, 0xC8}));  // beside the picture: the background
    XDestroyImage(image);

    XDestroyWindow(display, parent);
    XSync(display, False);
    EXPECT_EQ(pollUntilEvent(host, 2000), PreviewEventKind::Closed);
    host.destroyPreview();
    XCloseDisplay(display);
}

TEST(X11Preview, AnIdThatNamesNoWindowIsRefused) {
    X11PreviewHost host;
    EXPECT_FALSE(host.createPreview(0, 157, 117, {}));
    EXPECT_FALSE(host.createPreview(0x7FFFFFF0, 157, 117, {}));
}

}  // namespace
}  // namespace veldmoor
