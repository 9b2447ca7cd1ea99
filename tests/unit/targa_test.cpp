/*
 * Feeds hand-built Targa files to decodeTarga and compares the decoded pixels, or the refusal and
 * its reason. Small helpers assemble a file as header plus pixel bytes, so a table row shows the
 * input next to the expected output. Accepted layouts are uncompressed 16, 24 and 32 bits and
 * run-length 24 and 32 bits. The remaining tests cover other depths, files that end early and the
 * limit on the side length.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/targa.h"

namespace veldmoor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An 18-byte Targa header followed by idLength bytes of image ID.
Bytes targaHeader(std::uint8_t imageType, int width, int height, std::uint8_t depth, std::uint8_t idLength = 0,
                  std::uint8_t descriptor = 0) {
    // Width and height are stored low byte first: 8192 is 0x2000 and becomes the bytes 0x00, 0x20.
    // Depth and descriptor are the last two of the 18 bytes.
    Bytes b = {idLength, 0, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height), std::uint8_t(height >> 8),
               depth, descriptor};
    // If the decoder did not skip the ID, these bytes would show up as pixels.
    for (int i = 0; i < idLength; ++i) b.push_back(0xEE);
    return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes repeat(const Bytes& unit, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out = out + unit;
    return out;
}

// pixels holds the expected output, red first, with rows in the order of the file.
struct DecodeCase {
    const char* name;
    Bytes file;
    int components, width, height;
    Bytes pixels;
};

TEST(Targa, DecodesTrueColourRunLengthAndSixteenBitLayouts) {
    // A packet byte of 128 or more is a run of its low seven bits plus one: 129 repeats 2 pixels,
    // 137 repeats 10 and 255 repeats 128. Below 128 it is a raw packet of value plus one, so 4
    // announces 5 pixels. For 16 bits each five-bit channel is multiplied by 8, so 31 becomes 248
    // and not 255.
    const DecodeCase cases[] = {
        {"uncompressed 24-bit: blue-green-red swapped, rows in file order",
         targaHeader(2, 2, 2, 24) + Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 3, 2, 2,
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
        {"uncompressed 32-bit after an image ID: alpha stays fourth, origin bit ignored",
         targaHeader(2, 2, 1, 32, 3, 0x28) + Bytes{10, 20, 30, 40, 50, 60, 70, 80}, 4, 2, 1,
         {30, 20, 10, 40, 70, 60, 50, 80}},
        {"any type other than 10 reads as uncompressed",
         targaHeader(0, 1, 1, 24) + Bytes{1, 2, 3}, 3, 1, 1, {3, 2, 1}},
        {"run packet of 128 with alpha covers a 16 x 8 picture",
         targaHeader(10, 16, 8, 32) + Bytes{255, 10, 20, 30, 99}, 4, 16, 8, repeat({30, 20, 10, 99}, 128)},
        {"raw and run packets mixed, 24-bit",
         targaHeader(10, 4, 1, 24) + Bytes{1, 1, 2, 3, 4, 5, 6, 129, 7, 8, 9}, 3, 4, 1,
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 9, 8, 7}},
        {"run packet past the last pixel is cut",
         targaHeader(10, 2, 2, 24) + Bytes{137, 1, 2, 3}, 3, 2, 2, repeat({3, 2, 1}, 4)},
        {"raw packet past the last pixel is cut and its rest never read",
         targaHeader(10, 3, 1, 24) + Bytes{4, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3, 1, {3, 2, 1, 6, 5, 4, 9, 8, 7}},
        {"16-bit x1r5g5b5 to 3 components, top bit ignored",
         targaHeader(2, 5, 1, 16) + Bytes{0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x00, 0x80}, 3, 5, 1,
         {248, 248, 248, 248, 0, 0, 0, 248, 0, 0, 0, 248, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodeTarga(c.file);
        // Stops the test on failure, because the lines below dereference the optional.
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->components, c.components);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->pixels, c.pixels);
    }
}

TEST(Targa, RejectsUnsupportedDepthsAndShortFiles) {
    // Sixteen-bit files are accepted uncompressed but refused as run-length. The file with too few
    // rows needs 4 x 4 x 4 = 64 bytes and has 60. The huge run-length picture supplies runs for
    // just 512 pixels.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"8-bit grey", targaHeader(3, 2, 2, 8) + Bytes(4, 0x80)},
        {"8-bit colour-mapped", targaHeader(1, 2, 2, 8) + Bytes(4, 0)},
        {"run-length 8-bit", targaHeader(11, 2, 2, 8) + Bytes{131, 0}},
        {"run-length 16-bit", targaHeader(10, 2, 2, 16) + Bytes{131, 0xFF, 0x7F}},
        {"15-bit depth", targaHeader(2, 1, 1, 15) + Bytes{0, 0}},
        {"header only", targaHeader(2, 1, 1, 24)},
        {"shorter than a header", Bytes{0, 0, 2, 0, 0}},
        {"empty", Bytes{}},
        {"image ID past the end", Bytes{200} + Bytes(17, 0)},
        {"header claims more rows than the file holds", targaHeader(2, 4, 4, 32) + Bytes(60, 1)},
        {"run-length header claims a huge picture", targaHeader(10, 65535, 65535, 32) + repeat({255, 1, 2, 3, 4}, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_FALSE(decodeTarga(c.file, &reason).has_value());
        EXPECT_FALSE(reason.empty());
    }
}

TEST(Targa, PicturesBeyond8192PixelsASideAreRefused) {
    const struct {
        int width, height;
        bool decodes;
    } sizes[] = {{8192, 1, true}, {1, 8192, true}, {8193, 1, false}, {1, 8193, false}};
    for (const auto& size : sizes) {
        // The pixel data is complete even for 8193, so a refusal comes from the size limit and not
        // from a short file. For the run-length twin the packet count is rounded up: 8193 pixels
        // take 65 packets, and the last run is cut.
        const Bytes raw = targaHeader(2, size.width, size.height, 24) + Bytes(std::size_t(size.width) * size.height * 3, 7);
        // Run-length: one run packet per 128 pixels.
        const Bytes runs = targaHeader(10, size.width, size.height, 24) +
                           repeat({255, 1, 2, 3}, (size.width * size.height + 127) / 128);
        for (const Bytes* file : {&raw, &runs}) {
            std::string reason;
            EXPECT_EQ(decodeTarga(*file, &reason).has_value(), size.decodes) << size.width << " x " << size.height;
            if (!size.decodes) {
                // Checking the wording ensures that the refusal happened for the size and not for
                // another reason.
                EXPECT_NE(reason.find("larger than 8192 x 8192"), std::string::npos) << reason;
            }
        }
    }
}

TEST(Targa, EveryProperPrefixOfAValidFileIsRejected) {
    // The files have no spare byte at the end, so each cut removes something needed. In the
    // second, a raw packet of 3 and a run of 5 fill the 8 pixels exactly.
    const Bytes files[] = {
        targaHeader(2, 3, 2, 24, 2) + Bytes(18, 7),
        targaHeader(10, 4, 2, 32) + Bytes{2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 132, 9, 9, 9, 9},
        targaHeader(2, 2, 2, 16) + Bytes{1, 2, 3, 4, 5, 6, 7, 8},
    };
    for (const auto& file : files) {
        // The whole file must decode first; otherwise the rejected prefixes would prove nothing.
        ASSERT_TRUE(decodeTarga(file).has_value());
        for (std::size_t size = 0; size < file.size(); ++size)
            EXPECT_FALSE(decodeTarga(std::span(file.data(), size)).has_value()) << "prefix of " << size << " bytes";
    }
}

}  // namespace
}  // namespace veldmoor
