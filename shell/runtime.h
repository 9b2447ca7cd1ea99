// The runtime: made once in main, it owns the process-wide instances (the run mode, the
// render window with its frame timer, the log, and the modules of the full-screen run)
// and holds the platform. Tests build one over a fake platform.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/pak_archive.h"
#include "assets/texture_manager.h"
#include "overlay/digital_clock.h"
#include "platform/platform.h"
#include "shell/log.h"
#include "shell/render_window.h"
#include "shell/run_mode.h"

namespace veldmoor {

// What the full-screen run takes from the settings.
struct FullScreenChoices {
    ScreenMode mode{1024, 768, 32};  // the display mode (width, height, colour bits)
    float gamma = 3.0f;              // exponent 4 - gamma; 3 keeps the ramp unchanged
    bool exitOnMouseMove = true;
    bool enableMusic = false;
    float soundVolume = 1.0f;
    bool showFps = false;
    bool showTime = true;
    bool clock24h = false;
};

// Our own switches of an automated or windowed run.
struct RunControls {
    bool windowed = false;                  // --window: no mode switch, gamma or cursor change
    std::optional<long long> frameLimit;    // --frames N
    std::optional<std::string> screenshot;  // --screenshot FILE.png
    bool benchmark = false;                 // --benchmark
};

// Start-up phases and frame times of a run, for --benchmark.
struct RunStatistics {
    using Clock = std::chrono::steady_clock;
    Clock::time_point processStart = Clock::now();
    std::vector<std::pair<std::string, double>> startupMs;  // phase name, milliseconds
    Clock::time_point phaseStart = processStart;
    std::optional<double> firstFrameMs;
    std::vector<double> frameMs;
    Clock::time_point lastFrameEnd{};
    long long framesDrawn = 0;

    // Closes the current start-up phase under a name.
    void endPhase(const std::string& name);
};

struct Runtime;

// Restores the gamma ramp and the display mode (and shows the cursor), then ends the
// process with the exit code: the one way out for a step that cannot go on.
[[noreturn]] void exitEarly(Runtime& runtime, int exitCode);

struct Runtime {
    explicit Runtime(Platform& p)
        : platform(p), textures(archive, p, [this](int exitCode) { exitEarly(*this, exitCode); }) {}
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Platform& platform;
    // Ends the process after exitEarly has restored the display (tests replace it).
    std::function<void(int exitCode)> terminate = [](int exitCode) { std::exit(exitCode); };
    Log log;
    RunMode runMode = RunMode::Exit;
    FullScreenChoices choices;
    RunControls controls;
    std::vector<std::uint8_t> mediaFile;  // --media: the archive read from a file
    PakArchive archive;
    TextureManager textures;
    GlyphSet glyphs;
    RenderWindow window;
    RunStatistics statistics;
    bool screenshotWritten = false;
};

}  // namespace veldmoor
