// The configure and preview modes run as the system runs them: `/c` under a private X
// server driven with xdotool, and `/p ID` inside a window made by the test.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "config/dialog_pictures.h"
#include "tests/support/private_x_server.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

using namespace std::chrono_literals;
using test::Process;

// Repeats a check every 20 ms until it holds, at most `limit` long.
bool eventually(const std::function<bool()>& check, std::chrono::milliseconds limit = 20s) {
    // The steady clock keeps the limit right when the system time is changed. It is tested between
    // checks, so one slow check can overrun it.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (check()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// The test's own connection to the private server.
struct XConnection {
    // A null name takes the server from DISPLAY, so a test creates this object only once its
    // private server is ready.
    Display* display = XOpenDisplay(nullptr);
    ~XConnection() {
        if (display) XCloseDisplay(display);
    }
    bool viewable(Window w) {
        XWindowAttributes a{};
        // IsViewable means that the window and all its ancestors are mapped; a window that is
        // mapped inside an unmapped parent does not count.
        return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
    }
    // A viewable top-level window with exactly this title, 0 when there is none.
    Window topLevel(const std::string& title) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
        // Only direct children of the root are searched. That finds a dialog as long as no window
        // manager has put it inside a frame window.
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            // The name is allocated by Xlib, so it is freed for every window that has one, whether
            // it matches or not.
            if (XFetchName(display, children[i], &name) && name) {
                if (title == name && viewable(children[i])) found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }
    // What a window manager sends when the user clicks a window's close button.
    void askToClose(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        // Format 32 makes Xlib read the data as an array of long: first the protocol's atom, then
        // a timestamp.
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window, which here is the saver.
        XSendEvent(display, w, False, NoEventMask, &e);
        // XSendEvent only queues the request. The test next waits for the process without another
        // X call, so an unflushed event might never leave.
        XFlush(display);
    }
};

// Converts dialog units to pixels for a font 6 pixels wide on average and 13 high: four horizontal
// units make one width, eight vertical ones one height. Division truncates, so the point (212,
// 110) becomes (318, 178).
int px(int dialogUnitsX) { return dialogUnitsX * 6 / 4; }
int py(int dialogUnitsY) { return dialogUnitsY * 13 / 8; }

// Clicks at a point of a window given in dialog units (dy: pixels to add).
void clickAt(Window w, int xUnits, int yUnits, int dy = 0) {
    // The coordinates are relative to the window, so the click lands correctly wherever the dialog
    // was placed. The OK button at (240, 222) with a lift of -50 is clicked at pixel (360, 310).
    test::runTool("xdotool mousemove --window " + std::to_string(w) + " " + std::to_string(px(xUnits)) + " " +
                  std::to_string(py(yUnits) + dy) + " click 1");
}

// Points inside the Options dialog's controls (dialog units); the bottom buttons sit 50
// pixels higher than their template places them.
constexpr std::pair<int, int> kShowFps{212, 110};
constexpr std::pair<int, int> kAboutButton{300, 160};
constexpr std::pair<int, int> kAboutOk{180, 74};
constexpr std::pair<int, int> kOkButton{240, 222};
constexpr std::pair<int, int> kCancelButton{305, 222};
// In pixels and not in dialog units, so it is added after the conversion. It applies to OK and
// Cancel; the About button is clicked without it.
constexpr int kButtonLift = -50;

// Has to equal the dialog's title exactly, since topLevel compares whole strings.
constexpr const char* kTitle = "Veldmoor 3D Screensaver Configuration";

// Gives each test its own X server and an empty settings folder, so that no test sees another's
// windows or stored values.
struct ConfigureEndToEnd : ::testing::Test {
    test::PrivateXServer server;
    test::TempDir home;
    std::filesystem::path settingsFile() const { return home.path() / "veldmoor3d" / "settings.reg"; }
    // Starts the saver in configure mode with XDG_CONFIG_HOME pointing at the temporary folder,
    // which keeps it away from the settings of the user who runs the tests.
    std::unique_ptr<Process> start() {
        return std::make_unique<Process>(VELDMOOR3D_PATH, std::vector<std::string>{"/c"},
                                         std::vector<std::string>{"XDG_CONFIG_HOME=" + home.path().string()});
    }
    void writeSettings(const std::string& text) {
        // The saver has not run yet when a test stores settings, so the folder has to be made
        // first.
        std::filesystem::create_directories(settingsFile().parent_path());
        std::ofstream(settingsFile(), std::ios::binary) << text;
    }
};

// A complete settings file whose values differ from the defaults in several places, such as
// resolution 2 against 10 and sound volume 20 against 50. Falling back to the defaults and saving
// them would therefore change the file.
const std::string kStoredSettings =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\BRAMBLIX Studio\\Veldmoor 3D Screensaver]\r\n"
    "\"Resolution:\"=dword:00000002\r\n\"Gamma:\"=dword:00000002\r\n\"Fps:\"=dword:00000000\r\n"
    "\"Clock:\"=dword:00000001\r\n\"ExitMM:\"=dword:00000001\r\n\"Enable sound:\"=dword:00000000\r\n"
    "\"Enable music:\"=dword:00000000\r\n\"Music volume:\"=dword:00000000\r\n\"Sound volume:\"=dword:00000014\r\n"
    "\"Usemon:\"=dword:00000000\r\n\"Style24h:\"=dword:00000001\r\n";

