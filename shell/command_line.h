// The command line: our own long options (taken out first) and the screensaver switches
// of the rest (/s, /c, /p HWND, /t, ...), parsed as Windows hands them over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "shell/run_mode.h"

namespace veldmoor {

// Parses the narrow command line (program path included) into a run mode; may set
// parentWindow (the handle after /p or /c).
RunMode parseCommandLine(std::string_view commandLine, std::uint64_t& parentWindow);

// Our long options: every argument that begins with "--", and the same names after a
// single dash ("-music on", "-window-id 0x1c00007"), the form xscreensaver hacks take.
struct LongOptions {
    bool help = false;                      // --help, -help, -h
    bool version = false;                   // --version, -version, -v
    std::optional<ScreenMode> window;       // --window WxH
    std::optional<long long> frames;        // --frames N
    std::optional<float> fixedDelta;        // --fixed-delta D
    std::optional<std::uint32_t> seed;      // --seed S
    std::optional<LocalTime> localTime;     // --local-time HH:MM:SS
    std::optional<std::string> screenshot;  // --screenshot FILE.png
    std::vector<long long> captureFrames;   // --capture-frames N,N,... (0: the loading screen)
    std::optional<std::string> captureDir;  // --capture-dir DIR: where they go, as frame-N.png
    bool benchmark = false;                 // --benchmark
    bool benchmarkPasses = false;           // --benchmark-passes: --benchmark with per-pass figures
    bool checkGl = false;                   // --check-gl: glGetError after every frame
    std::optional<std::string> log;         // --log FILE
    bool messagesToStderr = false;          // --messages stderr (implied by --frames, --benchmark)
    std::optional<std::string> exportResources;  // --export-resources DIR
    std::optional<std::string> media;       // --media ARCHIVE
    // Overrides of stored settings for this run (the xscreensaver configuration uses them).
    std::optional<bool> showTime;           // --clock on|off
    std::optional<bool> clock24h;           // --clock-24h on|off
    std::optional<bool> showFps;            // --show-fps on|off
    std::optional<bool> enableMusic;        // --music on|off
    std::optional<int> musicVolume;         // --music-volume 0..100
    std::optional<int> maxFps;              // --max-fps 0..1000 (0: as fast as possible)
    // The host's options (xscreensaver): they draw the flight into the host's window.
    bool root = false;                      // --root: XSCREENSAVER_WINDOW, else the root window
    std::optional<std::uint64_t> windowId;  // --window-id ID (decimal or 0x-hex)
    bool fps = false;                       // --fps: show the frame rate

    // Whether an option asks for the flight when no switch of the screensaver is left.
    bool selectsFlight() const { return window || frames || benchmark || screenshot; }
};

struct ParsedArguments {
    LongOptions options;
    std::vector<std::string> rest;  // the arguments that are not long options, in order
    std::string error;              // non-empty: one line describing the bad option
};

// Separates the long options from the rest of argv (argv[0] excluded). Single-dash
// arguments that name no long option stay in the rest.
ParsedArguments parseLongOptions(const std::vector<std::string>& arguments);

// The first argument of the rest that begins with a dash but is not a screensaver switch
// of its own (-s, -c, -c:HWND, -p HWND, -p:HWND, -t, in either letter case), as the one
// line to print; empty when there is none. Slash forms always keep their own rules.
std::string unknownDashArgument(const std::vector<std::string>& rest);

// Where the flight goes for a host (xscreensaver).
struct HostWindowRequest {
    bool requested = false;      // the flight goes into a host window
    std::uint64_t windowId = 0;  // the window; 0 with requested = the root window
    std::string error;           // non-empty: XSCREENSAVER_WINDOW names no window
};

// The host's window: --window-id, else XSCREENSAVER_WINDOW with --root or when neither a
// switch of the screensaver nor --window is given, else the root window with --root.
// environmentWindow may be null.
HostWindowRequest hostWindowRequest(const LongOptions& options, const std::vector<std::string>& rest,
                                    const char* environmentWindow);

// What the Linux entry point makes of argv (argv[0] excluded) and XSCREENSAVER_WINDOW
// (may be null): the long options, the rest, the host's window, and in parsed.error the
// first problem (a bad long option, an unknown dash argument, a bad window variable).
struct Invocation {
    ParsedArguments parsed;
    HostWindowRequest host;
};
Invocation parseInvocation(const std::vector<std::string>& arguments, const char* environmentWindow);

// Joins the program path and the remaining arguments into one command line, quoting the
// program path when it holds a space.
std::string joinCommandLine(std::string_view programPath, const std::vector<std::string>& rest);

// Whether the remaining arguments hold a switch of their own (a "/" or "-").
bool holdsSwitch(const std::vector<std::string>& rest);

// The usage text of --help.
std::string usageText();

}  // namespace veldmoor
