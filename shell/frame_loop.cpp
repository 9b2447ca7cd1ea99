#include "shell/frame_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "overlay/digital_clock.h"
#include "overlay/screen_quads.h"
#include "scene/camera_flight.h"
#include "scene/render_passes.h"
#include "scene/render_scene.h"
#include "scene/scene_graph.h"
#include "shell/full_screen.h"
#include "shell/monitor_covers.h"
#include "shell/screenshot.h"

namespace veldmoor {

void windowProcedure(const WindowEvent& event, RunMode& runMode) {
    switch (event.kind) {
    case WindowEventKind::Close:
        runMode = RunMode::Exit;
        break;
    case WindowEventKind::KeyDown:
        if (!event.systemKey && event.key != kKeySpace) runMode = RunMode::Exit;
        break;
    case WindowEventKind::Quit:
    case WindowEventKind::Paint:
        break;
    }
}

void pollInput(Platform& platform, RunMode& runMode) {
    // The button held now, or a click that went down (and maybe up) since the last frame.
    const bool pressed = platform.takeLeftPress();
    if (platform.leftButtonDown() || pressed) runMode = RunMode::Exit;
}

void frameStep(RenderWindow& window, Platform& platform, bool exitOnMouseMove, RunMode& runMode) {
    window.timer.stepCounter += 0.05f;
    updateFrameTimer(window.timer, platform);
    window.frame.delta = window.timer.delta;
    window.frame.fps = window.timer.fps;
    window.overlayAlpha -= window.timer.delta * 0.01f;
    if (window.timer.stepCounter > 1.0f) window.fadeAlpha -= window.timer.delta * 0.015f;
    if (window.fadeAlpha > 0.0f) {
        // Texture name 1 is whatever was made first; the black colour hides it.
        queueScreenQuad(window.quads, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, window.fadeAlpha, 1, GL_SRC_ALPHA,
                        GL_ONE_MINUS_SRC_ALPHA);
    }
    if (exitOnMouseMove) {
        window.currentCursor = platform.cursorPosition();
        // Only a jump of more than 30 pixels along one axis between two frames ends the run.
        if (std::abs(window.currentCursor.x - window.referenceCursor.x) > 30 ||
            std::abs(window.currentCursor.y - window.referenceCursor.y) > 30) {
            runMode = RunMode::Exit;
        }
        window.referenceCursor = window.currentCursor;
    }
}

namespace {

// The process's resident memory now, in MiB (0 when it cannot be read): the VmRSS line
// of /proc/self/status, in kB, so no page size is needed.
double residentMegabytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0.0;
    char line[256];
    long kilobytes = 0;
    while (std::fgets(line, sizeof(line), status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kilobytes) == 1) break;
    std::fclose(status);
    return kilobytes / 1024.0;
}

// What the scene's passes use this frame; visible emitters feed the particles.
SceneFrameContext frameContext(Runtime& runtime) {
    return SceneFrameContext{runtime.vertexPool, runtime.random, runtime.platform, [&runtime](const MarkerNode& marker) {
                                 runtime.particles.emit(marker, currentCamera(runtime.scene).position, runtime.random);
                             }};
}

}  // namespace

