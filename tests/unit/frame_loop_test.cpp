#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fake/fake_platform.h"
#include "shell/frame_loop.h"
#include "shell/gamma.h"

namespace veldmoor {
namespace {

// A frame timer started as the context set-up leaves it, over a fake clock.
struct TimerFixture : ::testing::Test {
    FakePlatform platform;
    FrameTimer timer;
    void SetUp() override {
        platform.frequency = 1'000'000;
        startFrameTimer(timer);
        startFrameClock(timer, platform);
    }
    // One frame that took the given microseconds of counter time and milliseconds of timer time.
    void frame(std::int64_t micros, std::uint32_t millis) {
        platform.counter += micros;
        platform.millisecondTimer += millis;
        timer.stepCounter += 0.05f;
        updateFrameTimer(timer, platform);
    }
};

TEST_F(TimerFixture, CounterGivesFiftyFiveTicksPerSecond) {
    for (int i = 0; i < 40; ++i) frame(1'000'000 / 55, 18);
    EXPECT_NEAR(timer.delta, 1.0f, 0.001f);
    for (int i = 0; i < 40; ++i) frame(2'000'000 / 55, 36);  // half the frame rate
    EXPECT_NEAR(timer.delta, 2.0f, 0.001f);
}

TEST_F(TimerFixture, MillisecondFallbackGivesFiftyTicksPerSecond) {
    platform.counterAvailable = false;
    for (int i = 0; i < 40; ++i) frame(0, 20);
    EXPECT_NEAR(timer.delta, 1.0f, 0.01f);  // 20 ms * 50 per second
}

TEST_F(TimerFixture, DeltaIsTheAverageOfSixteenFrames) {
    // The history starts at 1.0: one long frame of 17 ticks weighs 1/16 on each of 16 frames.
    frame(17'000'000 / 55, 309);
    EXPECT_NEAR(timer.delta, (17.0f + 15.0f) / 16.0f, 0.001f);
    for (int i = 0; i < 15; ++i) frame(1'000'000 / 55, 18);
    EXPECT_NEAR(timer.delta, (17.0f + 15.0f) / 16.0f, 0.001f) << "still in the window on the 16th frame";
    frame(1'000'000 / 55, 18);
    EXPECT_NEAR(timer.delta, 1.0f, 0.001f) << "the long frame has left the 16-frame window";
}

TEST_F(TimerFixture, FpsOfTheFirstFrameIsOneAndMinFpsIgnoresTenAndBelow) {
    // The millisecond timer may count from boot (5 s) or from the start of the process
    // (0.3 s, under a second): either way the first frame takes the rate and the first
    // whole second after it is counted.
    for (const std::uint32_t startMs : {5000u, 300u, 0u}) {
        SetUp();
        timer = FrameTimer{};
        startFrameTimer(timer);
        platform.millisecondTimer = startMs;
        startFrameClock(timer, platform);
        frame(1'000'000 / 55, 0);
        EXPECT_EQ(timer.fps, 1.0f) << startMs;
        EXPECT_EQ(timer.minFps, 10000.0f) << "1 fps is not a minimum";
        EXPECT_EQ(timer.maxFps, 1.0f);
        for (int i = 0; i < 10; ++i) frame(100'000, 100);  // ten frames in ~1 s
        EXPECT_EQ(timer.fps, 1.0f) << "not a whole second yet";
        frame(100'000, 100);
        EXPECT_EQ(timer.fps, 11.0f) << startMs;
        EXPECT_EQ(timer.minFps, 11.0f);
    }
}

// Frame steps over the fake platform's clock and cursor.
struct FrameStepFixture : ::testing::Test {
    FakePlatform platform;
};

TEST_F(FrameStepFixture, WindowProcedureEndsOnKeysButSpaceAndSystemKeys) {
    RunMode mode = RunMode::Run;
    windowProcedure({WindowEventKind::KeyDown, kKeySpace, false, 0}, mode);
    EXPECT_EQ(mode, RunMode::Run);
    windowProcedure({WindowEventKind::KeyDown, 'A', true, 0}, mode);
    windowProcedure({WindowEventKind::KeyDown, kKeyF10, true, 0}, mode);
    windowProcedure({WindowEventKind::Paint, 0, false, 0}, mode);
    EXPECT_EQ(mode, RunMode::Run);
    windowProcedure({WindowEventKind::KeyDown, 'A', false, 0}, mode);
    EXPECT_EQ(mode, RunMode::Exit);
    mode = RunMode::Run;
    windowProcedure({WindowEventKind::Close, 0, false, 0}, mode);
    EXPECT_EQ(mode, RunMode::Exit);
}

TEST_F(FrameStepFixture, ClickEndsTheRunWhetherHeldOrAlreadyReleased) {
    struct Case {
        bool held;     // the button is down after the frame
        bool pressed;  // a press was among the frame's events
        bool exits;
    };
    const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        platform.leftButton = c.held;
        platform.leftPress = c.pressed;
        RunMode mode = RunMode::Run;
        pollInput(platform, mode);
        EXPECT_EQ(mode == RunMode::Exit, c.exits) << "held " << c.held << " pressed " << c.pressed;
        // The press is taken once: the next frame does not see it again.
        platform.leftButton = false;
        mode = RunMode::Run;
        pollInput(platform, mode);
        EXPECT_EQ(mode, RunMode::Run) << "held " << c.held << " pressed " << c.pressed;
    }
}

TEST_F(FrameStepFixture, MouseRuleComparesConsecutiveFrames) {
    struct Case {
        bool enabled;
        int dx;
        int dy;
        bool exits;
    };
    const Case cases[] = {{true, 30, 0, false}, {true, 31, 0, true},  {true, 0, 30, false},
                          {true, 0, -31, true}, {false, 200, 200, false}};
    for (const Case& c : cases) {
        RenderWindow window;
        startFrameTimer(window.timer);
        RunMode mode = RunMode::Run;
        platform.cursor = {500, 500};
        window.referenceCursor = {500, 500};
        frameStep(window, platform, c.enabled, mode);
        platform.cursor = {500 + c.dx, 500 + c.dy};
        frameStep(window, platform, c.enabled, mode);
        EXPECT_EQ(mode == RunMode::Exit, c.exits) << c.dx << "," << c.dy << " enabled " << c.enabled;
        // Slow movement: 30 pixels a frame, many frames, never ends the run.
        mode = RunMode::Run;
        for (int i = 0; i < 10; ++i) {
            platform.cursor.x += 30;
            frameStep(window, platform, c.enabled, mode);
        }
        EXPECT_EQ(mode, RunMode::Run);
    }
}

TEST_F(FrameStepFixture, FadeInAndOverlayAlphaOverFrames) {
    RenderWindow window;
    startFrameTimer(window.timer);
    window.fadeAlpha = 1.0f;
    RunMode mode = RunMode::Run;
    FakePlatform clock;
    clock.frequency = 55;
    clock.counterStepPerQuery = 1;
    startFrameClock(window.timer, clock);
    std::vector<float> fades;
    for (int i = 0; i < 100; ++i) {
        window.quads.clear();
        frameStep(window, clock, false, mode);
        fades.push_back(window.quads.empty() ? 0.0f : window.quads.back().alpha);
    }
    // Full black while stepCounter is at most 1.0: twenty steps of 0.05f add up to just
    // above 1.0 in single precision, so the fade starts on the 20th frame, 0.015 per tick.
    for (int i = 0; i < 19; ++i) EXPECT_EQ(fades[i], 1.0f) << i;
    EXPECT_NEAR(fades[19], 1.0f - 0.015f, 1e-4f);
    EXPECT_NEAR(fades[30], 1.0f - 12 * 0.015f, 1e-4f);
    EXPECT_EQ(fades[99], 0.0f) << "the quad is no longer queued after about 67 ticks";
    EXPECT_NEAR(window.overlayAlpha, -1.0f, 1e-3f) << "the snapshot alpha falls 0.01 per tick";
}

}  // namespace
}  // namespace veldmoor
