#include "shell/run_options.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace veldmoor {

bool openRunFiles(Runtime& runtime, const LongOptions& options) {
    if (options.log && !runtime.log.attachFile(*options.log)) {
        std::fprintf(stderr, "veldmoor3d: cannot write the log %s\n", options.log->c_str());
        return false;
    }
    if (options.media) {
        std::ifstream in(*options.media, std::ios::binary);
        runtime.mediaFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (runtime.mediaFile.empty()) {
            std::fprintf(stderr, "veldmoor3d: cannot read the media archive %s\n", options.media->c_str());
            return false;
        }
    }
    return true;
}

RunMode chooseRunMode(const LongOptions& options, const std::vector<std::string>& rest,
                      const std::string& programPath, std::uint32_t& parentWindow) {
    if (options.selectsFlight() && !holdsSwitch(rest)) return RunMode::Run;
    return parseCommandLine(joinCommandLine(programPath, rest), parentWindow);
}

void applyRunOptions(Runtime& runtime, const LongOptions& options) {
    RunControls& controls = runtime.controls;
    controls.windowed = options.window.has_value();
    controls.frameLimit = options.frames;
    controls.screenshot = options.screenshot;
    controls.captureFrames = options.captureFrames;
    if (options.captureDir) controls.captureDir = *options.captureDir;
    controls.benchmark = options.benchmark;
    controls.seed = options.seed;
    controls.checkGl = options.checkGl;
    const bool automated = options.frames || options.benchmark;
    controls.waitForRetrace = !automated;

    FullScreenChoices& choices = runtime.choices;
    choices = choicesFrom(runtime.settings);
    if (options.window) choices.mode = {options.window->width, options.window->height, 32};
    if (options.showTime) choices.showTime = *options.showTime;
    if (options.clock24h) choices.clock24h = *options.clock24h;
    if (options.showFps) choices.showFps = *options.showFps;
    if (options.enableMusic) choices.enableMusic = *options.enableMusic;
    if (options.musicVolume) choices.soundVolume = static_cast<float>(*options.musicVolume);
    // Automated runs measure the machine: no cap unless one is asked for.
    if (automated) choices.maxFps = 0;
    if (options.maxFps) choices.maxFps = *options.maxFps;
}

}  // namespace veldmoor
