/*
 * Checks that a log works without a file, and that an attached file receives each message as one
 * line, with any number after its label.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "shell/log.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {

TEST(Log, SilentByDefaultAndOneLinePerMessageWithAFile) {
    Log silent;
    silent.open("Log.txt");
    silent.write("Starting...");
    EXPECT_EQ(silent.fileName(), "Log.txt");

    test::TempDir dir;
    const auto path = (dir.path() / "log.txt").string();
    Log log;
    ASSERT_TRUE(log.attachFile(path));
    log.write("Starting...");
    log.write("Max Texture Units: ", 8);
    log.write("Fps: ", 42.5f);
    // The log is still open here, so its lines must already have reached the file.
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "Starting...\nMax Texture Units: 8\nFps: 42.5\n");
}

}  // namespace veldmoor
