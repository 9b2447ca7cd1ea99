#include <gtest/gtest.h>

#include "shell/command_line.h"

namespace veldmoor {
namespace {

struct SwitchCase {
    const char* commandLine;
    RunMode mode;
    std::uint32_t parentWindow;  // expected, starting from 77 before the parse
};

TEST(CommandLine, SwitchesChooseTheRunMode) {
    const SwitchCase cases[] = {
        {"saver.scr", RunMode::Configure, 77},
        {"saver.scr plain words", RunMode::Configure, 77},
        {"saver.scr /s", RunMode::Run, 77},
        {"saver.scr -S", RunMode::Run, 77},
        {"saver.scr /x", RunMode::Run, 77},
        {"saver.scr /", RunMode::Run, 77},
        {"saver.scr /p1234", RunMode::Preview, 1234},
        {"saver.scr /p:1234", RunMode::Preview, 1234},
        {"saver.scr /p 1234", RunMode::Preview, 1234},
        {"saver.scr /P1234", RunMode::Preview, 1234},
        {"saver.scr /p", RunMode::Preview, 77},
        {"saver.scr /c:5678", RunMode::Configure, 5678},
        {"saver.scr /c", RunMode::Configure, 0},
        {"saver.scr /t", RunMode::Preview, 77},
        {"\"C:\\My Savers\\veld-moor/3d.scr\" /s", RunMode::Run, 77},
        {"\"C:\\My Savers\\veld-moor/3d.scr\"", RunMode::Configure, 77},
        {"C:\\My Savers\\veld-moor.scr /c", RunMode::Run, 77},  // the dash after the first space counts
        {"\"unterminated /s", RunMode::Configure, 77},
    };
    for (const SwitchCase& c : cases) {
        std::uint32_t parent = 77;
        EXPECT_EQ(parseCommandLine(c.commandLine, parent), c.mode) << c.commandLine;
        EXPECT_EQ(parent, c.parentWindow) << c.commandLine;
    }
}

TEST(CommandLine, LongOptionsAreTakenOutBeforeTheSwitches) {
    ParsedArguments parsed = parseLongOptions({"--window", "640x480", "/s", "--frames=30", "--seed", "7",
                                               "--local-time", "10:09:30", "--fixed-delta", "1"});
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    ASSERT_TRUE(parsed.options.window);
    EXPECT_EQ(parsed.options.window->width, 640);
    EXPECT_EQ(parsed.options.window->height, 480);
    EXPECT_EQ(parsed.options.frames, 30);
    EXPECT_EQ(parsed.options.seed, 7u);
    ASSERT_TRUE(parsed.options.localTime);
    EXPECT_EQ(parsed.options.localTime->minute, 9);
    EXPECT_EQ(parsed.options.fixedDelta, 1.0f);
    EXPECT_TRUE(parsed.options.messagesToStderr);  // implied by --frames
    EXPECT_EQ(parsed.rest, std::vector<std::string>{"/s"});
    EXPECT_TRUE(holdsSwitch(parsed.rest));
    EXPECT_TRUE(parsed.options.selectsFlight());
}

TEST(CommandLine, BadLongOptionsGiveOneLine) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--window"}, {"--window", "640"}, {"--window", "0x480"}, {"--frames", "-3"},
        {"--frames", "ten"}, {"--local-time", "25:00:00"}, {"--messages", "popup"}, {"--help=yes"},
        {"--max-fps", "-1"}, {"--max-fps", "1001"}, {"--max-fps", "fast"},
    };
    for (const auto& args : bad) {
        ParsedArguments parsed = parseLongOptions(args);
        EXPECT_FALSE(parsed.error.empty()) << args[0];
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, JoinQuotesAProgramPathWithSpaces) {
    EXPECT_EQ(joinCommandLine("/opt/veld moor/veldmoor3d", {"/p", "1234"}), "\"/opt/veld moor/veldmoor3d\" /p 1234");
    std::uint32_t parent = 0;
    EXPECT_EQ(parseCommandLine(joinCommandLine("/opt/veld-moor/veldmoor3d", {}), parent), RunMode::Configure)
        << "a path without spaces is skipped whole, its own slashes and dashes included";
    EXPECT_EQ(parseCommandLine(joinCommandLine("/opt/veld moor/bin", {"/s"}), parent), RunMode::Run);
}

}  // namespace
}  // namespace veldmoor
