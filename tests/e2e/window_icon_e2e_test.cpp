// The saver's icon (resource 135) on its own windows: the flight's window and the
// Options dialog.
#include <gtest/gtest.h>

#include <signal.h>

#include "tests/support/private_x_server.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_probe.h"

namespace veldmoor {
namespace {

using namespace std::chrono_literals;
using test::Process;

// Waits for the process's window and reads its _NET_WM_ICON (width, height, pixels...).
std::vector<unsigned long> iconOf(test::XProbe& x, Process& process) {
    Window window = 0;
    // The condition also holds when the process ends, so a failed start does not use up the three
    // minutes; window is then still 0 and the icon stays empty.
    test::eventually([&] { return !process.running() || (window = x.windowOfProcess(process.pid())) != 0; }, 180s);
    std::vector<unsigned long> icon;
    // The property may be set some time after the window appears, so it is polled separately, and
    // each try replaces the last result.
    if (window) test::eventually([&] { return !(icon = x.cardinals(window, "_NET_WM_ICON")).empty(); }, 20s);
    return icon;
}

TEST(WindowIcon, FlightWindowAndOptionsDialogCarryTheSaversIcon) {
    test::PrivateXServer server;
    ASSERT_TRUE(server.ready());
    // Declared after the server, so the probe is destroyed while its server object still exists.
    test::XProbe x;
    ASSERT_TRUE(x.ok());
    test::TempDir home;
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + home.path().string()};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--window", "160x120", "--frames", "100000"}, std::vector<std::string>{"/c"}}) {
        Process saver(VELDMOOR3D_PATH, args, environment);
        const std::vector<unsigned long> icon = iconOf(x, saver);
        // The two elements read next must exist, hence an assertion that stops the test.
        ASSERT_GE(icon.size(), 2u) << args[0] << ": " << saver.errors();
        EXPECT_EQ(icon[0], 64u) << args[0];
        EXPECT_EQ(icon[1], 64u) << args[0];
        // Width, height and one value a pixel: 2 + 64 * 64 = 4098.
        ASSERT_EQ(icon.size(), 2 + 64u * 64u) << args[0];
        int opaque = 0;
        // Pixels are ARGB with alpha in the top byte. Counts those that are fully opaque and not
        // black; more than 2048 of the 4096 must be.
        for (std::size_t i = 2; i < icon.size(); ++i) opaque += (icon[i] >> 24) == 0xFF && (icon[i] & 0xFFFFFF) != 0;
        EXPECT_GT(opaque, 64 * 64 / 2) << args[0] << ": the picture, not an empty square";
        saver.signal(SIGTERM);
        saver.wait(30s);
    }
}

}  // namespace
}  // namespace veldmoor
