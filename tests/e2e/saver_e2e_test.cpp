// The saver run as a user runs it, under the test run's Xvfb server.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/private_x_server.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

using namespace std::chrono_literals;
using test::Process;

// Width and height from a PNG file's header; {0, 0} when it is not a PNG.
std::pair<int, int> pngSize(const std::string& bytes) {
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk name,
    // then width and height with 4 each. The size check comes first so that the reads below stay
    // inside the string.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    // PNG stores numbers with the high byte first: the bytes 0, 0, 2, 128 at offset 16 make 2 *
    // 256 + 128 = 640.
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

// Waits until the saver's log says its frames have begun.
bool waitForFrames(const std::string& logPath, Process& saver, std::chrono::milliseconds limit) {
    // The steady clock keeps the limit right even when the system's time is changed during the
    // wait.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (test::readFile(logPath).find("OpenGL initialized") != std::string::npos) {
            // The log line comes with the set-up of OpenGL, so a short pause lets the run get past
            // it.
            std::this_thread::sleep_for(300ms);
            return true;
        }
        // A saver that has ended will log nothing more, so the caller fails now and not after the
        // whole limit.
        if (!saver.running()) return false;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST(SaverEndToEnd, WindowedRunWritesAScreenshotOfTheWindowSize) {
    test::TempDir dir;
    const std::string shot = (dir.path() / "out.png").string();
    Process saver(VELDMOOR3D_PATH, {"--window", "640x480", "--frames", "30", "--screenshot", shot});
    ASSERT_TRUE(saver.started());
    EXPECT_EQ(saver.wait(60s), 0) << saver.errors();
    EXPECT_EQ(pngSize(test::readFile(shot)), std::make_pair(640, 480));
}

TEST(SaverEndToEnd, AScreenshotWithoutAFrameLimitIsWrittenOnceWhenTheRunEnds) {
    test::TempDir dir;
    const std::string shot = (dir.path() / "out.png").string();
    const std::string capture = (dir.path() / "frame-5.png").string();
    // There is no --frames here, so the run goes on until the signal below ends it.
    Process saver(VELDMOOR3D_PATH, {"--window", "320x240", "--fixed-delta", "4", "--screenshot", shot,
                                    "--capture-frames", "5", "--capture-dir", dir.path().string(), "--messages", "stderr"});
    ASSERT_TRUE(saver.started());
    // Frame 5 has been drawn once its capture is there.
    const auto end = std::chrono::steady_clock::now() + 60s;
    // Stops on the capture, on an early end of the saver or on the deadline; the assertion after
    // it tells the first from the other two.
    while (!std::filesystem::exists(capture) && saver.running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(std::filesystem::exists(capture)) << saver.errors();
    // Checked while the run still goes on, since the signal below is what brings the screenshot
    // about.
    EXPECT_FALSE(std::filesystem::exists(shot)) << "nothing is written while frames are drawn";
    saver.signal(SIGTERM);
    EXPECT_EQ(saver.wait(60s), 0) << saver.errors();
    EXPECT_EQ(pngSize(test::readFile(shot)), std::make_pair(320, 240));
    EXPECT_NE(saver.errors().find("screenshot written to"), std::string::npos) << saver.errors();
}

TEST(SaverEndToEnd, WithoutADisplayTheSaverAndTheDialogEndAtOnceWithExitCodeOne) {
    for (const char* mode : {"/s", "/c"}) {
        test::TempDir config;
        // The entries without an equals sign name variables to be absent from the run, as the
        // message expected below requires. The video driver is among them so that an inherited
        // choice cannot give the saver another way to show itself.
        Process saver(VELDMOOR3D_PATH, {mode},
                      {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_CONFIG_HOME=" + config.path().string()});
        EXPECT_EQ(saver.wait(60s), 1) << mode << ": " << saver.errors();
        EXPECT_NE(saver.errors().find("no display to show on: DISPLAY is not set"), std::string::npos)
            << mode << ": " << saver.errors();
    }
}

TEST(SaverEndToEnd, BenchmarkPrintsOneJsonObject) {
    Process saver(VELDMOOR3D_PATH, {"--window", "320x240", "--frames", "20", "--benchmark"});
    ASSERT_EQ(saver.wait(60s), 0) << saver.errors();
    std::string out = saver.output();
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // Other output may come before the JSON, so only the last line is judged: "a\n{...}" gives
    // "{...}". The trailing newlines had to go first, or the last line would be empty. Without any
    // newline the whole output is taken.
    const std::string last = out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.front(), '{');
    EXPECT_EQ(last.back(), '}');
    for (const char* key : {"\"startupMs\"", "\"firstFrame\"", "\"frames\":20", "\"frameMs\"", "\"mean\"",
                            "\"median\"", "\"p95\"", "\"max\"", "\"fps\"", "\"peakRssMb\"", "\"cores\"",
                            "\"cpuMs\"", "\"cpuMsPerFrame\"", "\"coresUsed\""})
        EXPECT_NE(last.find(key), std::string::npos) << key << " in " << last;
}

TEST(SaverEndToEnd, BadOptionsExitWithTwo) {
    // One option that does not exist and one known option with a malformed value: both must give
    // exit code 2 and a message that starts with the program's name.
    for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"}, {"--window", "x"}}) {
        Process saver(VELDMOOR3D_PATH, args);
        EXPECT_EQ(saver.wait(10s), 2);
        EXPECT_NE(saver.errors().find("veldmoor3d: "), std::string::npos);
    }
    Process help(VELDMOOR3D_PATH, {"--help"});
    EXPECT_EQ(help.wait(10s), 0);
    EXPECT_NE(help.output().find("--window"), std::string::npos);
}

// Waits until the running saver has written a file (a frame it saves as it goes); false
// when it ends first or the generous limit passes.
bool waitForFile(const std::filesystem::path& file, Process& saver) {
    const auto end = std::chrono::steady_clock::now() + 180s;
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(file)) return true;
        // Looks once more because the saver may have written the file and ended between the check
        // above and this one.
        if (!saver.running()) return std::filesystem::exists(file);
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST(SaverEndToEnd, FullScreenRunEndsOnAKeyButNotOnTheSpaceBar) {
    // A virtual clock and saved frames make the order of events visible: the space bar is
    // pressed once frame 5 is saved, and the run must go on to save frame 200.
    test::TempDir dir;
    const std::string log = (dir.path() / "log.txt").string();
    // No frame limit is given, so neither capture ends the run and only a key is left to do it.
    // Frame 200 lies far enough after frame 5 for the space bar to have taken effect if it had
    // one.
    Process saver(VELDMOOR3D_PATH, {"/s", "--fixed-delta", "16", "--capture-frames", "5,200", "--capture-dir",
                                    dir.path().string(), "--log", log, "--messages", "stderr"});
    ASSERT_TRUE(waitForFile(dir.path() / "frame-5.png", saver)) << saver.errors();
    test::runTool("xdotool key space");
    EXPECT_TRUE(waitForFile(dir.path() / "frame-200.png", saver)) << "the space bar does not end the run";
    // Still running after the last capture, so the end that follows belongs to the second key.
    EXPECT_TRUE(saver.running());
    test::runTool("xdotool key a");
    EXPECT_EQ(saver.wait(60s), 0) << "a key ends the run";
    // The log line about the gamma shows that the run went through its shutdown and did not just
    // stop.
    EXPECT_NE(test::readFile(log).find("Set old Gamma: "), std::string::npos);
}

TEST(SaverEndToEnd, AQuickClickBetweenTwoFramesEndsTheRun) {
    // Two frames a second: xdotool's press and release both land between two frames, so
    // the button is up again when the frame looks; the press itself must end the run. The
    // pointer does not move, so the mouse rule cannot end it instead.
    test::TempDir dir;
    const std::string log = (dir.path() / "log.txt").string();
    // Two frames a second leave about 500 ms between frames, and the capture of frame 3 shows that
    // the run is under way before the click.
    Process saver(VELDMOOR3D_PATH, {"/s", "--max-fps", "2", "--capture-frames", "3", "--capture-dir",
                                    dir.path().string(), "--log", log, "--messages", "stderr"});
    ASSERT_TRUE(waitForFile(dir.path() / "frame-3.png", saver)) << saver.errors();
    test::runTool("xdotool click 1");
    EXPECT_EQ(saver.wait(60s), 0) << "a click ends the run";
    EXPECT_NE(test::readFile(log).find("Set old Gamma: "), std::string::npos);
}

TEST(SaverEndToEnd, TerminationSignalsEndTheRunThroughTheNormalShutdown) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // A new folder for each signal: with a shared log, waitForFrames could find the line of
        // the previous run and the signal would come too early.
        test::TempDir dir;
        const std::string log = (dir.path() / "log.txt").string();
        Process saver(VELDMOOR3D_PATH, {"/s", "--log", log, "--messages", "stderr"});
        ASSERT_TRUE(waitForFrames(log, saver, 180s)) << saver.errors();
        saver.signal(sig);
        // Exit code 0 and not the negative signal number: the saver handled the signal itself.
        EXPECT_EQ(saver.wait(60s), 0) << "signal " << sig;
        const std::string text = test::readFile(log);
        EXPECT_NE(text.find("Set old Gamma: "), std::string::npos) << sig;
        EXPECT_NE(text.find("Fps: "), std::string::npos) << sig << ": the window was shut down";
    }
}

