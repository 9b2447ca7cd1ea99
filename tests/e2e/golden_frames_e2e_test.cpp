// Golden frames: deterministic runs (fixed delta, seed, local time) captured at the
// frames listed in tests/golden/runs.txt and compared, with a tolerance, to the PNGs
// that scripts/update-golden wrote.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

using namespace std::chrono_literals;

// Replays the runs listed in a text file and compares their captured frames with stored PNGs. Each
// line of the list gives a delta, a frame count and a comma-separated list of frames to capture;
// the saver writes those frames to a temporary folder, and both pictures of a pair are decoded to
// packed RGB. The comparison yields two numbers, because a slight shift over the whole picture and
// a strong error in a small area need separate limits. A picture that could not be read has width
// 0, which the test checks before it compares.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

Picture readPng(const std::string& path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    // Must be set before the buffer is sized: PNG_IMAGE_SIZE depends on the format, with 3 bytes a
    // pixel for RGB.
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, which the flat indexing in compare relies on.
    // Width and height are set only after this succeeds, so a damaged file also gives width 0.
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return {};
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

struct Difference {
    double meanAbsolute = 0.0;   // mean of |a - b| over every channel
    double differingShare = 0.0;  // share of pixels with a channel off by more than 24
};

// Both pictures must have the same size and at least one pixel: b is indexed by a's pixel count,
// and the sums are divided by it. The caller asserts this first.
Difference compare(const Picture& a, const Picture& b) {
    Difference d;
    const std::size_t pixels = a.rgb.size() / 3;
    std::size_t differing = 0;
    double sum = 0.0;
    for (std::size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
            sum += delta;
            worst = std::max(worst, delta);
        }
        // A pixel counts once however many channels are off: 10,10,10 against 10,35,10 has a worst
        // difference of 25 and counts, while a difference of 24 does not.
        if (worst > 24) ++differing;
    }
    d.meanAbsolute = sum / (pixels * 3.0);
    d.differingShare = static_cast<double>(differing) / pixels;
    return d;
}

TEST(GoldenFrames, DeterministicRunsMatchTheGoldenPictures) {
    std::ifstream runs(VELDMOOR_SOURCE_DIR "/tests/golden/runs.txt");
    ASSERT_TRUE(runs) << "tests/golden/runs.txt";
    test::TempDir config;
    std::string line;
    int compared = 0;
    while (std::getline(runs, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string delta, frames, capture;
        fields >> delta >> frames >> capture;
        // A fresh folder for each run, so a frame left by an earlier line cannot stand in for one
        // this run failed to write.
        test::TempDir out;
        test::Process saver(VELDMOOR3D_PATH,
                            {"--window", "480x270", "--fixed-delta", delta, "--seed", "7", "--local-time", "10:09:30",
                             "--frames", frames, "--capture-frames", capture, "--capture-dir", out.path().string(),
                             "--messages", "stderr"},
                            {"XDG_CONFIG_HOME=" + config.path().string(), "SDL_AUDIODRIVER=dummy"});
        ASSERT_EQ(saver.wait(300s), 0) << saver.errors();
        std::istringstream list(capture);
        std::string frame;
        while (std::getline(list, frame, ',')) {
            // The delta is part of the name because runs with different deltas may capture the
            // same frame number: delta 4 and frame 5 give "delta4-frame-5.png".
            const std::string name = "delta" + delta + "-frame-" + frame + ".png";
            const Picture golden = readPng(VELDMOOR_SOURCE_DIR "/tests/golden/" + name);
            const Picture actual = readPng((out.path() / ("frame-" + frame + ".png")).string());
            ASSERT_GT(golden.width, 0) << name << " is missing: run scripts/update-golden";
            ASSERT_EQ(actual.width, golden.width) << name;
            ASSERT_EQ(actual.height, golden.height) << name;
            const Difference d = compare(actual, golden);
            EXPECT_LT(d.meanAbsolute, 3.0) << name;
            // At 480x270 there are 129600 pixels, so at most 2591 of them may be clearly
            // different.
            EXPECT_LT(d.differingShare, 0.02) << name;
            ++compared;
        }
    }
    // A list with nothing but comments would otherwise pass without comparing a picture.
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace veldmoor
