// Full-screen runs over the fake platform, with a real GL context made current by the
// test (the fake platform's own context is only a name).
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "shell/frame_loop.h"
#include "shell/full_screen.h"
#include "shell/gamma.h"
#include "shell/monitor_covers.h"
#include "tests/support/fake_media.h"
#include "tests/support/gl_test_context.h"

namespace veldmoor {
namespace {

// Gives a runtime over the fake platform the media a run needs; an early exit fails the test.
void prepareRun(Runtime& runtime, FakePlatform& platform, const std::vector<std::uint8_t>& archive) {
    test::addLoadingPictures(platform);
    runtime.archive.bind(archive, {});
    runtime.terminate = [](int code) {
        ADD_FAILURE() << "early exit with code " << code;
        throw test::EarlyExitCalled{code};
    };
    platform.frequency = 55;  // one count per tick
    platform.counterStepPerQuery = 1;
    platform.millisecondsStepPerQuery = 18;
    runtime.runMode = RunMode::Run;
}

// A runtime over the fake platform, ready for the full-screen run.
struct RunFixture : ::testing::Test {
    test::GlTestContext gl{64, 64};
    FakePlatform platform;
    Runtime runtime{platform};
    const std::vector<std::uint8_t> archive = test::defaultTextureArchive();
    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << "no GL context available";
        prepareRun(runtime, platform, archive);
        runtime.choices.mode = {1024, 768, 32};
        runtime.choices.exitOnMouseMove = true;
    }
    void keyDown(int key, bool system = false) {
        platform.events.push_back({WindowEventKind::KeyDown, key, system, 0});
    }
};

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
    prepareRun(r2, p2, archive);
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

TEST_F(RunFixture, ShutdownOrderRestoresGammaThenWindowThenContextAndDisplay) {
    runtime.controls.frameLimit = 5;
    runtime.choices.gamma = 2.0f;
    for (int i = 0; i < 256; ++i) platform.gamma.red[i] = platform.gamma.green[i] = platform.gamma.blue[i] = i * 257;
    const GammaRamp userRamp = platform.gamma;
    ASSERT_TRUE(runFullScreen(runtime));
    // The guardian watches from before the first change until everything is back.
    const std::vector<std::string> expected = {
        "startDisplayGuardian", "switchDisplayMode 1024x768", "hideCursor",         "createWindow",
        "choosePixelFormat",    "setPixelFormat",             "createGlContext",    "setGammaRamp",
        "setSwapInterval -1",   "setSwapInterval 1",          "restoreGammaRamp",   "destroyWindow",
        "destroyGlContext",     "restoreDisplayMode",         "showCursor",         "postQuit",
        "releaseDisplayGuardian"};
    EXPECT_EQ(platform.calls, expected);
    EXPECT_EQ(platform.lastPixelFormatRequest.samples, 4) << "multisampling asked for; the platform may refuse it";
    EXPECT_EQ(platform.swapCount, 1 + 4 + 5) << "the black screen, four loading pictures, five frames";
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

TEST_F(RunFixture, ATerminationSignalDuringLoadingEndsThroughTheNormalShutdown) {
    runtime.controls.frameLimit = 50;
    runtime.choices.gamma = 1.0f;
    const GammaRamp userRamp = platform.gamma;
    platform.endSignalledAtSwap = 5;  // while the loading screen is up
    ASSERT_TRUE(runFullScreen(runtime));
    EXPECT_EQ(runtime.statistics.framesDrawn, 0);
    EXPECT_FALSE(runtime.sceneReady);
    // Loading stopped before the scene was read: its absence from this archive would
    // otherwise have been reported.
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.gamma, userRamp);
    EXPECT_EQ(platform.currentMode.width, platform.desktop.width);
    EXPECT_TRUE(platform.cursorVisible);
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
        Runtime r(p);
        prepareRun(r, p, archive);
        c.arrange(p);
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
        EXPECT_EQ(call.find("Display"), std::string::npos) << call << ": no guardian either";
        EXPECT_NE(call, "setGammaRamp");
        EXPECT_NE(call, "hideCursor");
    }
}

TEST_F(RunFixture, EarlyExitRestoresGammaAndDisplayFirst) {
    runtime.choices.gamma = 2.0f;
    const GammaRamp userRamp = platform.gamma;
    int code = -1;
    runtime.terminate = [&](int exitCode) {
        code = exitCode;
        EXPECT_EQ(platform.gamma, userRamp);
        EXPECT_EQ(platform.currentMode.width, platform.desktop.width);
        EXPECT_TRUE(platform.cursorVisible);
        throw test::EarlyExitCalled{exitCode};
    };
    platform.resources[{"CustomData", 158}] = {1, 2, 3};  // a corner picture that cannot be decoded
    EXPECT_THROW(runFullScreen(runtime), test::EarlyExitCalled);
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.back().text, "Unable open Logo/4loader_rd.tga");
}