void renderFrame(Runtime& runtime) {
    RenderWindow& w = runtime.window;
    Platform& platform = runtime.platform;
    SceneFrameContext context = frameContext(runtime);
    if (w.resetCursorOnFirstFrame) {
        w.currentCursor = platform.cursorPosition();
        w.referenceCursor = w.currentCursor;
        w.resetCursorOnFirstFrame = false;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const bool hosted = runtime.controls.hostWindow != 0;
    frameStep(w, platform, runtime.choices.exitOnMouseMove && !hosted, runtime.runMode);

    if (w.frame.captureRequested) {
        // The snapshot pass: last frame's visible list squeezed into the capture square,
        // then faded out over the new view by the full-screen quad below.
        w.frame.captureRequested = false;
        glViewport(0, 0, w.captureSize, w.captureSize);
        if (runtime.sceneReady) drawVisibleObjects(runtime.scene, w.frame, context);
        glAlphaFunc(GL_ALWAYS, 0.0f);
        if (w.frame.fps > 20.0f) runtime.particles.drawParticles();
        w.overlayAlpha = 1.2f;
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, w.captureTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w.captureSize, w.captureSize);
        glViewport(0, 0, w.modeWidth, w.modeHeight);
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    if (runtime.sceneReady) {
        beginFrame(runtime.scene);
        renderScene(runtime.scene, w.frame, context);
    }
    runtime.particles.updateParticles(w.frame.delta);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    {
        PassScope scope(w.frame.passMeter, Pass::Particles);
        runtime.particles.drawParticles();
    }
    queueScreenQuad(w.quads, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, w.overlayAlpha, w.captureTexture, GL_SRC_ALPHA,
                    GL_ONE_MINUS_SRC_ALPHA);
    {
        PassScope scope(w.frame.passMeter, Pass::Overlay);
        beginOverlay();
        drawScreenQuads(w.quads);
        const FullScreenChoices& c = runtime.choices;
        drawClockAndFps(runtime.glyphs, w.frame.localTime, w.frame.fps, c.showFps, c.showTime, c.clock24h);
        endOverlay();
    }

    glLoadIdentity();
    const long long frameNumber = runtime.statistics.framesDrawn + 1;
    const bool lastFrame = runtime.controls.frameLimit && frameNumber >= *runtime.controls.frameLimit;
    // Without a frame limit any frame may be the last: each one is held (a read-back, no
    // encoding) and the picture is written once, when the loop has ended.
    if (runtime.controls.screenshot && w.contextReady && (lastFrame || !runtime.controls.frameLimit))
        holdBackBuffer(runtime.screenshot, w.clientRect.width, w.clientRect.height);
    if (w.contextReady && wantsCapture(runtime.controls, frameNumber)) writeCapture(runtime, frameNumber);
    const bool mirrored = runtime.choices.monitors == 1 && platform.coverCount() > 0 && w.contextReady;
    if (mirrored) captureForCovers(w);
    platform.swapBuffers();
    if (mirrored) drawCovers(w, platform);
}

void runLoop(Runtime& runtime) {
    RenderWindow& w = runtime.window;
    Platform& platform = runtime.platform;
    RunStatistics& stats = runtime.statistics;
    const bool hosted = runtime.controls.hostWindow != 0;
    startFrameClock(w.timer, platform);
    w.pacer = makeFramePacer(runtime.choices.maxFps);
    stats.lastFrameEnd = RunStatistics::Clock::now();
    while (runtime.runMode == RunMode::Run) {
        WindowEvent event;
        if (platform.pollEvent(event)) {
            if (event.kind == WindowEventKind::Quit) break;
            // Black covers are drawn once; a window laid over them and gone asks again.
            if (event.kind == WindowEventKind::Paint && runtime.choices.monitors == 0 && w.contextReady)
                paintCoversBlack(platform);
            // In a host's window keys belong to the host; it ends the run with a signal.
            if (!(hosted && event.kind == WindowEventKind::KeyDown)) windowProcedure(event, runtime.runMode);
            continue;
        }
        // The frame cap: sleep until the frame's deadline (events wake the wait early and
        // are taken first).
        const std::int64_t now = platform.realMicroseconds();
        if (const int waitMs = millisecondsUntilNextFrame(w.pacer, now); waitMs > 0) {
            platform.waitForEvents(waitMs);
            continue;
        }
        frameStarted(w.pacer, now);
        w.frame.localTime = platform.localTime();
        runtime.passMeter.startFrame(stats.framesDrawn + 1);
        w.frame.passMeter = runtime.passMeter.active ? &runtime.passMeter : nullptr;
        renderFrame(runtime);
        if (!hosted) pollInput(platform, runtime.runMode);

        const auto frameEnd = RunStatistics::Clock::now();
        if (runtime.controls.benchmark) {
            stats.cpuAtLastFrameMs = RunStatistics::processCpuMs();
            stats.threadCpuAtLastFrameMs = RunStatistics::threadCpuMs();
        }
        if (!stats.firstFrameMs) {
            // The first frame is a start-up phase of its own: the driver builds the code
            // for most of the scene's drawing states while it draws it.
            stats.endPhase("firstSceneFrame");
            stats.firstFrameMs = std::chrono::duration<double, std::milli>(frameEnd - stats.processStart).count();
            stats.cpuAtFirstFrameMs = stats.cpuAtLastFrameMs;
            stats.threadCpuAtFirstFrameMs = stats.threadCpuAtLastFrameMs;
        } else if (!runtime.passMeter.active) {
            // A measured frame is fenced pass by pass: its time is not a frame's time.
            stats.frameMs.push_back(std::chrono::duration<double, std::milli>(frameEnd - stats.lastFrameEnd).count());
            stats.objectsDrawn += runtime.scene.counters.objectsDrawn;
            stats.portalsPassed += runtime.scene.counters.portalsPassed;
            stats.particlesAlive += runtime.particles.liveParticles();
        }
        stats.lastFrameEnd = frameEnd;
        ++stats.framesDrawn;
        if (runtime.controls.checkGl) {
            for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
                if (stats.glErrors++ < 10)
                    std::fprintf(stderr, "veldmoor3d: GL error 0x%04x after frame %lld\n", error, stats.framesDrawn);
            }
        }
        if (runtime.controls.frameLimit) {
            const long long limit = *runtime.controls.frameLimit;
            if (stats.framesDrawn == std::max(1LL, limit / 10)) stats.rssAtTenthMb = residentMegabytes();
            if (stats.framesDrawn == limit) stats.rssAtEndMb = residentMegabytes();
        }
        if (runtime.controls.frameLimit && stats.framesDrawn >= *runtime.controls.frameLimit)
            runtime.runMode = RunMode::Exit;
    }

    if (runtime.controls.screenshot && !runtime.screenshot.empty())
        runtime.screenshotWritten = writeHeldFrame(runtime.screenshot, *runtime.controls.screenshot);

    if (runtime.choices.enableMusic) runtime.sound.stop();
    runtime.log.write("Set old Gamma: ", w.oldGamma);
    restoreGamma(w, platform);
    platform.destroyWindow();
    runtime.textures.deleteAll();
    runtime.models.unloadAll();
    shutdownWindow(w, platform, runtime.log);
}

}  // namespace veldmoor
