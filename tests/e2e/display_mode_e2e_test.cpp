// The display as the saver leaves it, on an Xorg server with the dummy driver started by
// the test (Xvfb has a single mode and no device ramp): a real display-mode switch, the
// RandR gamma ramps of the monitors, a second monitor with its black cover, and the
// guardian that puts ramps and mode back when the saver is killed.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

using namespace std::chrono_literals;
using test::Process;
using Ramp = std::vector<std::uint16_t>;  // red, then green, then blue

constexpr const char* kTitle = "Veldmoor 3D Screensaver";

// Repeats a check every 20 ms until it holds, at most `limit` long (generous: a loaded
// machine is slow, and nothing here asserts a time).
bool eventually(const std::function<bool()>& check, std::chrono::milliseconds limit = 180s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (check()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return check();
}

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// The test's own connection to the server: monitors, ramps and windows read through
// RandR and Xlib directly, never through the saver's code.
class XServerView {
public:
    explicit XServerView(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
    ~XServerView() {
        if (display_) XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }

    // The CRTC showing an output (0 when it shows nothing).
    RRCrtc crtcOf(const std::string& output) {
        XRRScreenResources* res = XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
        RRCrtc crtc = 0;
        for (int i = 0; res && i < res->noutput && !crtc; ++i) {
            XRROutputInfo* info = XRRGetOutputInfo(display_, res, res->outputs[i]);
            if (info && output == info->name) crtc = info->crtc;
            if (info) XRRFreeOutputInfo(info);
        }
        if (res) XRRFreeScreenResources(res);
        return crtc;
    }
    // Where an output sits and how large its mode is.
    Rect monitor(const std::string& output) {
        Rect rect;
        const RRCrtc crtc = crtcOf(output);
        XRRScreenResources* res = XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
        if (XRRCrtcInfo* info = crtc && res ? XRRGetCrtcInfo(display_, res, crtc) : nullptr) {
            rect = {info->x, info->y, static_cast<int>(info->width), static_cast<int>(info->height)};
            XRRFreeCrtcInfo(info);
        }
        if (res) XRRFreeScreenResources(res);
        return rect;
    }
    Ramp ramp(const std::string& output) {
        Ramp values;
        XRRCrtcGamma* gamma = XRRGetCrtcGamma(display_, crtcOf(output));
        if (!gamma) return values;
        values.insert(values.end(), gamma->red, gamma->red + gamma->size);
        values.insert(values.end(), gamma->green, gamma->green + gamma->size);
        values.insert(values.end(), gamma->blue, gamma->blue + gamma->size);
        XRRFreeGamma(gamma);
        return values;
    }
    void setRamp(const std::string& output, const Ramp& values) {
        const int size = static_cast<int>(values.size() / 3);
        XRRCrtcGamma* gamma = XRRAllocGamma(size);
        std::copy(values.begin(), values.begin() + size, gamma->red);
        std::copy(values.begin() + size, values.begin() + 2 * size, gamma->green);
        std::copy(values.begin() + 2 * size, values.end(), gamma->blue);
        XRRSetCrtcGamma(display_, crtcOf(output), gamma);
        XRRFreeGamma(gamma);
        XSync(display_, False);
    }
    // The viewable top-level windows with the saver's title, by place and size.
    std::vector<Rect> saverWindows() {
        std::vector<Rect> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            char* name = nullptr;
            if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
                XFetchName(display_, children[i], &name) && name) {
                if (std::string(name) == kTitle) found.push_back({a.x, a.y, a.width, a.height});
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }
    // Pixels of a screen rectangle that are not black.
    int litPixels(const Rect& r) {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), r.x, r.y, static_cast<unsigned>(r.width),
                                  static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
        if (!image) return -1;
        int lit = 0;
        for (int y = 0; y < r.height; y += 2)
            for (int x = 0; x < r.width; x += 2) lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
        XDestroyImage(image);
        return lit;
    }
    // Whether the cursor the pointer shows now has a visible pixel.
    bool cursorVisible() {
        XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
        if (!cursor) return true;
        bool visible = false;
        for (int i = 0; i < cursor->width * cursor->height; ++i) visible = visible || (cursor->pixels[i] >> 24) != 0;
        XFree(cursor);
        return visible;
    }

private:
    Display* display_;
};

// A ramp that no power curve gives, different per output, so only the whole original
// coming back passes.
Ramp userRamp(int seed) {
    Ramp values(3 * 256);
    for (int i = 0; i < 3 * 256; ++i) values[i] = static_cast<std::uint16_t>((i % 256) * 250 + (i * 7 + seed) % 97);
    return values;
}

// The guardian processes watching this display (zombies count as gone).
int guardiansOn(const std::string& displayName) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (test::readFile("/proc/" + pid + "/comm") != "veldmoor-guard\n") continue;
        const std::string stat = test::readFile("/proc/" + pid + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') continue;
        std::string environment = test::readFile("/proc/" + pid + "/environ");
        std::replace(environment.begin(), environment.end(), '\0', '\n');
        if (("\n" + environment).find("\nDISPLAY=" + displayName + "\n") != std::string::npos) ++count;
    }
    return count;
}

