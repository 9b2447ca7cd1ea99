#include "shell/frame_timer.h"

#include <limits>

namespace veldmoor {

void startFrameTimer(FrameTimer& timer) {
    timer.deltaHistory.fill(1.0f);
    timer.minFps = 10000.0f;
    timer.maxFps = 0.0f;
    timer.stepCounter = 0.0f;
    timer.speedScale = 50.0f;
}

void startFrameClock(FrameTimer& timer, Platform& platform) {
    timer.delta = 0.0f;
    timer.frequency = platform.counterFrequency();
    platform.queryCounter(timer.previousCount);
    // The frame rate is first taken on the first frame (fps 1), and then once a second
    // from there. A millisecond timer that counts from boot gives that with a last update
    // at 0; ours may count from the start of the process, so make it so whatever it reads.
    timer.lastFpsTime = std::numeric_limits<float>::lowest();
}

void updateFrameTimer(FrameTimer& timer, Platform& platform) {
    float raw = 0.0f;
    const bool counted = platform.queryCounter(timer.currentCount) && timer.frequency > 0;
    if (counted) {
        const long double elapsed = static_cast<long double>(timer.currentCount - timer.previousCount);
        raw = static_cast<float>(elapsed * timer.speedScale * 1.1L / static_cast<long double>(timer.frequency));
    }
    timer.previousCount = timer.currentCount;

    const float t = static_cast<float>(platform.milliseconds() * 0.001);
    if (!counted) raw = (t - timer.lastTime) * timer.speedScale;
    timer.lastTime = t;

    timer.framesThisSecond += 1.0f;
    if (t - timer.lastFpsTime > 1.0f) {
        timer.lastFpsTime = t;
        timer.fps = timer.framesThisSecond;
        timer.framesThisSecond = 0.0f;
    }
    if (timer.stepCounter != 0.0f) {
        if (timer.fps < timer.minFps && timer.fps > 10.0f) timer.minFps = timer.fps;
        if (timer.fps > timer.maxFps) timer.maxFps = timer.fps;
    }

    float sum = raw;
    for (int i = 0; i < 15; ++i) sum += timer.deltaHistory[i];
    timer.delta = sum * 0.0625f;
    for (int i = 0; i < 14; ++i) timer.deltaHistory[i] = timer.deltaHistory[i + 1];
    timer.deltaHistory[14] = raw;
}

}  // namespace veldmoor