TEST_F(ConfigureEndToEnd, AClickAndOkWriteTheChangedValue) {
    ASSERT_TRUE(server.ready());
    XConnection x;
    auto saver = start();
    Window dialog = 0;
    // The lambda stores the handle as it polls, so dialog holds the window once the wait succeeds.
    ASSERT_TRUE(eventually([&] { return (dialog = x.topLevel(kTitle)) != 0; })) << saver->errors();
    // The first start has written the defaults already.
    EXPECT_NE(test::readFile(settingsFile()).find("\"Fps:\"=dword:00000000"), std::string::npos);
    clickAt(dialog, kShowFps.first, kShowFps.second);
    clickAt(dialog, kOkButton.first, kOkButton.second, kButtonLift);
    // The exit is awaited before the file is read, since OK writes the settings while the process
    // is ending.
    ASSERT_EQ(saver->wait(20s), 0) << saver->errors();
    const std::string stored = test::readFile(settingsFile());
    // Only Fps has changed, from 0 to 1. The others must still hold their defaults: 0x0a is
    // resolution 10 and 0x32 is volume 50.
    for (const char* line : {"\"Fps:\"=dword:00000001", "\"Resolution:\"=dword:0000000a", "\"Gamma:\"=dword:00000003",
                             "\"Enable sound:\"=dword:00000000", "\"Sound volume:\"=dword:00000032"})
        EXPECT_NE(stored.find(line), std::string::npos) << line << " in\n" << stored;
}

TEST_F(ConfigureEndToEnd, CancelEscAndTheWindowsCloseWriteNothing) {
    ASSERT_TRUE(server.ready());
    XConnection x;
    // The three ways to leave without saving: the Cancel button, the Escape key and the window's
    // close request.
    const std::function<void(Window)> endings[] = {
        [](Window d) { clickAt(d, kCancelButton.first, kCancelButton.second, kButtonLift); },
        [](Window) { test::runTool("xdotool key Escape"); },
        [&](Window d) { x.askToClose(d); },
    };
    for (const auto& end : endings) {
        // Each round starts from the same file, so a write made by one ending cannot hide in the
        // next.
        writeSettings(kStoredSettings);
        auto saver = start();
        Window dialog = 0;
        ASSERT_TRUE(eventually([&] { return (dialog = x.topLevel(kTitle)) != 0; })) << saver->errors();
        // A switch is changed before leaving; without a pending change, an ending that saved by
        // mistake could go unnoticed.
        clickAt(dialog, kShowFps.first, kShowFps.second);
        end(dialog);
        ASSERT_EQ(saver->wait(20s), 0) << saver->errors();
        // Compared byte for byte, so even a rewrite with the same values in another layout would
        // fail.
        EXPECT_EQ(test::readFile(settingsFile()), kStoredSettings);
        EXPECT_FALSE(std::filesystem::exists(settingsFile().string() + ".bad"));
    }
}

TEST_F(ConfigureEndToEnd, TheAboutBoxOpensAndCloses) {
    ASSERT_TRUE(server.ready());
    XConnection x;
    writeSettings(kStoredSettings);
    auto saver = start();
    Window dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = x.topLevel(kTitle)) != 0; })) << saver->errors();
    // No About window may exist yet, or the wait below could succeed without the click having done
    // anything.
    EXPECT_EQ(x.topLevel("About"), 0u);
    clickAt(dialog, kAboutButton.first, kAboutButton.second);
    Window about = 0;
    ASSERT_TRUE(eventually([&] { return (about = x.topLevel("About")) != 0; }));
    clickAt(about, kAboutOk.first, kAboutOk.second);
    // The box closes in the saver's own time after the click, so its absence is polled for.
    EXPECT_TRUE(eventually([&] { return x.topLevel("About") == 0; }));
    // Closing the box must leave the Options dialog open; the Cancel click then ends the process.
    EXPECT_TRUE(saver->running());
    clickAt(dialog, kCancelButton.first, kCancelButton.second, kButtonLift);
    EXPECT_EQ(saver->wait(20s), 0) << saver->errors();
}