class DummyXorg : public ::testing::Test {
protected:
    void SetUp() override {
        if (getuid() != 0) GTEST_SKIP() << "Xorg with the dummy driver needs root here";
        for (int n = 70; n < 90 && display_.empty(); ++n) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
            const std::string name = ":" + std::to_string(n);
            const std::string log = (dir_.path() / "xorg.log").string();
            server_ = std::make_unique<Process>(
                "/usr/bin/Xorg", std::vector<std::string>{name, "-config", VELDMOOR_FIXTURES_DIR "/xorg/dummy.conf",
                                                          "-noreset", "-nolisten", "tcp", "-logfile", log});
            for (int i = 0; i < 600; ++i) {
                if (test::runTool("DISPLAY=" + name + " xrandr > /dev/null 2>&1") == 0) {
                    display_ = name;
                    break;
                }
                if (!server_->running()) break;
                std::this_thread::sleep_for(100ms);
            }
        }
        ASSERT_FALSE(display_.empty()) << "Xorg with the dummy driver did not start";
        view_ = std::make_unique<XServerView>(display_);
        ASSERT_TRUE(view_->ok());
        writeSettings(3);
    }
    void TearDown() override {
        view_.reset();
        if (server_) server_->signal(SIGTERM);
    }
    // "Use Desktop Settings" off, mode 3: 1024 x 768 x 32; no mouse exit; the gamma
    // setting (3 keeps the ramp, 1 darkens it).
    void writeSettings(int gamma) {
        std::filesystem::create_directories(dir_.path() / "veldmoor3d");
        std::ofstream reg(dir_.path() / "veldmoor3d" / "settings.reg", std::ios::binary);
        reg << "Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_CURRENT_USER\\Software\\BRAMBLIX Studio\\Veldmoor 3D Screensaver]\r\n"
               "\"Resolution:\"=dword:00000003\r\n\"Gamma:\"=dword:0000000"
            << gamma
            << "\r\n\"Fps:\"=dword:00000000\r\n"
               "\"Clock:\"=dword:00000001\r\n\"ExitMM:\"=dword:00000000\r\n\"Enable sound:\"=dword:00000000\r\n"
               "\"Enable music:\"=dword:00000000\r\n\"Music volume:\"=dword:00000032\r\n"
               "\"Sound volume:\"=dword:00000032\r\n\"Usemon:\"=dword:00000000\r\n\"Style24h:\"=dword:00000000\r\n";
    }
    // A second monitor, 800 x 600, right of the first.
    void addSecondMonitor() {
        ASSERT_EQ(test::runTool("DISPLAY=" + display_ + " xrandr --addmode DUMMY1 800x600 && DISPLAY=" + display_ +
                                " xrandr --output DUMMY1 --mode 800x600 --right-of DUMMY0"),
                  0);
        ASSERT_TRUE(eventually([&] { return view_->monitor("DUMMY1") == Rect{1280, 0, 800, 600}; }));
    }
    // The screen size xrandr reports, as "WxH".
    std::string currentMode() {
        const std::string out = (dir_.path() / "xrandr.txt").string();
        test::runTool("DISPLAY=" + display_ + " xrandr > " + out + " 2>&1");
        const std::string text = test::readFile(out);
        const std::size_t at = text.find("current ");
        if (at == std::string::npos) return "";
        const std::size_t end = text.find(',', at);
        std::string mode = text.substr(at + 8, end - at - 8);
        mode.erase(std::remove(mode.begin(), mode.end(), ' '), mode.end());
        return mode;
    }
    std::string logPath() const { return (dir_.path() / "saver.log").string(); }
    std::unique_ptr<Process> startSaver() {
        std::filesystem::remove(logPath());
        return std::make_unique<Process>(
            VELDMOOR3D_PATH, std::vector<std::string>{"/s", "--messages", "stderr", "--log", logPath()},
            std::vector<std::string>{"DISPLAY=" + display_, "XDG_CONFIG_HOME=" + dir_.path().string()});
    }
    bool logHas(const std::string& line) { return test::readFile(logPath()).find(line) != std::string::npos; }
    bool waitForMode(const std::string& mode) {
        return eventually([&] { return currentMode() == mode; });
    }
    void xdotool(const std::string& arguments) { test::runTool("DISPLAY=" + display_ + " xdotool " + arguments); }

    test::TempDir dir_;
    std::string display_;
    std::unique_ptr<Process> server_;
    std::unique_ptr<XServerView> view_;
};

