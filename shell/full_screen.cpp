#include "shell/full_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <thread>
#include <time.h>

#include "assets/custom_data.h"
#include "scene/scene_loader.h"
#include "overlay/loading_screen.h"
#include "shell/frame_loop.h"
#include "shell/monitor_covers.h"
#include "shell/screenshot.h"

namespace veldmoor {

void RunStatistics::endPhase(const std::string& name) {
    const auto now = Clock::now();
    startupMs.emplace_back(name, std::chrono::duration<double, std::milli>(now - phaseStart).count());
    phaseStart = now;
}

namespace {

double cpuClockMs(clockid_t clock) {
    timespec cpu{};
    if (clock_gettime(clock, &cpu) != 0) return 0.0;
    return cpu.tv_sec * 1000.0 + cpu.tv_nsec / 1.0e6;
}

}  // namespace

double RunStatistics::processCpuMs() { return cpuClockMs(CLOCK_PROCESS_CPUTIME_ID); }

double RunStatistics::threadCpuMs() { return cpuClockMs(CLOCK_THREAD_CPUTIME_ID); }

void exitEarly(Runtime& runtime, int exitCode) {
    RenderWindow& w = runtime.window;
    restoreGamma(w, runtime.platform);
    if (w.fullScreen) {
        runtime.platform.restoreDisplayMode();
        runtime.platform.showCursor(true);
        w.fullScreen = false;
    }
    if (w.displayGuarded) runtime.platform.releaseDisplayGuardian();
    w.displayGuarded = false;
    // No worker may still be decoding or reading while the process winds down.
    runtime.pictures.finish();
    if (runtime.sceneFiles.valid()) runtime.sceneFiles.wait();
    std::fflush(nullptr);
    runtime.terminate(exitCode);
    std::abort();  // terminate never returns
}

bool wantsCapture(const RunControls& controls, long long frame) {
    return std::find(controls.captureFrames.begin(), controls.captureFrames.end(), frame) != controls.captureFrames.end();
}

void writeCapture(Runtime& runtime, long long frame) {
    const std::string path = runtime.controls.captureDir + "/frame-" + std::to_string(frame) + ".png";
    if (!writeScreenshot(path, runtime.window.clientRect.width, runtime.window.clientRect.height))
        std::fprintf(stderr, "veldmoor3d: cannot write %s\n", path.c_str());
}

FullScreenChoices choicesFrom(const Settings& settings) {
    FullScreenChoices c;
    const int slot = settings.currRes >= 0 && settings.currRes <= kDesktopModeSlot ? settings.currRes : 0;
    const DisplayMode& mode = settings.modes[static_cast<std::size_t>(slot)];
    c.mode = {mode.width, mode.height, mode.bits};
    c.gamma = settings.gamma;
    c.exitOnMouseMove = settings.exitOnMouseMove;
    c.enableMusic = settings.enableMusic;
    c.soundVolume = settings.soundVolume;
    c.showFps = settings.showFps;
    c.showTime = settings.showTime;
    c.clock24h = settings.clock24h;
    c.maxFps = settings.maxFps;
    c.monitors = settings.monitors;
    return c;
}

void startProcess(Runtime& runtime) {
    Platform& platform = runtime.platform;
    loadDefaultsText(runtime.defaults, customData(platform, 151), platform);
    runtime.webSiteAddress = defaultValue(runtime.defaults, "main_web_site_url", platform);
    loadUiText(runtime.uiText, customData(platform, 155), platform);
    runtime.log.open("Log.txt");
    loadSettings(runtime.settings, runtime.defaults, platform);
    if (runtime.mediaFile.empty()) {
        runtime.archive.open(platform);
    } else {
        runtime.archive.bind(runtime.mediaFile, platform.findResource("MediaData", 150));
    }
    runtime.statistics.endPhase("processStart");
}

void loadStartupData(Runtime& runtime) {
    RenderWindow& w = runtime.window;
    showLoadingScreen(runtime.textures, runtime.platform, w.clientRect.width, w.clientRect.height);
    if (wantsCapture(runtime.controls, 0)) {
        // Drawn once more into the back buffer for the capture; it is not presented.
        drawLoadingScreen(runtime.textures, w.clientRect.width, w.clientRect.height);
        writeCapture(runtime, 0);
    }
    runtime.statistics.endPhase("loadingScreen");
    // A termination signal is looked for between the loading steps; the run then ends
    // through the normal shutdown, which restores the display.
    if (runtime.platform.endRequested()) {
        runtime.runMode = RunMode::Exit;
        return;
    }
    loadGlyphs(runtime.glyphs, runtime.textures);
    if (runtime.controls.seed) runtime.random = RandomGenerator(*runtime.controls.seed, *runtime.controls.seed);
    SceneLoadContext context{runtime.platform,
                             runtime.archive,
                             runtime.textures,
                             runtime.models,
                             runtime.vertexPool,
                             runtime.random,
                             ScreenMode{w.modeWidth, w.modeHeight, w.modeBits},
                             w.vboSupported,
                             w.occlusionSupported,
                             w.fullScreen};
    // The scene's files were read meanwhile (startPrefetch).
    runtime.sceneReady = loadScene(runtime.scene, runtime.sceneFiles.get(), context);
    // A scene that cannot be flown has said why; the run then ends at once.
    if (!runtime.sceneReady) runtime.runMode = RunMode::Exit;
}

namespace {

// The work of loading that needs no GL starts before the window: the pictures on a few
// workers, the scene's files on one more.
void startPrefetch(Runtime& runtime) {
    // A few workers (more only contend with the render thread, which is loading the
    // driver meanwhile); the pictures waiting for their upload are held to a budget, so
    // a large world does not hold all of them at once.
    constexpr std::size_t kBudgetBytes = std::size_t(128) << 20;
    const int cores = int(std::max(2u, std::thread::hardware_concurrency()));
    const int workers = std::min(cores - 1, 4);
    Platform& platform = runtime.platform;
    PicturePrefetch::ReleaseBytes release;
    // The embedded archive's pages are let go once read; a media file read into memory
    // must keep its bytes.
    if (runtime.mediaFile.empty())
        release = [&platform](std::span<const std::uint8_t> bytes) { platform.releaseResourcePages(bytes); };
    runtime.pictures.start(runtime.archive, workers, kBudgetBytes, std::move(release));
    runtime.textures.setPreparedSource([&runtime](const std::string& path, PictureFormat format) {
        return runtime.pictures.take(path, format);
    });
    const PakArchive& archive = runtime.archive;
    runtime.sceneFiles = std::async(std::launch::async, [&archive] { return readSceneFiles(archive); });
}

void endPrefetch(Runtime& runtime) {
    runtime.textures.setPreparedSource({});
    runtime.pictures.finish();
    // Not taken when there was no context to load into.
    if (runtime.sceneFiles.valid()) runtime.sceneFiles.wait();
    // Loading has read what it needs from the embedded archive: its pages go too (a
    // later read touches them again).
    if (runtime.mediaFile.empty()) runtime.platform.releaseResourcePages(runtime.platform.findResource("MediaData", 148));
}

}  // namespace

bool runFullScreen(Runtime& runtime) {
    Log& log = runtime.log;
    Platform& platform = runtime.platform;
    RenderWindow& w = runtime.window;
    log.write("Starting...");
    log.write("Starting init OpenGL");

    const ScreenMode mode = runtime.choices.mode;
    w.windowed = runtime.controls.windowed || runtime.controls.hostWindow != 0;
    w.modeWidth = mode.width;
    w.modeHeight = mode.height;
    w.modeBits = mode.bits;
    w.fullScreen = !w.windowed;

    w.currentCursor = platform.cursorPosition();
    w.referenceCursor = w.currentCursor;

    // The guardian holds the display's ramps and mode from before the first change.
    if (w.fullScreen) {
        w.displayGuarded = platform.startDisplayGuardian();
        log.write(w.displayGuarded ? "Display guardian started" : "No display guardian");
    }

    startPrefetch(runtime);
    const bool created = createRenderWindow(w, platform, "Veldmoor 3D Screensaver", mode.width, mode.height,
                                            runtime.controls.hostWindow);
    log.write("Creating window...");
    if (!created) {
        endPrefetch(runtime);
        log.write("Create Window failed!");
        if (w.fullScreen) {
            platform.restoreDisplayMode();
            platform.showCursor(true);
            w.fullScreen = false;
        }
        if (w.displayGuarded) platform.releaseDisplayGuardian();
        w.displayGuarded = false;
        return false;
    }
    log.write("Window is create");
    runtime.statistics.endPhase("window");

    initGl(w, platform, log, runtime.choices.gamma);
    if (w.contextReady) {
        setSwapInterval(platform, log, runtime.controls.waitForRetrace);
        paintCoversBlack(platform);
    }
    runtime.statistics.endPhase("context");
    log.write("initializing font...");
    log.write("Loading data...");
    // Without a context (its failure has already posted the quit message) nothing can be
    // uploaded: the data is not loaded and the loop ends at its first pass.
    if (w.contextReady) loadStartupData(runtime);
    endPrefetch(runtime);
    runtime.statistics.endPhase("loading");
    log.write("OpenGL initialized");

    if (runtime.choices.enableMusic && !platform.endRequested()) {
        runtime.sound.start(runtime.audio, runtime.archive.openFile("Music/music.ogg"), true,
                            runtime.choices.soundVolume);
    }
    runtime.statistics.endPhase("music");

    runLoop(runtime);
    // Everything is back as it was: the guardian can go without touching anything.
    if (w.displayGuarded) platform.releaseDisplayGuardian();
    w.displayGuarded = false;
    return true;
}

namespace {

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const double rank = p * (values.size() - 1);
    const auto low = static_cast<std::size_t>(rank);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (rank - low);
}

}  // namespace

