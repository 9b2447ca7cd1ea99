// The frame cap's deadlines and which runs get a cap and a wait for the retrace.
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "shell/frame_pacer.h"
#include "shell/run_options.h"

namespace veldmoor {
namespace {

TEST(FramePacer, DeadlinesKeepTheirRhythmAndALoopFarBehindStartsAfresh) {
    FramePacer pacer = makeFramePacer(15);
    // 1,000,000 / 15 is 66,666.67 microseconds, rounded to the nearest.
    ASSERT_EQ(pacer.intervalUs, 66'667);
    EXPECT_EQ(millisecondsUntilNextFrame(pacer, 0), 0) << "the first frame starts at once";
    frameStarted(pacer, 0);
    EXPECT_EQ(millisecondsUntilNextFrame(pacer, 1'000), 66) << "65.667 ms rounded up";
    // One microsecond still counts as a whole millisecond, so the wait never ends before the
    // deadline.
    EXPECT_EQ(millisecondsUntilNextFrame(pacer, 66'666), 1);
    EXPECT_EQ(millisecondsUntilNextFrame(pacer, 66'667), 0);
    frameStarted(pacer, 67'000);  // a little late: the next deadline does not move
    // Twice 66,667: the deadline advances from the previous one, not from the late start at
    // 67,000.
    EXPECT_EQ(pacer.deadlineUs, 133'334);
    frameStarted(pacer, 400'000);  // more than a frame behind: no burst to catch up
    // The start is 266,666 past the deadline, so the next one is counted from the start itself:
    // 400,000 + 66,667.
    EXPECT_EQ(pacer.deadlineUs, 466'667);

    // A cap of 0 means no cap, so there is never a wait.
    FramePacer uncapped = makeFramePacer(0);
    frameStarted(uncapped, 0);
    EXPECT_EQ(millisecondsUntilNextFrame(uncapped, 1), 0);
}

TEST(FramePacing, AutomatedRunsAreUncappedUnlessAskedWhileOthersUseTheStoredCap) {
    struct Case {
        std::vector<std::string> arguments;
        int storedMaxFps;
        int maxFps;
        bool waitForRetrace;
    };
    // A run with --frames or --benchmark drops the stored cap and the retrace wait. An explicit
    // --max-fps sets the cap in either kind of run, but does not bring the wait back.
    const Case cases[] = {
        {{"/s"}, 60, 60, true},
        {{"/s"}, 0, 0, true},
        {{"/s", "--max-fps", "24"}, 60, 24, true},
        {{"--window", "640x480"}, 30, 30, true},
        {{"--frames", "100"}, 60, 0, false},
        {{"--benchmark"}, 60, 0, false},
        {{"--benchmark", "--frames", "600", "--max-fps", "15"}, 60, 15, false},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        Runtime runtime(platform);
        // Has to be set before applyRunOptions, which weighs it against the options.
        runtime.settings.maxFps = c.storedMaxFps;
        const ParsedArguments parsed = parseLongOptions(c.arguments);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        applyRunOptions(runtime, parsed.options);
        EXPECT_EQ(runtime.choices.maxFps, c.maxFps) << c.arguments.back();
        EXPECT_EQ(runtime.controls.waitForRetrace, c.waitForRetrace) << c.arguments.back();
    }
}

}  // namespace
}  // namespace veldmoor
