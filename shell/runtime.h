// The runtime: made once in main, it owns the process-wide instances (the run mode, the
// render window with its frame timer, the log, and the modules of the full-screen run)
// and holds the platform. Tests build one over a fake platform.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/pak_archive.h"
#include "assets/picture_prefetch.h"
#include "config/defaults_table.h"
#include "config/settings.h"
#include "config/ui_text.h"
#include "models/model_manager.h"
#include "models/vertex_pool.h"
#include "scene/particle_manager.h"
#include "scene/random_generator.h"
#include "scene/scene_file.h"
#include "scene/scene_loader.h"
#include "platform/audio_library.h"
#include "sound/sound_system.h"
#include "assets/texture_manager.h"
#include "overlay/digital_clock.h"
#include "platform/platform.h"
#include "shell/log.h"
#include "shell/render_window.h"
#include "shell/run_mode.h"
#include "shell/screenshot.h"

namespace veldmoor {

// What the full-screen run takes from the settings (and our per-run overrides).
struct FullScreenChoices {
    ScreenMode mode{1024, 768, 32};  // the display mode (width, height, colour bits)
    float gamma = 3.0f;              // exponent 4 - gamma; 3 keeps the ramp unchanged
    bool exitOnMouseMove = true;
    bool enableMusic = false;
    float soundVolume = 1.0f;
    bool showFps = false;
    bool showTime = true;
    bool clock24h = false;
    int maxFps = 60;   // frames a second at most (0: as fast as possible)
    int monitors = 0;  // 0: the flight on the primary monitor, black covers on the others; 1: on all
};

// Our own switches of an automated or windowed run.
struct RunControls {
    bool windowed = false;                  // --window: no mode switch, gamma or cursor change
    std::optional<long long> frameLimit;    // --frames N
    std::optional<std::string> screenshot;  // --screenshot FILE.png
    std::vector<long long> captureFrames;   // --capture-frames (0: the loading screen)
    std::string captureDir = ".";           // --capture-dir
    bool benchmark = false;                 // --benchmark
    bool checkGl = false;                   // --check-gl
    std::optional<std::uint32_t> seed;      // --seed S: the random generator ignores the timer
    // Swaps wait for the vertical retrace; off in automated runs (--frames, --benchmark),
    // which measure how fast the machine draws.
    bool waitForRetrace = true;
    // A host's window (xscreensaver): drawn into it, with no mode switch, gamma or cursor
    // change and no key or mouse exit; the host ends the run with SIGTERM.
    std::uint64_t hostWindow = 0;
};

// Start-up phases and frame times of a run, for --benchmark.
struct RunStatistics {
    using Clock = std::chrono::steady_clock;
    Clock::time_point processStart = Clock::now();
    std::vector<std::pair<std::string, double>> startupMs;  // phase name, milliseconds
    Clock::time_point phaseStart = processStart;
    std::optional<double> firstFrameMs;
    std::vector<double> frameMs;
    // Per-frame counters, summed over the frames after the first.
    double objectsDrawn = 0;
    double portalsPassed = 0;
    double particlesAlive = 0;
    long long glErrors = 0;          // with --check-gl: errors found after frames
    double rssAtTenthMb = 0;         // resident memory when a tenth of the frames were drawn
    double rssAtEndMb = 0;           // resident memory after the last frame
    Clock::time_point lastFrameEnd{};
    long long framesDrawn = 0;
    // Processor time of the whole process (every thread) when the first and the last
    // frame ended, in milliseconds.
    double cpuAtFirstFrameMs = 0.0;
    double cpuAtLastFrameMs = 0.0;
    // The same for the render thread alone: the driver's vertex and set-up work and ours,
    // without its rasterizer threads.
    double threadCpuAtFirstFrameMs = 0.0;
    double threadCpuAtLastFrameMs = 0.0;
    double peakRssMb = 0.0;  // peak resident memory, read from the system by the entry point

    // Closes the current start-up phase under a name.
    void endPhase(const std::string& name);
    // The processor time this process has used so far, every thread counted.
    static double processCpuMs();
    // The processor time the calling thread has used so far.
    static double threadCpuMs();
};

struct Runtime;

// Restores the gamma ramp and the display mode (and shows the cursor), then ends the
// process with the exit code: the one way out for a step that cannot go on.
[[noreturn]] void exitEarly(Runtime& runtime, int exitCode);

// The full-screen choices of a settings record: the mode at currRes and the switches.
FullScreenChoices choicesFrom(const Settings& settings);

// The process start shared by every mode: the defaults table and its web address, the
// UI texts, the log's name, the settings (or, on the first start, the defaults written
// back) and the media archives (the embedded ones unless a media file was read).
void startProcess(Runtime& runtime);

struct Runtime {
    explicit Runtime(Platform& p)
        : platform(p),
          textures(archive, p, [this](int exitCode) { exitEarly(*this, exitCode); }),
          models(archive, archiveTextures(textures), vertexPool, p),
          particles([this](std::string_view path) { return archive.openFile(path); },
                    [this](const std::string& path) { return textures.getTexture(path, -1); }) {}
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Platform& platform;
    // Ends the process after exitEarly has restored the display (tests replace it).
    std::function<void(int exitCode)> terminate = [](int exitCode) { std::exit(exitCode); };
    Log log;
    RunMode runMode = RunMode::Exit;
    FullScreenChoices choices;
    RunControls controls;
    DefaultsTable defaults;
    UiText uiText;
    std::string webSiteAddress;  // the default text's main_web_site_url
    Settings settings;
    AudioLibrary audio;          // the audio back end's operations (empty: no sound)
    SoundSystem sound;
    std::vector<std::uint8_t> mediaFile;  // --media: the archive read from a file
    PakArchive archive;
    PicturePrefetch pictures;  // the archive's pictures prepared while the window and context are made
    std::future<SceneFiles> sceneFiles;  // the scene's files, read meanwhile on a worker of their own
    TextureManager textures;
    GlyphSet glyphs;
    VertexPool vertexPool;
    ModelManager models;
    SceneFile scene;
    bool sceneReady = false;  // the scene loaded and can be flown
    RandomGenerator random;
    ParticleManager particles;
    RenderWindow window;
    RunStatistics statistics;
    PassMeter passMeter;   // --benchmark-passes
    HeldFrame screenshot;  // --screenshot: the last frame drawn, written when the run ends
    bool screenshotWritten = false;
};

}  // namespace veldmoor
