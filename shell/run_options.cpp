/*
 * Turns the parsed long options into an early exit code, opened files, a run mode, and the
 * controls and choices of the run. Settings are layered: a base from the stored settings or the
 * host defaults, then each option that was given, so later assignments win. applyRunOptions comes
 * last, since it reads the loaded settings and the host window already stored in the controls.
 */
#include "shell/run_options.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace veldmoor {

// The order sets the priority: a parse error wins over help, and help over version.
std::optional<int> answerWithoutRunning(const ParsedArguments& parsed, const char* version) {
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "veldmoor3d: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("veldmoor3d %s\n", version);
        return 0;
    }
    return std::nullopt;
}

bool openRunFiles(Runtime& runtime, const LongOptions& options) {
    if (options.log && !runtime.log.attachFile(*options.log)) {
        std::fprintf(stderr, "veldmoor3d: cannot write the log %s\n", options.log->c_str());
        return false;
    }
    if (options.media) {
        std::ifstream in(*options.media, std::ios::binary);
        // The archive is read whole into memory. Emptiness is the only test, so a missing file and
        // a file of zero bytes are refused alike.
        runtime.mediaFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (runtime.mediaFile.empty()) {
            std::fprintf(stderr, "veldmoor3d: cannot read the media archive %s\n", options.media->c_str());
            return false;
        }
    }
    return true;
}

RunMode chooseRunMode(const LongOptions& options, const std::vector<std::string>& rest,
                      const std::string& programPath, std::uint64_t& parentWindow) {
    // This path leaves parentWindow untouched; a remaining switch hands the decision to the
    // screensaver's own parser even when an option selects the flight.
    if (options.selectsFlight() && !holdsSwitch(rest)) return RunMode::Run;
    return parseCommandLine(joinCommandLine(programPath, rest), parentWindow);
}

FullScreenChoices runChoices(const Settings& settings, const LongOptions& options, bool hosted) {
    FullScreenChoices choices = choicesFrom(settings);
    if (hosted) {
        // The host's configuration shows every box unticked until it sends an option,
        // so that is what the hack does without one; the host's window sets the size.
        choices = FullScreenChoices{};
        choices.showTime = false;
        choices.clock24h = false;
        choices.showFps = false;
        choices.enableMusic = false;
        choices.soundVolume = 50.0f;
    }
    if (options.window) choices.mode = {options.window->width, options.window->height, 32};
    if (options.showTime) choices.showTime = *options.showTime;
    if (options.clock24h) choices.clock24h = *options.clock24h;
    // This option can only turn the display on; showFps is applied after it and can still turn it
    // off.
    if (options.fps) choices.showFps = true;
    if (options.showFps) choices.showFps = *options.showFps;
    if (options.enableMusic) choices.enableMusic = *options.enableMusic;
    if (options.musicVolume) choices.soundVolume = static_cast<float>(*options.musicVolume);
    // Automated runs measure the machine: no cap unless one is asked for.
    if (options.frames || options.benchmark) choices.maxFps = 0;
    // Applied after the uncapping above, so a benchmark given a cap of 60 runs with 60 rather than
    // 0.
    if (options.maxFps) choices.maxFps = *options.maxFps;
    return choices;
}

void applyRunOptions(Runtime& runtime, const LongOptions& options) {
    RunControls& controls = runtime.controls;
    controls.windowed = options.window.has_value();
    controls.frameLimit = options.frames;
    controls.screenshot = options.screenshot;
    controls.captureFrames = options.captureFrames;
    // Assigned only when given, so the folder already in the controls otherwise stays.
    if (options.captureDir) controls.captureDir = *options.captureDir;
    controls.benchmark = options.benchmark;
    runtime.passMeter.enabled = options.benchmarkPasses;
    controls.seed = options.seed;
    controls.checkGl = options.checkGl;
    // A non-zero host window is what marks the run as hosted, so setting it after this call would
    // leave the stored settings in force.
    runtime.choices = runChoices(runtime.settings, options, controls.hostWindow != 0);
    // Waiting for the retrace would hold a measured run to the monitor's rate even with the frame
    // cap lifted.
    controls.waitForRetrace = !(options.frames || options.benchmark);
}

}  // namespace veldmoor
