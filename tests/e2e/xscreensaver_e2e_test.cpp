// The saver as an xscreensaver hack: drawn into a window of the test's, ended by SIGTERM;
// and installed where the README says.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "shell/command_line.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

using namespace std::chrono_literals;
using test::Process;

// A mapped 320 x 240 window on the test display, standing in for xscreensaver's.
class HostWindow {
public:
    HostWindow() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 320, 240, 0, 0, 0);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~HostWindow() {
        if (!display_) return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }
    std::string id() const {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", window_);
        return text;
    }
    // How many pixels of the window are not black.
    int litPixels() const {
        XImage* image = XGetImage(display_, window_, 0, 0, 320, 240, AllPlanes, ZPixmap);
        if (!image) return 0;
        int lit = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if (XGetPixel(image, x, y) & 0xFFFFFF) ++lit;
        XDestroyImage(image);
        return lit;
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

// Runs the saver into the host window until something is drawn, then ends it with SIGTERM.
void drawsIntoTheWindowAndEndsOnSigterm(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    HostWindow host;
    ASSERT_TRUE(host.ok());
    std::vector<std::string> arguments = args;
    for (std::string& a : arguments)
        if (a == "WINDOW") a = host.id();
    std::vector<std::string> environment = env;
    for (std::string& e : environment)
        if (e == "XSCREENSAVER_WINDOW=WINDOW") e = "XSCREENSAVER_WINDOW=" + host.id();
    Process saver(VELDMOOR3D_PATH, arguments, environment);
    ASSERT_TRUE(saver.started());
    int lit = 0;
    for (int i = 0; i < 1800 && lit == 0 && saver.running(); ++i) {
        std::this_thread::sleep_for(100ms);
        lit = host.litPixels();
    }
    EXPECT_GT(lit, 0) << saver.errors();
    // Keys belong to the host: they do not end a hack.
    test::runTool("xdotool key a");
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(saver.running()) << saver.errors();
    saver.signal(SIGTERM);
    EXPECT_EQ(saver.wait(60s), 0) << saver.errors();
}

TEST(XScreensaverEndToEnd, WindowIdArgument) {
    drawsIntoTheWindowAndEndsOnSigterm({"-window-id", "WINDOW", "--messages", "stderr"}, {});
}

TEST(XScreensaverEndToEnd, EnvironmentWindowWithRoot) {
    drawsIntoTheWindowAndEndsOnSigterm({"-root", "--messages", "stderr"}, {"XSCREENSAVER_WINDOW=WINDOW"});
}

TEST(XScreensaver, HostArgumentsAreTakenOutFirst) {
    std::vector<std::string> args = {"-window-id", "1234", "-fps"};
    HostWindowRequest host = takeHostWindowArguments(args, nullptr);
    EXPECT_TRUE(host.requested);
    EXPECT_EQ(host.windowId, 1234u);
    EXPECT_TRUE(host.showFps);
    EXPECT_TRUE(args.empty());

    args = {"-window-id", "0x1c00007"};
    EXPECT_EQ(takeHostWindowArguments(args, nullptr).windowId, 0x1c00007u);
    args = {"-window-id", "nonsense"};
    EXPECT_FALSE(takeHostWindowArguments(args, nullptr).error.empty());
    args = {"/c"};
    EXPECT_FALSE(takeHostWindowArguments(args, "0x42").requested) << "a switch of our own wins over the variable";
    args = {};
    EXPECT_EQ(takeHostWindowArguments(args, "0x42").windowId, 0x42u);
}

TEST(XScreensaver, ConfigurationNamesOnlyOptionsThatExist) {
    const std::string xml = test::readFile(VELDMOOR_SOURCE_DIR "/resources/linux/veldmoor3d.xml");
    ASSERT_FALSE(xml.empty());
    const std::regex argument(R"re(arg(?:-set|-unset)?="([^"]+)")re");
    int count = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), argument); it != std::sregex_iterator(); ++it) {
        std::string value = (*it)[1];
        if (value.find('%') != std::string::npos) value.replace(value.find('%'), 1, "50");
        std::vector<std::string> args = {value};
        HostWindowRequest host = takeHostWindowArguments(args, nullptr);
        EXPECT_TRUE(host.error.empty()) << value;
        const ParsedArguments parsed = parseLongOptions(args);
        EXPECT_TRUE(parsed.error.empty()) << value << ": " << parsed.error;
        EXPECT_TRUE(parsed.rest.empty()) << value;
        ++count;
    }
    EXPECT_GE(count, 5);
}

TEST(XScreensaverEndToEnd, InstallPutsEveryFileWhereTheReadmeSays) {
    test::TempDir prefix;
    const std::string command = "cmake --install " VELDMOOR_BINARY_DIR " --prefix " + prefix.path().string() + " > /dev/null";
    ASSERT_EQ(test::runTool(command), 0);
    for (const char* file : {"bin/veldmoor3d", "libexec/xscreensaver/veldmoor3d", "share/xscreensaver/config/veldmoor3d.xml",
                             "share/applications/veldmoor3d-settings.desktop",
                             "share/icons/hicolor/64x64/apps/veldmoor3d.png"}) {
        EXPECT_TRUE(std::filesystem::exists(prefix.path() / file)) << file;
    }
    const std::string readme = test::readFile(VELDMOOR_SOURCE_DIR "/README.md");
    for (const char* mentioned : {"libexec/xscreensaver", "share/xscreensaver/config", "veldmoor3d-settings.desktop"})
        EXPECT_NE(readme.find(mentioned), std::string::npos) << mentioned;
    const std::string desktop = test::readFile((prefix.path() / "share/applications/veldmoor3d-settings.desktop").string());
    EXPECT_NE(desktop.find("Name=Veldmoor 3D Screensaver Settings"), std::string::npos);
    EXPECT_NE(desktop.find("Exec=veldmoor3d /c"), std::string::npos);
}

}  // namespace
}  // namespace veldmoor