std::string benchmarkJson(const Runtime& runtime) {
    const RunStatistics& s = runtime.statistics;
    std::ostringstream out;
    out.precision(6);
    out << "{\"startupMs\":{";
    for (std::size_t i = 0; i < s.startupMs.size(); ++i)
        out << (i ? "," : "") << "\"" << s.startupMs[i].first << "\":" << s.startupMs[i].second;
    out << (s.startupMs.empty() ? "" : ",") << "\"firstFrame\":" << s.firstFrameMs.value_or(0.0) << "}";
    const std::vector<double>& f = s.frameMs;
    const double mean = f.empty() ? 0.0 : std::accumulate(f.begin(), f.end(), 0.0) / f.size();
    const double max = f.empty() ? 0.0 : *std::max_element(f.begin(), f.end());
    out << ",\"frames\":" << s.framesDrawn;
    out << ",\"frameMs\":{\"mean\":" << mean << ",\"median\":" << percentile(f, 0.5)
        << ",\"p95\":" << percentile(f, 0.95) << ",\"max\":" << max << "}";
    out << ",\"fps\":" << (mean > 0.0 ? 1000.0 / mean : 0.0);
    // The processor time over the same frames: cores used = processor time / wall time.
    const double wallMs = std::accumulate(f.begin(), f.end(), 0.0);
    const double cpuMs = std::max(0.0, s.cpuAtLastFrameMs - s.cpuAtFirstFrameMs);
    out << ",\"cpuMs\":" << cpuMs << ",\"cpuMsPerFrame\":" << (f.empty() ? 0.0 : cpuMs / f.size())
        << ",\"coresUsed\":" << (wallMs > 0.0 ? cpuMs / wallMs : 0.0);
    const double renderThreadMs = std::max(0.0, s.threadCpuAtLastFrameMs - s.threadCpuAtFirstFrameMs);
    out << ",\"renderThreadMsPerFrame\":" << (f.empty() ? 0.0 : renderThreadMs / f.size());
    const double counted = f.empty() ? 1.0 : static_cast<double>(f.size());
    out << ",\"objectsDrawn\":" << s.objectsDrawn / counted << ",\"portalsPassed\":" << s.portalsPassed / counted
        << ",\"particlesAlive\":" << s.particlesAlive / counted;
    if (runtime.controls.checkGl) out << ",\"glErrors\":" << s.glErrors;
    if (s.rssAtEndMb > 0) out << ",\"rssMb\":{\"atTenth\":" << s.rssAtTenthMb << ",\"atEnd\":" << s.rssAtEndMb << "}";
    if (const PassMeter& m = runtime.passMeter; m.enabled && m.measuredFrames > 0) {
        // Per measured frame: fragments that passed the depth test, in screens (pixels
        // over the client area), milliseconds between fences, and draw calls.
        const double screen = std::max(1, runtime.window.clientRect.width * runtime.window.clientRect.height);
        out << ",\"passes\":{\"measuredFrames\":" << m.measuredFrames;
        for (int i = 0; i < static_cast<int>(Pass::Count); ++i) {
            out << ",\"" << kPassNames[i] << "\":{\"screens\":" << m.pixels[i] / screen / m.measuredFrames
                << ",\"ms\":" << m.ms[i] / m.measuredFrames << ",\"draws\":" << double(m.draws[i]) / m.measuredFrames
                << "}";
        }
        out << "}";
    }
    out << ",\"peakRssMb\":" << s.peakRssMb;
    out << ",\"cores\":" << std::max(1u, std::thread::hardware_concurrency());
    out << "}";
    return out.str();
}

}  // namespace veldmoor
