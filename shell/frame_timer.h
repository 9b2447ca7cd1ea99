// The frame clock: the smoothed frame step `delta` (1.0 = 1/55 s with the performance
// counter, 1/50 s with the millisecond fallback) and the frame-rate statistics.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace veldmoor {

struct FrameTimer {
    float stepCounter = 0.0f;            // +0.05 per frame; the fade-in starts past 1.0
    float delta = 0.0f;                  // smoothed frame step in ticks
    std::array<float, 30> deltaHistory{};  // the last raw steps; entries 0..14 are used
    float speedScale = 0.0f;             // 50, set when the context is made
    float fps = 0.0f;                    // frames counted in the last completed second
    float minFps = 0.0f;                 // lowest fps above 10 seen
    float maxFps = 0.0f;                 // highest fps seen
    std::int64_t frequency = 0;          // counter frequency
    std::int64_t previousCount = 0;
    std::int64_t currentCount = 0;
    // Seconds of the millisecond timer, as single-precision values.
    float lastTime = 0.0f;
    float lastFpsTime = 0.0f;
    float framesThisSecond = 0.0f;
};

// The start values set with the context: history 1.0, minFps 10000, maxFps 0,
// stepCounter 0, speedScale 50.
void startFrameTimer(FrameTimer& timer);

// Reads the counter frequency and count (the loop's first step); delta = 0. The next
// update takes the frame rate (1) whatever the millisecond timer reads.
void startFrameClock(FrameTimer& timer, Platform& platform);

// One frame of the clock: raw step, frame-rate statistics, 16-frame moving average.
void updateFrameTimer(FrameTimer& timer, Platform& platform);

}  // namespace veldmoor
