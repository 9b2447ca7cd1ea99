/*
 * Scales tiny pictures by a numerator over a denominator and checks the resulting size, the edge
 * colours and the refusal of unusable input. A refused picture comes back with width 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/picture_scale.h"

namespace veldmoor {
namespace {

TEST(PictureScale, SizesFollowTheFactorAndEdgesKeepTheirColours) {
    // A 2 x 1 picture: black on the left, white on the right.
    const std::vector<std::uint8_t> rgb = {0, 0, 0, 255, 255, 255};
    const PictureRows picture{2, 1, rgb};
    struct Case {
        int numerator, denominator, width, height;
    };
    // Sides round to the nearest pixel, halves upwards: 120/96 turns 2 x 1 into 2.5 x 1.25, so 3 x
    // 1, and 48/96 turns the height 0.5 into 1.
    const Case cases[] = {{96, 96, 2, 1}, {144, 96, 3, 2}, {192, 96, 4, 2}, {120, 96, 3, 1}, {48, 96, 1, 1}};
    for (const Case& c : cases) {
        const ScaledPicture s = scalePicture(picture, c.numerator, c.denominator);
        ASSERT_EQ(s.width, c.width) << c.numerator;
        ASSERT_EQ(s.height, c.height) << c.numerator;
        ASSERT_EQ(s.rgb.size(), static_cast<std::size_t>(s.width * s.height * 3));
        // A single column has no separate left and right edge to compare.
        if (s.width < 2) continue;
        for (int y = 0; y < s.height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * s.width * 3;
            EXPECT_EQ(s.rgb[row], 0) << c.numerator << ": the left edge stays black";
            EXPECT_EQ(s.rgb[row + (s.width - 1) * 3], 255) << c.numerator << ": the right edge stays white";
        }
    }
    // 1.5 times: the middle pixel's centre falls half-way between the two.
    EXPECT_EQ(scalePicture(picture, 3, 2).rgb[3], 128);
}

TEST(PictureScale, EmptyOrShortPicturesAndBadFactorsGiveNothing) {
    const std::vector<std::uint8_t> rgb(11, 7);  // one byte short of 2 x 2
    EXPECT_EQ(scalePicture({2, 2, rgb}, 3, 2).width, 0);
    EXPECT_EQ(scalePicture({0, 0, {}}, 3, 2).width, 0);
    const std::vector<std::uint8_t> whole(12, 7);
    EXPECT_EQ(scalePicture({2, 2, whole}, 0, 96).width, 0);
    EXPECT_EQ(scalePicture({2, 2, whole}, 96, 0).width, 0);
}

}  // namespace
}  // namespace veldmoor