// What the preview shows: the embedded bitmap 143, or the placeholder while the build
// carries none.
DialogPicture expectedPreviewPicture(const std::filesystem::path& folder) {
    // The saver exports its own resources, so the expected picture comes from the same build that
    // draws the preview.
    Process exporter(VELDMOOR3D_PATH, {"--export-resources", folder.string()});
    EXPECT_EQ(exporter.wait(20s), 0);
    const std::string bytes = test::readFile((folder / "Bitmap-143.bin").string());
    if (!bytes.empty()) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // A bitmap that cannot be decoded leads to the placeholder too, just as an empty one does.
        if (auto picture = decodeDialogBitmap({data, bytes.size()})) return *picture;
    }
    // At 154 x 120 the placeholder covers the whole 150 x 110 area that the test compares.
    return placeholderPicture(154, 120);
}

TEST(PreviewEndToEnd, DrawsIntoTheHostsWindowAndEndsWithIt) {
    test::PrivateXServer server;
    ASSERT_TRUE(server.ready());
    test::TempDir dir;
    const DialogPicture picture = expectedPreviewPicture(dir.path());
    XConnection x;
    const int screen = DefaultScreen(x.display);
    const Window host = XCreateSimpleWindow(x.display, RootWindow(x.display, screen), 0, 0, 200, 150, 0,
                                            BlackPixel(x.display, screen), BlackPixel(x.display, screen));
    XMapWindow(x.display, host);
    // The saver is another client of the server, so the window must exist there before its number
    // is handed over. XSync waits until the server has handled the requests.
    XSync(x.display, False);

    Process saver(VELDMOOR3D_PATH, {"/p", std::to_string(host)},
                  {"XDG_CONFIG_HOME=" + dir.path().string()});
    Window child = 0;
    ASSERT_TRUE(eventually([&] {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // The saver draws in a child window of its own, which counts only when viewable, since the
        // pixels are read from it next.
        if (XQueryTree(x.display, host, &root, &parent, &children, &count) && count > 0 && x.viewable(children[0]))
            child = children[0];
        // The list is allocated anew by each poll, so it is freed here whether or not the child
        // was found.
        if (children) XFree(children);
        return child != 0;
    })) << saver.errors();

    auto pixelsMatch = [&] {
        XImage* image = XGetImage(x.display, child, 0, 0, 150, 110, AllPlanes, ZPixmap);
        if (!image) return false;
        bool same = true;
        // Sampling every 7th row and every 5th column checks 16 x 30, or 480 pixels, and stops at
        // the first difference.
        for (int y = 0; y < 110 && same; y += 7) {
            for (int x0 = 0; x0 < 150 && same; x0 += 5) {
                const unsigned long p = XGetPixel(image, x0, y);
                // Three bytes a pixel, rows from the top: with a width of 154, the pixel at x0 =
                // 5, y = 7 starts at byte (7 * 154 + 5) * 3 = 3249.
                const std::uint8_t* e = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x0) * 3];
                same = static_cast<int>((p >> 16) & 0xFF) == e[0] && static_cast<int>((p >> 8) & 0xFF) == e[1] &&
                       static_cast<int>(p & 0xFF) == e[2];
            }
        }
        XDestroyImage(image);
        return same;
    };
    // The child can be viewable before its picture is painted, so the comparison is repeated until
    // it holds.
    EXPECT_TRUE(eventually(pixelsMatch));
    EXPECT_TRUE(saver.running());

    // Destroying the host destroys the child with it. The saver has to take that as a normal end
    // and exit with 0.
    XDestroyWindow(x.display, host);
    XSync(x.display, False);
    EXPECT_EQ(saver.wait(20s), 0) << saver.errors();
}

TEST(PreviewEndToEnd, NoHandleOrAHandleOfNoWindowExitWithOne) {
    test::PrivateXServer server;
    ASSERT_TRUE(server.ready());
    test::TempDir dir;
    // A mode without any handle, a handle that names no window, and the preview switch alone.
    for (const char* args : {"/t", "/p 123456789", "/p"}) {
        std::vector<std::string> argv;
        std::string word;
        // Splits at spaces, so "/p 123456789" reaches the saver as two arguments, as a shell would
        // pass it.
        for (std::istringstream in(args); in >> word;) argv.push_back(word);
        Process saver(VELDMOOR3D_PATH, argv, {"XDG_CONFIG_HOME=" + dir.path().string()});
        EXPECT_EQ(saver.wait(20s), 1) << args << saver.errors();
    }
}

}  // namespace
}  // namespace veldmoor