TEST(SaverEndToEnd, AMessageBoxEndsOnReturnOrATerminationSignal) {
    // A stored mode the screen lacks: /s says "Display Mode Not Compatible" in a box.
    for (const bool bySignal : {true, false}) {
        // A new server for each round, so a box left over from the first could not be taken for
        // the second one's.
        test::PrivateXServer server;  // 1024 x 768 and no one else's windows
        ASSERT_TRUE(server.ready());
        test::TempDir config;
        std::filesystem::create_directories(config.path() / "veldmoor3d");
        // The stream is a temporary that closes at the end of this statement, so the settings are
        // complete on disk before the saver starts.
        std::ofstream(config.path() / "veldmoor3d" / "settings.reg", std::ios::binary)
            << "Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_CURRENT_USER\\Software\\BRAMBLIX Studio\\Veldmoor 3D Screensaver]\r\n"
               "\"Resolution:\"=dword:00000008\r\n\"Usemon:\"=dword:00000000\r\n";
        Process saver(VELDMOOR3D_PATH, {"/s"}, {"XDG_CONFIG_HOME=" + config.path().string()});
        ASSERT_TRUE(saver.started());
        bool shown = false;
        for (auto end = std::chrono::steady_clock::now() + 60s; !shown && std::chrono::steady_clock::now() < end;) {
            // The shell reports the status of grep, the last command of the pipe: 0 once a window
            // named Error exists and is mapped. A box that exists but is not yet viewable might
            // miss the key.
            shown = test::runTool("xwininfo -name Error 2>/dev/null | grep -q IsViewable") == 0;
            if (!shown) std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(shown) << saver.errors();
        if (bySignal)
            saver.signal(SIGTERM);
        else
            test::runTool("xdotool search --name '^Error$' windowfocus --sync key Return");
        // Only the end of the process is required here; its exit code is left open.
        EXPECT_TRUE(saver.wait(60s).has_value()) << (bySignal ? "SIGTERM" : "Return") << " did not end the box";
        // xwininfo fails when no window has that name, so a status other than 0 is the wanted
        // result.
        EXPECT_NE(test::runTool("xwininfo -name Error > /dev/null 2>&1"), 0) << "the box is gone";
    }
}

}  // namespace
}  // namespace veldmoor