TEST_F(RunFixture, TheFrameCapSleepsUntilEachDeadlineAndNoCapNeverWaits) {
    runtime.choices.maxFps = 15;
    runtime.controls.frameLimit = 31;
    ASSERT_TRUE(runFullScreen(runtime));
    // One sleep before every frame after the first, each up to its deadline: 30 frame
    // intervals of 1/15 s in all (rounded up to whole milliseconds, never more than 1 ms
    // late since the deadlines keep their rhythm), and no pass of the loop without a
    // frame or a sleep.
    EXPECT_EQ(platform.waits.size(), 30u);
    for (int wait : platform.waits) EXPECT_TRUE(wait == 66 || wait == 67) << wait;
    EXPECT_GE(platform.realClock, 30 * 66'667);
    EXPECT_LE(platform.realClock, 30 * 66'667 + 1'000);

    FakePlatform p2;
    Runtime r2(p2);
    prepareRun(r2, p2, archive);
    r2.choices.maxFps = 0;
    r2.controls.frameLimit = 31;
    ASSERT_TRUE(runFullScreen(r2));
    EXPECT_TRUE(p2.waits.empty());
}

TEST_F(RunFixture, AutomatedRunsDoNotWaitForTheRetraceOthersAskForTheAdaptiveFormFirst) {
    struct Case {
        bool waitForRetrace;
        bool adaptive;
        int interval;
    };
    for (const Case c : {Case{false, true, 0}, Case{true, true, -1}, Case{true, false, 1}}) {
        FakePlatform p;
        Runtime r(p);
        prepareRun(r, p, archive);
        r.controls.frameLimit = 1;
        r.controls.waitForRetrace = c.waitForRetrace;
        p.swapInterval = 99;
        p.adaptiveSwap = c.adaptive;
        ASSERT_TRUE(runFullScreen(r));
        EXPECT_EQ(p.swapInterval, c.interval);
    }
}

TEST_F(RunFixture, CoversStayBlackOrShowTheFlightOnEveryFrame) {
    for (int monitors : {0, 1}) {
        FakePlatform p;
        Runtime r(p);
        prepareRun(r, p, archive);
        p.monitors = {{800, 600, 0}, {1280, 1024, 0}};
        r.choices.mode = {1024, 768, 32};
        r.choices.monitors = monitors;
        r.controls.frameLimit = 5;
        // A window that went away from a cover asks for it to be drawn again.
        p.events.push_back({WindowEventKind::Paint, 0, false, 0});
        ASSERT_TRUE(runFullScreen(r));
        EXPECT_TRUE(p.lastWindowRequest.coverMonitors);
        const int expected = monitors == 0 ? 2 : 1 + 5;  // once after the context, then repaints or frames
        EXPECT_EQ(p.coverSwaps, (std::vector<int>{expected, expected})) << monitors;
        EXPECT_EQ(p.swapCount, 1 + 4 + 5) << monitors;
        EXPECT_EQ(p.drawTarget, -1) << "the render window is drawn into again";
    }
    // Windowed and hosted runs have no covers.
    FakePlatform p;
    Runtime r(p);
    prepareRun(r, p, archive);
    p.monitors = {{800, 600, 0}};
    r.controls.windowed = true;
    r.controls.frameLimit = 1;
    ASSERT_TRUE(runFullScreen(r));
    EXPECT_FALSE(p.lastWindowRequest.coverMonitors);
    EXPECT_TRUE(p.covers.empty());
}

TEST_F(RunFixture, ACoverShowsTheFramesMiddleInItsOwnShape) {
    // Four upright stripes, red, green, blue and white, fill the 64 x 64 back buffer.
    glDisable(GL_SCISSOR_TEST);
    const float stripes[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < 4; ++i) {
        glScissor(i * 16, 0, 16, 64);
        glClearColor(stripes[i][0], stripes[i][1], stripes[i][2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    RenderWindow window;
    window.clientRect = {64, 64, 0};
    captureForCovers(window);
    ASSERT_NE(window.mirrorTexture, 0u);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // A cover half as wide as it is tall (drawn into the same buffer by the fake):
    // the middle half of the frame, green and blue, not all four stripes squeezed.
    platform.covers = {{32, 64, 0}};
    platform.coverSwaps = {0};
    drawCovers(window, platform);
    EXPECT_EQ(platform.coverSwaps[0], 1);
    EXPECT_EQ(gl.pixel(4, 32), 0x00FF00FFu);
    EXPECT_EQ(gl.pixel(27, 32), 0x0000FFFFu);
    EXPECT_EQ(gl.pixel(48, 32), 0x000000FFu) << "outside the cover's viewport nothing is drawn";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &window.mirrorTexture);
}

TEST_F(RunFixture, FailedWindowCreationRestoresTheDisplay) {
    platform.refuseWindow = true;
    EXPECT_FALSE(runFullScreen(runtime));
    EXPECT_EQ(platform.currentMode.width, platform.desktop.width);
    EXPECT_TRUE(platform.cursorVisible);
}

}  // namespace
}  // namespace veldmoor
