// A real display-mode switch, on an Xorg server with the dummy driver started by the test
// (Xvfb has a single mode): the chosen mode during the run, the desktop's after it.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

using namespace std::chrono_literals;
using test::Process;

// Starts a private Xorg server with a settings file that asks for 1024x768, then checks that the
// saver switches to that mode and that 1280x1024 is back once it has ended. SetUp finds a free
// display number, waits until xrandr answers there and writes the settings; the tests start the
// saver on that display and read the mode through xrandr. The run is ended by a key, by SIGTERM,
// or by signals at several delays after the start. The display name is empty until the server
// answers, and SetUp uses that to tell success from failure.
class DummyXorg : public ::testing::Test {
protected:
    void SetUp() override {
        if (getuid() != 0) GTEST_SKIP() << "Xorg with the dummy driver needs root here";
        // Tries displays :70 to :89 and passes over those whose socket file exists, since another
        // server may own them. The loop ends as soon as display_ is set.
        for (int n = 70; n < 90 && display_.empty(); ++n) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
            const std::string name = ":" + std::to_string(n);
            const std::string log = (dir_.path() / "xorg.log").string();
            server_ = std::make_unique<Process>(
                "/usr/bin/Xorg", std::vector<std::string>{name, "-config", VELDMOOR_FIXTURES_DIR "/xorg/dummy.conf",
                                                          "-noreset", "-nolisten", "tcp", "-logfile", log});
            // Asks up to 600 times with 100 ms pauses, so a slow server gets at least a minute.
            // xrandr succeeds only once the server accepts clients.
            for (int i = 0; i < 600; ++i) {
                if (test::runTool("DISPLAY=" + name + " xrandr > /dev/null 2>&1") == 0) {
                    display_ = name;
                    break;
                }
                // A server that has already ended will not answer, so the next display number is
                // tried at once instead of waiting out the minute.
                if (!server_->running()) break;
                std::this_thread::sleep_for(100ms);
            }
        }
        ASSERT_FALSE(display_.empty()) << "Xorg with the dummy driver did not start";
        // "Use Desktop Settings" off, mode 3: 1024 x 768 x 32; no mouse exit.
        std::filesystem::create_directories(dir_.path() / "veldmoor3d");
        // The stream is local to SetUp, so the file is flushed and closed before a test body
        // starts the saver that reads it.
        std::ofstream reg(dir_.path() / "veldmoor3d" / "settings.reg", std::ios::binary);
        reg << "Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_CURRENT_USER\\Software\\BRAMBLIX Studio\\Veldmoor 3D Screensaver]\r\n"
               "\"Resolution:\"=dword:00000003\r\n\"Gamma:\"=dword:00000003\r\n\"Fps:\"=dword:00000000\r\n"
               "\"Clock:\"=dword:00000001\r\n\"ExitMM:\"=dword:00000000\r\n\"Enable sound:\"=dword:00000000\r\n"
               "\"Enable music:\"=dword:00000000\r\n\"Music volume:\"=dword:00000032\r\n"
               "\"Sound volume:\"=dword:00000032\r\n\"Usemon:\"=dword:00000000\r\n\"Style24h:\"=dword:00000000\r\n";
    }
    void TearDown() override {
        // googletest calls TearDown after a skipped or failed SetUp too, when there may be no
        // server.
        if (server_) server_->signal(SIGTERM);
    }
    // The screen size xrandr reports, as "WxH".
    std::string currentMode() {
        const std::string out = (dir_.path() / "xrandr.txt").string();
        test::runTool("DISPLAY=" + display_ + " xrandr > " + out + " 2>&1");
        const std::string text = test::readFile(out);
        // From "current 1280 x 1024, maximum ..." the 8 characters of "current " are skipped, the
        // text up to the comma is taken and its blanks are dropped, which gives "1280x1024".
        // Without "current " in the output the result is empty and matches no mode.
        const std::size_t at = text.find("current ");
        if (at == std::string::npos) return "";
        const std::size_t end = text.find(',', at);
        std::string mode = text.substr(at + 8, end - at - 8);
        mode.erase(std::remove(mode.begin(), mode.end(), ' '), mode.end());
        return mode;
    }
    std::unique_ptr<Process> startSaver() {
        return std::make_unique<Process>(
            VELDMOOR3D_PATH, std::vector<std::string>{"/s", "--messages", "stderr"},
            std::vector<std::string>{"DISPLAY=" + display_, "XDG_CONFIG_HOME=" + dir_.path().string()});
    }
    bool waitForMode(const std::string& mode) {
        // 1800 rounds with 100 ms pauses give the saver at least three minutes to load and switch.
        for (int i = 0; i < 1800; ++i) {
            if (currentMode() == mode) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // Members are destroyed in reverse order, so the server object goes before the folder that
    // holds its log.
    test::TempDir dir_;
    std::string display_;
    std::unique_ptr<Process> server_;
};

TEST_F(DummyXorg, ChosenModeDuringTheRunDesktopModeAfterAKey) {
    // Confirms the starting mode first; otherwise the same check at the end would not prove that a
    // switch was undone.
    ASSERT_EQ(currentMode(), "1280x1024");
    auto saver = startSaver();
    ASSERT_TRUE(waitForMode("1024x768")) << saver->errors();
    std::this_thread::sleep_for(500ms);
    test::runTool("DISPLAY=" + display_ + " xdotool key a");
    // wait gives an empty optional when time runs out, and that does not equal 0, so a hanging run
    // fails here too.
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
            // A new run for each pair of delay and signal; the mode check at the end of one round
            // also confirms the desktop mode for the next.
            auto saver = startSaver();
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            saver->signal(sig);
            const std::optional<int> code = saver->wait(120s);
            ASSERT_TRUE(code.has_value()) << "signal " << sig << " at " << delayMs << " ms: still running";
            // A signal that arrives before the handlers exist ends the process the default
            // way, before anything was changed; every later one ends the run cleanly.
            EXPECT_TRUE(*code == 0 || *code == -sig) << "signal " << sig << " at " << delayMs << " ms: " << *code;
            // Checked for both accepted exit codes: a process killed the default way must not
            // leave a changed mode behind either.
            EXPECT_EQ(currentMode(), "1280x1024") << "signal " << sig << " at " << delayMs << " ms";
        }
    }
}

}  // namespace
}  // namespace veldmoor