TEST_F(DummyXorg, ChosenModeDuringTheRunDesktopModeAfterAKey) {
    ASSERT_EQ(currentMode(), "1280x1024");
    auto saver = startSaver();
    ASSERT_TRUE(waitForMode("1024x768")) << saver->errors();
    std::this_thread::sleep_for(500ms);
    xdotool("key a");
    EXPECT_EQ(saver->wait(60s), 0) << saver->errors();
    EXPECT_EQ(currentMode(), "1280x1024");
}

TEST_F(DummyXorg, DesktopModeComesBackAfterSigterm) {
    auto saver = startSaver();
    ASSERT_TRUE(waitForMode("1024x768")) << saver->errors();
    std::this_thread::sleep_for(500ms);
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->wait(60s), 0) << saver->errors();
    EXPECT_EQ(currentMode(), "1280x1024");
}

TEST_F(DummyXorg, SignalsAtEveryMomentOfStartUpAndRunRestoreTheDesktopMode) {
    // Moments: before the window, while loading, right after the first frames, well into the run.
    for (int delayMs : {0, 60, 250, 700, 2000}) {
        for (int sig : {SIGTERM, SIGINT}) {
            auto saver = startSaver();
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            saver->signal(sig);
            const std::optional<int> code = saver->wait(120s);
            ASSERT_TRUE(code.has_value()) << "signal " << sig << " at " << delayMs << " ms: still running";
            // A signal that arrives before the handlers exist ends the process the default
            // way, before anything was changed; every later one ends the run cleanly.
            EXPECT_TRUE(*code == 0 || *code == -sig) << "signal " << sig << " at " << delayMs << " ms: " << *code;
            EXPECT_EQ(currentMode(), "1280x1024") << "signal " << sig << " at " << delayMs << " ms";
        }
    }
}

