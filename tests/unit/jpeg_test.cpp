/*
 * Checks the JPEG decoder with pictures compressed in memory by the makeJpeg helper: what a good
 * picture decodes to, which data is refused, and what decodeJpegFile reports to the platform.
 * Expected pixels come mostly from redOverBlue and are compared through expectNear, because lossy
 * compression shifts the values a little. A refusal shows as an empty optional, with a reason
 * where the caller passes a string for one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "assets/jpeg.h"
#include "tests/support/picture_files.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

using Bytes = std::vector<std::uint8_t>;


// Top half red, bottom half blue.
Bytes redOverBlue(int width, int height) {
    // The split rounds down, so an odd height gives the middle row to blue: with height 5, rows 0
    // and 1 are red and 2 to 4 blue.
    Bytes pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool top = y < height / 2;
            pixels.insert(pixels.end(), {std::uint8_t(top ? 255 : 0), 0, std::uint8_t(top ? 0 : 255)});
        }
    return pixels;
}

void expectNear(const std::uint8_t* pixel, int r, int g, int b) {
    EXPECT_NEAR(pixel[0], r, 8);
    EXPECT_NEAR(pixel[1], g, 8);
    EXPECT_NEAR(pixel[2], b, 8);
}

TEST(Jpeg, ColourPictureDecodesToRgbRowsTopRowFirst) {
    const auto image = decodeJpeg(test::makeJpeg(512, 512, redOverBlue(512, 512)));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->components, 3);
    EXPECT_EQ(image->width, 512);
    EXPECT_EQ(image->height, 512);
    // 512 x 512 x 3 bytes, so rows follow each other without padding. The size must hold before
    // the lines below index into the pixels.
    ASSERT_EQ(image->pixels.size(), 786'432u);
    expectNear(&image->pixels[0], 255, 0, 0);
    // The bottom right pixel: (511 * 512 + 511) * 3 = 786,429, the start of the last three bytes.
    expectNear(&image->pixels[(511 * 512 + 511) * 3], 0, 0, 255);
}

TEST(Jpeg, GreyPictureIsExpandedToRgb) {
    Bytes grey(16 * 8);
    // 64 values are four rows of 16, so the upper half is dark and the lower half light.
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = i < 64 ? 40 : 200;
    const auto image = decodeJpeg(test::makeJpeg(16, 8, grey, 1));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->components, 3);
    ASSERT_EQ(image->pixels.size(), 16u * 8 * 3);
    expectNear(&image->pixels[0], 40, 40, 40);
    expectNear(&image->pixels[(7 * 16 + 15) * 3], 200, 200, 200);
}

TEST(Jpeg, CorruptTruncatedAndForeignDataAreFailedDecodes) {
    const Bytes valid = test::makeJpeg(16, 16, redOverBlue(16, 16));
    Bytes badHuffman = valid;
    // The last two bytes, where a JPEG has its end marker, are kept, so this file is damaged
    // inside rather than cut short.
    for (std::size_t i = valid.size() / 2; i < valid.size() - 2; ++i) badHuffman[i] = 0xFF;
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"garbage", Bytes(64, 0x5A)},
        {"a Targa header", Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3}},
        {"scan data overwritten", badHuffman},
        {"CMYK", test::makeJpeg(8, 8, Bytes(8 * 8 * 4, 90), 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_FALSE(decodeJpeg(c.file, &reason).has_value());
        EXPECT_FALSE(reason.empty());
    }
    // The library is left usable after each failure.
    EXPECT_TRUE(decodeJpeg(valid).has_value());
}

TEST(Jpeg, PicturesBeyond8192PixelsASideAreRefused) {
    const struct {
        // The limit itself is allowed and one pixel more is not, tried on each side alone. The
        // other side stays at 1 so the pictures remain small.
        int width, height;
        bool decodes;
    } sizes[] = {{8192, 1, true}, {1, 8192, true}, {8193, 1, false}, {1, 8193, false}};
    for (const auto& size : sizes) {
        const Bytes file = test::makeJpeg(size.width, size.height, Bytes(std::size_t(size.width) * size.height * 3, 200));
        std::string reason;
        EXPECT_EQ(decodeJpeg(file, &reason).has_value(), size.decodes) << size.width << " x " << size.height;
        if (!size.decodes) {
            EXPECT_NE(reason.find("larger than 8192 x 8192"), std::string::npos) << reason;
        }
    }
}

TEST(Jpeg, EveryProperPrefixOfAValidFileIsRejected) {
    const Bytes file = test::makeJpeg(24, 16, redOverBlue(24, 16));
    ASSERT_TRUE(decodeJpeg(file).has_value());
    // Starts at the empty prefix and ends with the file that lacks just its last byte, so even a
    // loss within the end marker has to be noticed.
    for (std::size_t size = 0; size < file.size(); ++size)
        EXPECT_FALSE(decodeJpeg(std::span(file.data(), size)).has_value()) << "prefix of " << size << " bytes";
}

TEST(Jpeg, FileThatCannotBeOpenedShowsTheMessage) {
    test::TempDir dir;
    FakePlatform platform;
    EXPECT_FALSE(decodeJpegFile((dir.path() / "missing.jpg").string(), platform).has_value());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Unable to load JPG File!");
    EXPECT_EQ(platform.messages[0].caption, "Error");

    const Bytes file = test::makeJpeg(8, 8, redOverBlue(8, 8));
    const auto path = (dir.path() / "picture.jpg").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is decoded.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    const auto image = decodeJpegFile(path, platform);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 8);
    // Still the one message from the missing file: a successful load adds none.
    EXPECT_EQ(platform.messages.size(), 1u);
}

}  // namespace
}  // namespace veldmoor
