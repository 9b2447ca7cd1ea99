/*
 * Builds small BMP files in memory and checks which ones decodeBmp accepts, the pixels it returns
 * and that a refusal carries a reason. A BmpLayout goes to bmpFile, which writes headers that
 * agree with the data passed in; a case then spoils one thing, through the layout or by patching
 * finished bytes. The rest has to stay consistent, since otherwise a file could be refused for a
 * different fault than the one its case names.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/bmp.h"

namespace veldmoor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the lowest byte first, as BMP stores its numbers: 0x0000FF00 becomes 00 FF 00 00. Signed
// fields are cast before the call, so a height of -2 is written as FE FF FF FF.
void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

// The defaults describe a 1 x 1 picture whose row is three bytes of colour and one of padding, so
// a case names only what it changes, in the order of these fields. A negative height marks rows
// stored top-down.
struct BmpLayout {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    std::uint32_t coloursUsed = 0;
    Bytes extra;  // masks after a 40-byte header, or the palette
};

// File header + info header (zero-filled past 40 bytes) + extra + pixel rows.
Bytes bmpFile(const BmpLayout& layout, const Bytes& rows) {
    const std::uint32_t pixelOffset = 14 + layout.infoSize + std::uint32_t(layout.extra.size());
    Bytes b = {'B', 'M'};
    put32(b, pixelOffset + std::uint32_t(rows.size()));
    put32(b, 0);
    put32(b, pixelOffset);
    put32(b, layout.infoSize);
    put32(b, std::uint32_t(layout.width));
    put32(b, std::uint32_t(layout.height));
    put16(b, 1);
    put16(b, layout.bitCount);
    put32(b, layout.compression);
    put32(b, std::uint32_t(rows.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, layout.coloursUsed);
    put32(b, 0);
    // The fields so far fill 54 bytes. A larger infoSize gets zeros appended, while 12 cuts the
    // file back to 26 bytes, right after the height, so the rows still begin at pixelOffset.
    b.resize(14 + layout.infoSize, 0);
    b.insert(b.end(), layout.extra.begin(), layout.extra.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

Bytes masks(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    Bytes out;
    put32(out, r);
    put32(out, g);
    put32(out, b);
    return out;
}

// A V4 (108-byte) header carries its masks at offset 40 of the header.
Bytes v4WithMasks(const BmpLayout& layout, const Bytes& maskBytes, const Bytes& rows) {
    Bytes file = bmpFile(layout, rows);
    // Overwrites zeros that bmpFile filled in, so length and pixel offset stay right. The layout
    // needs an infoSize of at least 52 for the twelve mask bytes to land inside the header.
    std::copy(maskBytes.begin(), maskBytes.end(), file.begin() + 14 + 40);
    return file;
}

struct DecodeCase {
    const char* name;
    Bytes file;
    int width, height;
    Bytes pixels;
};

TEST(Bmp, DecodesToRgbRowsInFileOrder) {
    // Expected pixels are red, green, blue without padding, while plain files store blue first:
    // {1, 2, 3} becomes {3, 2, 1}. Rows keep their file order for either sign of the height, and
    // the reported height is positive. In the V4 case the bytes 9, 8, 7, 6 read as 0x06070809, so
    // the masks pick red 6, green 7 and blue 8.
    const DecodeCase cases[] = {
        {"24-bit bottom-up with row padding",
         bmpFile({.width = 3, .height = 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0}), 3,
         2, {3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}},
        {"24-bit top-down",
         bmpFile({.width = 1, .height = -2}, {1, 2, 3, 0, 4, 5, 6, 0}), 1, 2, {3, 2, 1, 6, 5, 4}},
        {"24-bit, last row's padding missing", bmpFile({.width = 1, .height = 2}, {1, 2, 3, 0, 4, 5, 6}), 1, 2,
         {3, 2, 1, 6, 5, 4}},
        {"8-bit palettised with two colours",
         bmpFile({.width = 3, .height = 1, .bitCount = 8, .coloursUsed = 2, .extra = {10, 20, 30, 0, 40, 50, 60, 0}},
                 {1, 0, 1, 0}),
         3, 1, {60, 50, 40, 30, 20, 10, 60, 50, 40}},
        {"32-bit plain: the fourth byte is dropped",
         bmpFile({.width = 2, .height = 1, .bitCount = 32}, {1, 2, 3, 255, 4, 5, 6, 128}), 2, 1, {3, 2, 1, 6, 5, 4}},
        {"32-bit bit fields after a 40-byte header",
         bmpFile({.width = 1, .height = 1, .bitCount = 32, .compression = 3,
                  .extra = masks(0x000000FF, 0x0000FF00, 0x00FF0000)},
                 {1, 2, 3, 4}),
         1, 1, {1, 2, 3}},
        {"32-bit bit fields inside a V4 header",
         v4WithMasks({.width = 1, .height = -1, .bitCount = 32, .compression = 3, .infoSize = 108},
                     masks(0xFF000000, 0x00FF0000, 0x0000FF00), {9, 8, 7, 6}),
         1, 1, {6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodeBmp(c.file);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->components, 3);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->pixels, c.pixels);
    }
}

TEST(Bmp, RejectsOtherLayoutsAndBrokenFiles) {
    Bytes wrongMagic = bmpFile({}, {1, 2, 3, 0});
    wrongMagic[0] = 'X';
    Bytes offsetPastEnd = bmpFile({}, {1, 2, 3, 0});
    // Byte 10 is the low byte of the pixel offset, so 54 becomes 240, beyond the 58 bytes of this
    // file.
    offsetPastEnd[10] = 0xF0;
    // The missing-rows case needs four rows of 12 bytes and gets 36, a whole row short, which is
    // more than the missing padding the decoder tolerates. The huge case has rows of about 8.6
    // billion bytes, so a size worked out in 32 bits would wrap.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"wrong signature", wrongMagic},
        {"12-byte core header", bmpFile({.infoSize = 12}, Bytes(40, 0))},
        {"16-bit", bmpFile({.bitCount = 16}, {1, 2, 0, 0})},
        {"4-bit", bmpFile({.bitCount = 4, .coloursUsed = 2, .extra = Bytes(8, 0)}, {0, 0, 0, 0})},
        {"8-bit run-length", bmpFile({.bitCount = 8, .compression = 1, .extra = Bytes(1024, 0)}, {1, 0, 0, 0})},
        {"24-bit with bit fields", bmpFile({.compression = 3, .extra = masks(0xFF, 0xFF00, 0xFF0000)}, {1, 2, 3, 0})},
        {"bit fields that are not whole bytes",
         bmpFile({.bitCount = 32, .compression = 3, .extra = masks(0x3FF, 0xFFC00, 0x3FF00000)}, {1, 2, 3, 4})},
        {"palette index past the palette",
         bmpFile({.width = 2, .bitCount = 8, .coloursUsed = 1, .extra = {1, 2, 3, 0}}, {0, 1, 0, 0})},
        {"zero width", bmpFile({.width = 0}, {})},
        {"zero height", bmpFile({.height = 0}, {})},
        {"negative width", bmpFile({.width = -4}, Bytes(16, 0))},
        {"pixel offset past the end", offsetPastEnd},
        {"huge size claimed", bmpFile({.width = 0x7FFFFFFF, .height = -0x7FFFFFFF, .bitCount = 32}, Bytes(64, 0))},
        {"rows missing", bmpFile({.width = 4, .height = 4}, Bytes(36, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_FALSE(decodeBmp(c.file, &reason).has_value());
        EXPECT_FALSE(reason.empty());
    }
}

TEST(Bmp, PicturesBeyond8192PixelsASideAreRefused) {
    const struct {
        int width, height;
        bool decodes;
    } sizes[] = {{8192, 1, true}, {1, 8192, true}, {8193, 1, false}, {1, 8193, false}};
    for (const auto& size : sizes) {
        for (const int sign : {1, -1}) {  // bottom-up and top-down rows
            BmpLayout layout;
            layout.width = size.width;
            layout.height = sign * size.height;
            // Rounds the row up to a multiple of four: 8193 pixels give 24579 bytes and a stride
            // of 24580. The rows are supplied in full, so the side length is the only ground for
            // refusal.
            const std::size_t stride = (std::size_t(size.width) * 3 + 3) / 4 * 4;
            std::string reason;
            EXPECT_EQ(decodeBmp(bmpFile(layout, Bytes(stride * size.height, 9)), &reason).has_value(), size.decodes)
                << size.width << " x " << sign * size.height;
            if (!size.decodes) {
                EXPECT_NE(reason.find("larger than 8192 x 8192"), std::string::npos) << reason;
            }
        }
    }
}

TEST(Bmp, EveryProperPrefixOfAValidFileIsRejected) {
    // None of these files ends in padding, because a last row without its padding still decodes
    // and such a prefix would be accepted. The palettised one therefore stops after 2, 2.
    const Bytes files[] = {
        bmpFile({.width = 4, .height = 2}, Bytes(24, 9)),
        bmpFile({.width = 2, .height = -2, .bitCount = 8, .coloursUsed = 3, .extra = Bytes(12, 5)}, {0, 1, 0, 0, 2, 2}),
        bmpFile({.width = 1, .height = 1, .bitCount = 32, .compression = 3, .extra = masks(0xFF0000, 0xFF00, 0xFF)},
                {1, 2, 3, 4}),
    };
    for (const auto& file : files) {
        ASSERT_TRUE(decodeBmp(file).has_value());
        for (std::size_t size = 0; size < file.size(); ++size)
            EXPECT_FALSE(decodeBmp(std::span(file.data(), size)).has_value()) << "prefix of " << size << " bytes";
    }
}

}  // namespace
}  // namespace veldmoor