TEST_F(DummyXorg, EveryMonitorIsCoveredAClickOnTheSecondEndsTheRunAndOnlyThePrimarySwitches) {
    addSecondMonitor();
    auto saver = startSaver();
    ASSERT_TRUE(eventually([&] { return logHas("OpenGL initialized"); })) << saver->errors();
    EXPECT_EQ(view_->monitor("DUMMY0"), (Rect{0, 0, 1024, 768})) << "the primary monitor in the chosen mode";
    EXPECT_EQ(view_->monitor("DUMMY1"), (Rect{1280, 0, 800, 600})) << "the second one as it was";
    // A window of the saver's on each monitor, exactly over it: the flight on the first,
    // black on the second, and no cursor over either.
    const Rect second{1280, 0, 800, 600};
    EXPECT_TRUE(eventually([&] {
        const std::vector<Rect> windows = view_->saverWindows();
        return windows.size() == 2 && std::count(windows.begin(), windows.end(), Rect{0, 0, 1024, 768}) == 1 &&
               std::count(windows.begin(), windows.end(), second) == 1;
    })) << view_->saverWindows().size() << " windows";
    EXPECT_TRUE(eventually([&] { return view_->litPixels({0, 0, 1024, 768}) > 1000; }));
    EXPECT_EQ(view_->litPixels(second), 0);
    xdotool("mousemove 1680 300");
    EXPECT_TRUE(eventually([&] { return !view_->cursorVisible(); })) << "the cursor shows over the cover";
    // The button is held until the run has ended, so the check between two frames sees it.
    xdotool("mousedown 1");
    EXPECT_EQ(saver->wait(60s), 0) << saver->errors();
    xdotool("mouseup 1");
    EXPECT_EQ(view_->monitor("DUMMY0"), (Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(view_->monitor("DUMMY1"), second);
    EXPECT_TRUE(view_->saverWindows().empty());
}

// The ramps of both monitors set by the "user" before the run: the saver must give back
// exactly these, not a power curve of their estimate.
struct RampRun {
    Ramp first = userRamp(1);
    Ramp second = userRamp(2);
};

TEST_F(DummyXorg, TheRampsChangeDuringTheRunAndComeBackWholeAfterAKeyOrSigterm) {
    addSecondMonitor();
    writeSettings(1);  // exponent 3: darker
    const RampRun user;
    for (const char* ending : {"key", "SIGTERM"}) {
        view_->setRamp("DUMMY0", user.first);
        view_->setRamp("DUMMY1", user.second);
        auto saver = startSaver();
        ASSERT_TRUE(eventually([&] {
            return view_->ramp("DUMMY0") != user.first && view_->ramp("DUMMY1") != user.second;
        })) << ending << ": the run changes the device ramp of every monitor\n" << saver->errors();
        ASSERT_TRUE(eventually([&] { return logHas("OpenGL initialized"); })) << saver->errors();
        if (std::string(ending) == "key") {
            xdotool("key a");
        } else {
            saver->signal(SIGTERM);
        }
        EXPECT_EQ(saver->wait(60s), 0) << ending << saver->errors();
        EXPECT_EQ(view_->ramp("DUMMY0"), user.first) << ending;
        EXPECT_EQ(view_->ramp("DUMMY1"), user.second) << ending;
        EXPECT_EQ(guardiansOn(display_), 0) << ending << ": the guardian ends with the run";
        EXPECT_EQ(saver->errors().find("put back"), std::string::npos) << ending << ": the guardian had nothing to do";
    }
}

TEST_F(DummyXorg, AfterSigkillTheGuardianPutsTheRampsAndTheModeBack) {
    addSecondMonitor();
    writeSettings(1);
    const RampRun user;
    view_->setRamp("DUMMY0", user.first);
    view_->setRamp("DUMMY1", user.second);
    auto saver = startSaver();
    ASSERT_TRUE(eventually([&] { return logHas("OpenGL initialized"); })) << saver->errors();
    ASSERT_NE(view_->ramp("DUMMY0"), user.first);
    ASSERT_EQ(view_->monitor("DUMMY0").width, 1024);
    const auto killed = std::chrono::steady_clock::now();
    saver->signal(SIGKILL);
    const bool restored = eventually([&] {
        return view_->ramp("DUMMY0") == user.first && view_->ramp("DUMMY1") == user.second &&
               view_->monitor("DUMMY0") == Rect{0, 0, 1280, 1024};
    });
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
    EXPECT_TRUE(restored) << "ramps and mode after SIGKILL";
    std::cout << "the guardian restored both ramps and the mode " << ms.count() << " ms after SIGKILL\n";
    RecordProperty("guardianRestoreMs", static_cast<int>(ms.count()));
    EXPECT_EQ(view_->monitor("DUMMY1"), (Rect{1280, 0, 800, 600}));
    EXPECT_TRUE(eventually([&] { return guardiansOn(display_) == 0; })) << "the guardian ends after its work";
}

TEST_F(DummyXorg, SigkillDuringAStalledLoadStillGetsTheRampBack) {
    writeSettings(1);
    const Ramp user = userRamp(3);
    view_->setRamp("DUMMY0", user);
    // Stopped the moment the load begins (the ramp is set by then), then killed: a load
    // that never ends, ended the hard way.
    bool stoppedInLoad = false;
    for (int attempt = 0; attempt < 3 && !stoppedInLoad; ++attempt) {
        auto saver = startSaver();
        ASSERT_TRUE(eventually([&] { return logHas("Loading data..."); })) << saver->errors();
        saver->signal(SIGSTOP);
        stoppedInLoad = !logHas("OpenGL initialized");
        EXPECT_NE(view_->ramp("DUMMY0"), user);
        saver->signal(SIGKILL);
        EXPECT_TRUE(eventually([&] { return view_->ramp("DUMMY0") == user; })) << "attempt " << attempt;
        EXPECT_TRUE(eventually([&] { return currentMode() == "1280x1024"; })) << "attempt " << attempt;
        saver->wait(60s);
    }
    EXPECT_TRUE(stoppedInLoad) << "the load was over before the saver could be stopped, three times";
}

TEST_F(DummyXorg, ARampSomeoneElseSetIsLeftAlone) {
    addSecondMonitor();
    writeSettings(1);
    const RampRun user;
    view_->setRamp("DUMMY0", user.first);
    view_->setRamp("DUMMY1", user.second);
    // During the run another program sets the first monitor's ramp; then the saver dies.
    auto saver = startSaver();
    ASSERT_TRUE(eventually([&] { return logHas("OpenGL initialized"); })) << saver->errors();
    const Ramp theirs = userRamp(40);
    view_->setRamp("DUMMY0", theirs);
    saver->signal(SIGKILL);
    ASSERT_TRUE(eventually([&] { return view_->ramp("DUMMY1") == user.second; })) << "the saver's ramp goes";
    EXPECT_TRUE(eventually([&] { return guardiansOn(display_) == 0; }));
    EXPECT_EQ(view_->ramp("DUMMY0"), theirs) << "the other program's ramp stays";

    // After a normal end, a ramp set later stays too: the guardian has gone for good.
    auto again = startSaver();
    ASSERT_TRUE(eventually([&] { return logHas("OpenGL initialized"); })) << again->errors();
    xdotool("key a");
    ASSERT_EQ(again->wait(60s), 0) << again->errors();
    const Ramp later = userRamp(50);
    view_->setRamp("DUMMY1", later);
    EXPECT_EQ(guardiansOn(display_), 0);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(view_->ramp("DUMMY1"), later);
    EXPECT_EQ(view_->ramp("DUMMY0"), theirs);
}

}  // namespace
}  // namespace veldmoor
