#include <gtest/gtest.h>

#include <deque>

#include "config/dialog_pictures.h"
#include "platform/fake/fake_platform.h"
#include "shell/preview.h"
#include "tests/support/byte_fixture.h"

namespace veldmoor {
namespace {

// A preview host that plays back scripted events.
struct ScriptedHost : PreviewHost {
    bool refuse = false;
    std::deque<PreviewEventKind> events;  // an empty queue polls nothing
    int creates = 0;
    int destroys = 0;
    std::uint64_t parent = 0;
    int width = 0;
    int height = 0;
    PictureRows picture{};

    bool createPreview(std::uint64_t p, int w, int h, PictureRows rows) override {
        ++creates;
        parent = p, width = w, height = h, picture = rows;
        return !refuse;
    }
    std::vector<int> timeouts;  // of every wait
    bool waitPreviewEvent(PreviewEventKind& event, int timeoutMs) override {
        timeouts.push_back(timeoutMs);
        if (events.empty()) return false;
        event = events.front();
        events.pop_front();
        return true;
    }
    void destroyPreview() override { ++destroys; }
};

// A 24-bit BMP of 2 x 2 pixels: bottom-up (positive height) or top-down (negative).
std::vector<std::uint8_t> twoByTwoBmp(bool topDown) {
    test::ByteFixture f;
    const std::int32_t rowBytes = 8;  // 2 pixels * 3 bytes, padded to 4
    f.u8('B').u8('M').i32(54 + 2 * rowBytes).i32(0).i32(54);
    f.i32(40).i32(2).i32(topDown ? -2 : 2);
    f.u8(1).u8(0).u8(24).u8(0).i32(0).i32(2 * rowBytes).i32(2835).i32(2835).i32(0).i32(0);
    // First stored row: blue, green (BGR order); second: red, white.
    f.u8(255).u8(0).u8(0).u8(0).u8(255).u8(0).u8(0).u8(0);
    f.u8(0).u8(0).u8(255).u8(255).u8(255).u8(255).u8(0).u8(0);
    return f.bytes;
}

TEST(Preview, RunsUntilTheWindowIsGoneOrTheProcessIsAskedToEnd) {
    for (PreviewEventKind end : {PreviewEventKind::Closed, PreviewEventKind::Quit}) {
        FakePlatform platform;
        Runtime runtime(platform);
        runtime.runMode = RunMode::Preview;
        ScriptedHost host;
        host.events = {PreviewEventKind::Idle, PreviewEventKind::Idle, end};
        EXPECT_EQ(runPreview(runtime, host, 1234), 0);
        EXPECT_EQ(runtime.runMode, RunMode::Exit);
        EXPECT_EQ(host.parent, 1234u);
        EXPECT_EQ(host.width, kPreviewWidth);
        EXPECT_EQ(host.height, kPreviewHeight);
        EXPECT_EQ(host.destroys, 1);
        // It waits for its window's events without a limit: no pass sleeps a fixed time.
        EXPECT_EQ(host.timeouts, (std::vector<int>{-1, -1, -1}));
        EXPECT_EQ(platform.millisecondTimer, 0u);
        // No bitmap 143 in this build: the placeholder of its size.
        EXPECT_EQ(host.picture.width, 154);
        EXPECT_EQ(host.picture.height, 120);
        EXPECT_TRUE(platform.calls.empty());  // no window, no GL context of the platform's own
    }
}

TEST(Preview, NoParentOrARefusedWindowEndsWithExitCodeOne) {
    FakePlatform platform;
    Runtime runtime(platform);
    runtime.runMode = RunMode::Preview;
    ScriptedHost host;
    EXPECT_EQ(runPreview(runtime, host, 0), 1);
    EXPECT_EQ(host.creates, 0);
    host.refuse = true;
    EXPECT_EQ(runPreview(runtime, host, 99), 1);
    EXPECT_EQ(host.creates, 1);
}

TEST(DialogPictures, BitmapsAreHandedOverTopRowFirst) {
    for (bool topDown : {false, true}) {
        FakePlatform platform;
        platform.resources[{"Bitmap", kPreviewBitmap}] = twoByTwoBmp(topDown);
        const DialogPicture picture = dialogPicture(platform, kPreviewBitmap);
        ASSERT_EQ(picture.width, 2);
        ASSERT_EQ(picture.height, 2);
        // A bottom-up file stores the bottom row first; a top-down one the top row.
        const std::vector<std::uint8_t> storedFirst = {0, 0, 255, 0, 255, 0};
        const std::vector<std::uint8_t> storedSecond = {255, 0, 0, 255, 255, 255};
        const auto& top = topDown ? storedFirst : storedSecond;
        EXPECT_EQ(std::vector<std::uint8_t>(picture.rgb.begin(), picture.rgb.begin() + 6), top) << topDown;
    }
}

TEST(DialogPictures, MissingOrBrokenBitmapsGiveThePlaceholderOfTheirSize) {
    FakePlatform platform;
    auto broken = twoByTwoBmp(false);
    broken.resize(60);
    platform.resources[{"Bitmap", kOptionsBitmap}] = broken;
    const std::tuple<int, int, int> cases[] = {{kAboutBitmap, 70, 70}, {kPreviewBitmap, 154, 120}, {kOptionsBitmap, 208, 150}};
    for (const auto& [number, width, height] : cases) {
        const DialogPicture picture = dialogPicture(platform, number);
        EXPECT_EQ(picture.width, width) << number;
        EXPECT_EQ(picture.height, height) << number;
        EXPECT_EQ(picture.rgb, placeholderPicture(width, height).rgb) << number;
    }
}

}  // namespace
}  // namespace veldmoor
