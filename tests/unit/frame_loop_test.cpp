#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fake/fake_platform.h"
#include "shell/frame_loop.h"
#include "shell/full_screen.h"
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
    platform.millisecondTimer = 5000;  // loading took a while
    frame(1'000'000 / 55, 0);
    EXPECT_EQ(timer.fps, 1.0f);
    EXPECT_EQ(timer.minFps, 10000.0f) << "1 fps is not a minimum";
    EXPECT_EQ(timer.maxFps, 1.0f);
    for (int i = 0; i < 10; ++i) frame(100'000, 100);  // ten frames in ~1 s
    frame(100'000, 100);
    EXPECT_EQ(timer.fps, 11.0f);
    EXPECT_EQ(timer.minFps, 11.0f);
}

// A runtime over the fake platform, ready for the full-screen run.
struct RunFixture : ::testing::Test {
    FakePlatform platform;
    Runtime runtime{platform};
    void SetUp() override {
        platform.frequency = 55;  // one count per tick
        platform.counterStepPerQuery = 1;
        platform.millisecondsStepPerQuery = 18;
        runtime.runMode = RunMode::Run;
        runtime.choices.mode = {1024, 768, 32};
        runtime.choices.exitOnMouseMove = true;
    }
    void keyDown(int key, bool system = false) {
        platform.events.push_back({WindowEventKind::KeyDown, key, system, 0});
    }
};

TEST_F(RunFixture, WindowProcedureEndsOnKeysButSpaceAndSystemKeys) {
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

TEST_F(RunFixture, MouseRuleComparesConsecutiveFrames) {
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

TEST_F(RunFixture, CursorMovedDuringLoadingDoesNotEndTheRun) {
    platform.cursor = {100, 100};
    runtime.controls.frameLimit = 3;
    // The reference is taken at start; the cursor then jumps while "loading".
    platform.events.clear();
    platform.cursor = {100, 100};
    RenderWindow& w = runtime.window;
    w.referenceCursor = {0, 0};
    w.currentCursor = {0, 0};
    ASSERT_TRUE(runFullScreen(runtime));
    EXPECT_EQ(runtime.statistics.framesDrawn, 3) << "the first frame took the reference again";
}

TEST_F(RunFixture, SpaceBarKeepsRunningOtherKeyEndsAtTheNextPass) {
    runtime.controls.frameLimit = 50;
    keyDown(kKeySpace);
    ASSERT_TRUE(runFullScreen(runtime));
    EXPECT_EQ(runtime.statistics.framesDrawn, 50);

    FakePlatform p2;
    Runtime r2(p2);
    r2.runMode = RunMode::Run;
    r2.controls.frameLimit = 50;
    p2.events.push_back({WindowEventKind::KeyDown, 'Q', false, 0});
    ASSERT_TRUE(runFullScreen(r2));
    EXPECT_EQ(r2.statistics.framesDrawn, 0);
}

TEST_F(RunFixture, LeftClickEndsAfterTheFrame) {
    runtime.controls.frameLimit = 50;
    platform.leftButton = true;
    ASSERT_TRUE(runFullScreen(runtime));
    EXPECT_EQ(runtime.statistics.framesDrawn, 1);
}

TEST_F(RunFixture, FadeInAndOverlayAlphaOverFrames) {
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

TEST_F(RunFixture, ShutdownOrderRestoresGammaThenWindowThenContextAndDisplay) {
    runtime.controls.frameLimit = 5;
    runtime.choices.gamma = 2.0f;
    for (int i = 0; i < 256; ++i) platform.gamma.red[i] = platform.gamma.green[i] = platform.gamma.blue[i] = i * 257;
    const GammaRamp userRamp = platform.gamma;
    ASSERT_TRUE(runFullScreen(runtime));
    const std::vector<std::string> expected = {
        "switchDisplayMode 1024x768", "hideCursor",     "createWindow",    "choosePixelFormat",
        "setPixelFormat",             "createGlContext", "setGammaRamp",   "setGammaRamp",
        "destroyWindow",              "destroyGlContext", "restoreDisplayMode", "showCursor",
        "postQuit"};
    EXPECT_EQ(platform.calls, expected);
    ASSERT_EQ(platform.gammaWrites.size(), 2u);
    EXPECT_EQ(platform.gammaWrites[0], makeGammaRamp(2.0)) << "exponent 4 - gamma";
    EXPECT_EQ(platform.gammaWrites[1], userRamp) << "the ramp found at start comes back whole";
    EXPECT_EQ(platform.currentMode.width, platform.desktop.width);
    EXPECT_TRUE(platform.cursorVisible);
}

TEST_F(RunFixture, CloseEventEndsTheRunWithTheRampRestored) {
    runtime.choices.gamma = 1.0f;
    const GammaRamp userRamp = platform.gamma;
    platform.events.push_back({WindowEventKind::Close, 0, false, 0});  // what a termination signal gives
    ASSERT_TRUE(runFullScreen(runtime));
    EXPECT_EQ(platform.gamma, userRamp);
    EXPECT_EQ(runtime.runMode, RunMode::Exit);
}

TEST_F(RunFixture, RefusedDisplayChangeOrPixelFormatShowsItsMessageAndEndsCleanly) {
    struct Case {
        void (*arrange)(FakePlatform&);
        const char* message;
        bool runGoesOn;  // an unreadable mode only leaves the desktop as it is
    };
    const Case cases[] = {
        {[](FakePlatform& p) { p.refuseDisplayChange = true; }, "Display Mode Not Compatible", false},
        {[](FakePlatform& p) { p.displayReadable = false; }, "Could Not Enum Display Settings", true},
        {[](FakePlatform& p) { p.noPixelFormat = true; }, "ChoosePixelFormat failed", false},
        {[](FakePlatform& p) { p.refusePixelFormat = true; }, "SetPixelFormat failed", false},
    };
    for (const Case& c : cases) {
        FakePlatform p;
        p.frequency = 55;
        p.counterStepPerQuery = 1;
        c.arrange(p);
        Runtime r(p);
        r.runMode = RunMode::Run;
        r.choices.mode = {800, 600, 16};
        r.controls.frameLimit = 100;
        ASSERT_TRUE(runFullScreen(r));
        ASSERT_FALSE(p.messages.empty()) << c.message;
        EXPECT_EQ(p.messages[0].text, c.message);
        EXPECT_EQ(p.messages[0].caption, "Error");
        if (c.runGoesOn) {
            EXPECT_EQ(r.statistics.framesDrawn, 100) << c.message;
        } else {
            EXPECT_EQ(r.statistics.framesDrawn, 0) << c.message << ": the quit message ends the loop";
        }
        EXPECT_EQ(p.currentMode.width, p.desktop.width) << c.message;
        EXPECT_TRUE(p.cursorVisible) << c.message;
    }
}

TEST_F(RunFixture, WindowedRunLeavesDisplayGammaAndCursorAlone) {
    runtime.controls.windowed = true;
    runtime.controls.frameLimit = 3;
    ASSERT_TRUE(runFullScreen(runtime));
    for (const std::string& call : platform.calls) {
        EXPECT_EQ(call.find("Display"), std::string::npos) << call;
        EXPECT_NE(call, "setGammaRamp");
        EXPECT_NE(call, "hideCursor");
    }
}

TEST_F(RunFixture, FailedWindowCreationRestoresTheDisplay) {
    platform.refuseWindow = true;
    EXPECT_FALSE(runFullScreen(runtime));
    EXPECT_EQ(platform.currentMode.width, platform.desktop.width);
    EXPECT_TRUE(platform.cursorVisible);
}

}  // namespace
}  // namespace veldmoor
