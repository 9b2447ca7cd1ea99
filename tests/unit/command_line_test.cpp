/*
 * Checks how the arguments of a start turn into a run mode, a parent or host window and a set of
 * options, for the Windows switches and for the forms a Linux screensaver host uses. Long options
 * are taken out first, and what is left in rest goes on to choose the mode; parseInvocation also
 * accepts one-dash spellings and settles the host's window. An error travels as one line of text
 * within the result, so it has to be looked at before the other values are used. Further tests
 * cover how options, stored settings and hosted defaults combine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <set>

#include "tests/support/process.h"

#include "shell/command_line.h"
#include "shell/run_options.h"

namespace veldmoor {
namespace {

struct SwitchCase {
    const char* commandLine;
    RunMode mode;
    std::uint64_t parentWindow;  // expected, starting from 77 before the parse
};

TEST(CommandLine, SwitchesChooseTheRunMode) {
    // The first slash or dash after the program name decides, in either letter case, and an
    // unknown letter such as x runs the saver. Without a number /p leaves the parent window as it
    // was, while /c sets it to 0. A quoted program name ends at its closing quote, an unquoted one
    // at the first space, so the unquoted path with a space has its own dash read as the switch
    // and /c is not reached.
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
        // Handles are pointer-sized: above 2^31, above 2^32 and a sign-extended one
        {"saver.scr /p 3000000000", RunMode::Preview, 3000000000u},
        {"saver.scr /p:4294967297", RunMode::Preview, 4294967297u},
        {"saver.scr /c:18446744071562133536", RunMode::Configure, 0xFFFFFFFF80010020u},
        {"saver.scr /t", RunMode::Preview, 77},
        {"\"C:\\My Savers\\veld-moor/3d.scr\" /s", RunMode::Run, 77},
        {"\"C:\\My Savers\\veld-moor/3d.scr\"", RunMode::Configure, 77},
        {"C:\\My Savers\\veld-moor.scr /c", RunMode::Run, 77},  // the dash after the first space counts
        {"\"unterminated /s", RunMode::Configure, 77},
    };
    for (const SwitchCase& c : cases) {
        // Set afresh for each case, since a handle from the case before would otherwise show
        // through where a switch leaves the value alone.
        std::uint64_t parent = 77;
        EXPECT_EQ(parseCommandLine(c.commandLine, parent), c.mode) << c.commandLine;
        EXPECT_EQ(parent, c.parentWindow) << c.commandLine;
    }
}

TEST(CommandLine, LongOptionsAreTakenOutBeforeTheSwitches) {
    // Values may follow as a separate argument or after an equals sign. The bare /s sits between
    // two options to show that it is kept in rest.
    ParsedArguments parsed = parseLongOptions({"--window", "640x480", "/s", "--frames=30", "--seed", "7",
                                               "--local-time", "10:09:30", "--fixed-delta", "1"});
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    ASSERT_TRUE(parsed.options.window);
    EXPECT_EQ(parsed.options.window->width, 640);
    EXPECT_EQ(parsed.options.window->height, 480);
    EXPECT_EQ(parsed.options.frames, 30);
    EXPECT_EQ(parsed.options.seed, 7u);
    ASSERT_TRUE(parsed.options.localTime);
    // The leading zero must not make 09 an octal number, which it cannot be.
    EXPECT_EQ(parsed.options.localTime->minute, 9);
    EXPECT_EQ(parsed.options.fixedDelta, 1.0f);
    EXPECT_TRUE(parsed.options.messagesToStderr);  // implied by --frames
    EXPECT_EQ(parsed.rest, std::vector<std::string>{"/s"});
    EXPECT_TRUE(holdsSwitch(parsed.rest));
    EXPECT_TRUE(parsed.options.selectsFlight());
}

TEST(CommandLine, BadLongOptionsGiveOneLine) {
    // Covers missing values, malformed ones, values out of range and a value where none is taken.
    // 0x480 is a window without width, and 1001 is over the limit of --max-fps, whose 0 is
    // accepted in a later test.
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

// What a Linux start makes of its arguments: the host's window, the mode, or the one
// line of a refusal.
struct InvocationCase {
    std::vector<std::string> args;
    const char* environmentWindow;   // XSCREENSAVER_WINDOW, or null
    const char* error;               // a part of the error line, or null for none
    std::optional<std::uint64_t> host;  // the host's window (0: the root window), or none
    RunMode mode;                    // without a host window
    std::uint64_t parentWindow;      // after /p or /c, from 0
};

TEST(CommandLine, HostAndScreensaverFormsOnLinux) {
    const RunMode Run = RunMode::Run, Conf = RunMode::Configure, Prev = RunMode::Preview;
    // The host's window is settled in order: an id given as an option, then the environment
    // variable, then --root, which alone yields 0. A Windows switch or --window sets the variable
    // aside. With one dash the switch letters have to stand alone, so -S runs the saver but -s1
    // and -start are refused, and so is -x, although /x runs.
    const InvocationCase cases[] = {
        // xscreensaver 6 and its settings program, and the older one-dash forms
        {{"--root"}, nullptr, nullptr, 0, Run, 0},
        {{"-root"}, nullptr, nullptr, 0, Run, 0},
        {{"--root"}, "0x42", nullptr, 0x42, Run, 0},
        {{}, "0x42", nullptr, 0x42, Run, 0},
        {{"--root", "--window-id", "0x400C9C"}, "0x400C9C", nullptr, 0x400C9C, Run, 0},
        {{"-window-id", "1234"}, nullptr, nullptr, 1234, Run, 0},
        {{"--window-id=0x1c00007"}, nullptr, nullptr, 0x1c00007, Run, 0},
        {{"-window-id=0X10"}, "0x42", nullptr, 16, Run, 0},
        {{"--root", "--fps", "--music", "on"}, nullptr, nullptr, 0, Run, 0},
        // the Windows switches keep their rules; the variable does not outvote them
        {{"/s"}, nullptr, nullptr, std::nullopt, Run, 0},
        {{"-S"}, nullptr, nullptr, std::nullopt, Run, 0},
        {{"/x"}, nullptr, nullptr, std::nullopt, Run, 0},
        {{"-p", "1234"}, nullptr, nullptr, std::nullopt, Prev, 1234},
        {{"-P:99"}, nullptr, nullptr, std::nullopt, Prev, 99},
        {{"-c:5678"}, "0x42", nullptr, std::nullopt, Conf, 5678},
        {{"-t"}, nullptr, nullptr, std::nullopt, Prev, 0},
        {{}, nullptr, nullptr, std::nullopt, Conf, 0},
        {{"--window", "640x480"}, "0x42", nullptr, std::nullopt, Run, 0},
        // refused with one line
        {{"-x"}, nullptr, "unknown option -x", std::nullopt, Run, 0},
        {{"-geometry", "640x480"}, nullptr, "unknown option -geometry", std::nullopt, Run, 0},
        {{"-s1"}, nullptr, "unknown option -s1", std::nullopt, Run, 0},
        {{"-start"}, nullptr, "unknown option -start", std::nullopt, Run, 0},
        {{"--bogus"}, nullptr, "unknown option --bogus", std::nullopt, Run, 0},
        {{"-window-id"}, nullptr, "--window-id needs a window id", std::nullopt, Run, 0},
        {{"--window-id", "nonsense"}, nullptr, "--window-id needs", std::nullopt, Run, 0},
        {{"--window-id", "0"}, nullptr, "--window-id needs", std::nullopt, Run, 0},
        {{"--window-id", "-5"}, nullptr, "--window-id needs", std::nullopt, Run, 0},
        {{"-root=yes"}, nullptr, "--root takes no value", std::nullopt, Run, 0},
        {{"--root"}, "junk", "XSCREENSAVER_WINDOW does not name a window", std::nullopt, Run, 0},
        {{"-max-fps", "1001"}, nullptr, "--max-fps needs", std::nullopt, Run, 0},
        {{"--max-fps=-1"}, nullptr, "--max-fps needs", std::nullopt, Run, 0},
    };
    for (const InvocationCase& c : cases) {
        std::string label;
        for (const std::string& a : c.args) label += a + " ";
        const Invocation invocation = parseInvocation(c.args, c.environmentWindow);
        if (c.error) {
            EXPECT_NE(invocation.parsed.error.find(c.error), std::string::npos) << label << invocation.parsed.error;
            EXPECT_EQ(invocation.parsed.error.find('\n'), std::string::npos) << label;
            // The remaining fields of a refused case are only filled in and not compared.
            continue;
        }
        ASSERT_EQ(invocation.parsed.error, "") << label;
        // Zero is a valid host window, the root, so a separate flag tells whether a host window
        // was requested.
        EXPECT_EQ(invocation.host.requested, c.host.has_value()) << label;
        if (c.host) {
            EXPECT_EQ(invocation.host.windowId, *c.host) << label;
            // A hosted case ends here, because its mode is not chosen from the switches.
            continue;
        }
        std::uint64_t parent = 0;
        EXPECT_EQ(chooseRunMode(invocation.parsed.options, invocation.parsed.rest, "veldmoor3d", parent), c.mode)
            << label;
        EXPECT_EQ(parent, c.parentWindow) << label;
    }
}

TEST(CommandLine, OneDashNamesOurOptionsAndHelpAndVersionNeverRunTheSaver) {
    // Both lists must give the same options, whatever the number of dashes and whether a value is
    // joined by an equals sign. --fps stands directly before another option to show that it takes
    // no value, and --music must not be mistaken for the start of --music-volume.
    const std::vector<std::vector<std::string>> forms = {
        {"--music", "on", "--clock=off", "--max-fps", "30", "--fps", "--music-volume", "70"},
        {"-music", "on", "-clock=off", "-max-fps=30", "-fps", "-music-volume", "70"},
    };
    for (const auto& args : forms) {
        const Invocation invocation = parseInvocation(args, nullptr);
        ASSERT_EQ(invocation.parsed.error, "") << args[0];
        const LongOptions& o = invocation.parsed.options;
        EXPECT_EQ(o.enableMusic, true);
        EXPECT_EQ(o.showTime, false);
        EXPECT_EQ(o.maxFps, 30);
        EXPECT_TRUE(o.fps);
        EXPECT_EQ(o.musicVolume, 70);
        EXPECT_TRUE(invocation.parsed.rest.empty());
    }
    for (const char* help : {"-h", "-help", "--help"})
        EXPECT_TRUE(parseInvocation({help}, nullptr).parsed.options.help) << help;
    for (const char* version : {"-v", "-version", "--version"})
        EXPECT_TRUE(parseInvocation({version}, nullptr).parsed.options.version) << version;
    EXPECT_EQ(parseInvocation({"--max-fps", "0"}, nullptr).parsed.options.maxFps, 0) << "0: as fast as possible";
    EXPECT_FALSE(parseInvocation({}, nullptr).parsed.options.maxFps);
}

// Both entry points answer these before building a runtime; anything else runs.
TEST(CommandLine, ErrorsHelpAndVersionAreAnsweredWithoutRunning) {
    // Exit code 2 stands for a bad option, told in one line on stderr, and 0 for help or version.
    // None means the start was not answered here, and then nothing may be printed either.
    const struct {
        std::vector<std::string> args;
        std::optional<int> exitCode;
    } cases[] = {
        {{"--no-such-option"}, 2}, {{"--max-fps", "fast"}, 2}, {{"--help"}, 0},
        {{"--version"}, 0},        {{"/s"}, std::nullopt},     {{"--seed", "7", "/s"}, std::nullopt},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(answerWithoutRunning(parseLongOptions(c.args), "1.2.3"), c.exitCode) << c.args[0];
        const std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
        if (c.exitCode == 2) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        if (c.args[0] == "--version") {
            EXPECT_EQ(out, "veldmoor3d 1.2.3\n");
        }
        if (!c.exitCode) {
            EXPECT_EQ(out + err, "");
        }
    }
}

TEST(CommandLine, HostedRunsTakeTheHostsOptionsOverHackDefaults) {
    // Each stored value differs from what a hosted run falls back to, so a setting that leaks
    // through would show.
    Settings stored;
    stored.showTime = true;
    stored.showFps = true;
    stored.enableMusic = true;
    stored.soundVolume = 80;
    // The third argument says that a host started the run: the stored settings are then ignored,
    // and a volume of 80 becomes 50.
    const FullScreenChoices hosted = runChoices(stored, {}, true);
    EXPECT_FALSE(hosted.showTime);
    EXPECT_FALSE(hosted.showFps);
    EXPECT_FALSE(hosted.enableMusic) << "a hosted run without a music option plays none";
    EXPECT_EQ(hosted.soundVolume, 50.0f);
    const FullScreenChoices own = runChoices(stored, {}, false);
    EXPECT_TRUE(own.showTime && own.showFps && own.enableMusic) << "our own runs keep the stored settings";
    EXPECT_EQ(own.soundVolume, 80.0f);

    LongOptions options;
    options.fps = true;
    options.enableMusic = true;
    EXPECT_TRUE(runChoices(stored, options, true).showFps);
    EXPECT_TRUE(runChoices(stored, options, true).enableMusic);
    // fps is still set from above, so both options are present in this check.
    options.showFps = false;
    EXPECT_FALSE(runChoices(stored, options, true).showFps) << "--show-fps=off outvotes --fps";
}

// The man page and --help tell of the same options, and each is one the parser takes.
TEST(CommandLine, ManPageAndUsageNameTheSameOptions) {
    // Takes a copy because it rewrites the text. The man page writes a dash as backslash and dash;
    // each replacement shortens the text by one character, so searching again from the start comes
    // to an end.
    auto optionsIn = [](std::string text) {
        for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
        std::set<std::string> names;
        // A letter must follow the two dashes, so a ruled line is not taken for an option, and the
        // match runs on through further dashes, so --music-volume is not cut to --music. It needs
        // a variable because the iterators refer to it while they run.
        const std::regex option(R"(--[a-z][-a-z0-9]*)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
            names.insert(it->str());
        return names;
    };
    const std::set<std::string> usage = optionsIn(usageText());
    const std::set<std::string> manual = optionsIn(test::readFile(VELDMOOR_SOURCE_DIR "/resources/linux/veldmoor3d.6"));
    EXPECT_EQ(usage, manual);
    for (const std::string& name : usage) {
        // The value 1 need not suit the option: errors about the value are ignored, and only an
        // unknown name counts.
        const ParsedArguments parsed = parseLongOptions({name, "1"});
        EXPECT_EQ(parsed.error.find("unknown option"), std::string::npos) << name;
    }
    // Two empty sets would be equal too, so a few known names prove that options were found at
    // all.
    EXPECT_TRUE(usage.count("--max-fps") && usage.count("--window-id") && usage.count("--root"));
}

TEST(CommandLine, JoinQuotesAProgramPathWithSpaces) {
    // The quotes are needed because an unquoted program name ends at its first space, and the rest
    // of the path would be searched for switches.
    EXPECT_EQ(joinCommandLine("/opt/veld moor/veldmoor3d", {"/p", "1234"}), "\"/opt/veld moor/veldmoor3d\" /p 1234");
    std::uint64_t parent = 0;
    EXPECT_EQ(parseCommandLine(joinCommandLine("/opt/veld-moor/veldmoor3d", {}), parent), RunMode::Configure)
        << "a path without spaces is skipped whole, its own slashes and dashes included";
    EXPECT_EQ(parseCommandLine(joinCommandLine("/opt/veld moor/bin", {"/s"}), parent), RunMode::Run);
}

}  // namespace
}  // namespace veldmoor
