// The generated pictures: clock glyphs, the glyph archive's thumbnail, the loading picture,
// the corner picture and its placeholders. Targa files are read here from the format's
// own layout (18-byte header, bottom row first, 26-byte footer), not with our writer.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tools/content/media/glyph_pictures.h"
#include "tools/content/media/loading_pictures.h"

namespace veldmoor::media {
namespace {

// A decoded picture as readTarga leaves it. Fields stay zero and the pixels empty if the file was
// too short; at() and alpha() do no range check.
struct Targa {
    int type = 0, width = 0, height = 0, depth = 0, descriptor = 0;
    bool footer = false;
    std::vector<std::uint8_t> rgba;  // top row first, 4 bytes a pixel (alpha 255 for 24 bits)
    const std::uint8_t* at(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
    int alpha(int x, int y) const { return at(x, y)[3]; }
};

// Takes the header fields first, then the pixels, turning the stored rows and channels into
// top-first RGBA. A file shorter than header and footer gives a default Targa; one whose pixel
// data is cut short keeps its header fields but has no pixels and no footer flag.
Targa readTarga(const std::vector<std::uint8_t>& file) {
    Targa t;
    if (file.size() < 18 + 26) return t;
    t.type = file[2];
    // Sizes are 16 bits, low byte first: bytes 0 and 1 make 256.
    t.width = file[12] | file[13] << 8;
    t.height = file[14] | file[15] << 8;
    t.depth = file[16];
    t.descriptor = file[17];
    const int n = t.depth / 8;
    // Byte 0 is the length of an optional identification field between the header and the pixels.
    const std::size_t start = 18 + file[0];
    if (file.size() < start + std::size_t(t.width) * t.height * n) return t;
    // The footer ends in a signature of 17 characters and a zero byte, the last 18 bytes of the
    // file.
    t.footer = std::memcmp(file.data() + file.size() - 18, "TRUEVISION-XFILE.\0", 18) == 0;
    t.rgba.resize(std::size_t(t.width) * t.height * 4);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            // Rows are stored bottom first, so in a picture 64 high, row 0 here comes from stored
            // row 63.
            const std::uint8_t* p = file.data() + start + (std::size_t(t.height - 1 - y) * t.width + x) * n;
            std::uint8_t* q = t.rgba.data() + (std::size_t(y) * t.width + x) * 4;
            // Targa stores blue, green, red, so the first and third bytes change places.
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = n == 4 ? p[3] : 255;
        }
    return t;
}

// The box of pixels whose alpha is at least half (right and bottom exclusive).
struct Ink {
    // The box starts inside out, beyond any 16-bit picture size, so the first inked pixel sets all
    // four sides. Until then width() and height() mean nothing; ask empty() first.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, area = 0;
    bool empty() const { return area == 0; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    double centreX() const { return (left + right) / 2.0; }
};

Ink inkOf(const Targa& t) {
    Ink ink;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (t.alpha(x, y) >= 128) {
                ink.left = std::min(ink.left, x);
                // One past the pixel, as the right side is exclusive: a lone pixel at x = 5 gives
                // left 5, right 6, width 1 and centre 5.5.
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
                ++ink.area;
            }
    return ink;
}

TEST(ClockGlyphs, SixteenWhiteTargaSquaresWithTheShapeInTheAlpha) {
    std::vector<MediaFile> files = makeClockGlyphs();
    ASSERT_EQ(files.size(), 16u);
    // The order matters as well as the names: the shape test below finds digits at their own index
    // and a, m, p, colon, point and space at 10 to 15.
    const char* paths[] = {"Textures/tex_sym_0.tga", "Textures/tex_sym_1.tga", "Textures/tex_sym_2.tga",
                           "Textures/tex_sym_3.tga", "Textures/tex_sym_4.tga", "Textures/tex_sym_5.tga",
                           "Textures/tex_sym_6.tga", "Textures/tex_sym_7.tga", "Textures/tex_sym_8.tga",
                           "Textures/tex_sym_9.tga", "Textures/tex_sym_a.tga", "Textures/tex_sym_m.tga",
                           "Textures/tex_sym_p.tga", "Textures/tex_sym_colon.tga", "Textures/tex_sym_point.tga",
                           "Textures/tex_sym_space.tga"};
    std::set<std::vector<std::uint8_t>> distinct;
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(files[i].path, paths[i]);
        EXPECT_EQ(files[i].bytes.size(), 16428u);  // header, 64 x 64 x 4, footer
        Targa t = readTarga(files[i].bytes);
        EXPECT_EQ(t.type, 2);
        EXPECT_EQ(t.width, 64);
        EXPECT_EQ(t.height, 64);
        EXPECT_EQ(t.depth, 32);
        // The low four bits give 8 bits of alpha; the origin bits are clear, which means bottom
        // row first.
        EXPECT_EQ(t.descriptor, 8);
        EXPECT_TRUE(t.footer);
        bool white = true, softEdge = false;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Colour must be white even where the pixel is transparent, so the shape is held
                // by the alpha alone.
                white = white && t.at(x, y)[0] == 255 && t.at(x, y)[1] == 255 && t.at(x, y)[2] == 255;
                softEdge = softEdge || (t.alpha(x, y) > 20 && t.alpha(x, y) < 235);
            }
        EXPECT_TRUE(white);
        // Index 15 is the space, which has no ink and therefore no half-covered edge pixels.
        EXPECT_EQ(softEdge, i != 15) << "anti-aliased edges";
        distinct.insert(files[i].bytes);
    }
    EXPECT_EQ(distinct.size(), 16u);
}

TEST(ClockGlyphs, ShapesShareABaselineAndSitWhereTheClockExpectsThem) {
    std::vector<MediaFile> files = makeClockGlyphs();
    ASSERT_EQ(files.size(), 16u);
    std::vector<Targa> glyph;
    std::vector<Ink> ink;
    for (const MediaFile& f : files) {
        glyph.push_back(readTarga(f.bytes));
        ink.push_back(inkOf(glyph.back()));
    }
    // The digit 0 is the measure for the others' baseline and height.
    const Ink& zero = ink[0];
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        EXPECT_NEAR(ink[d].bottom, zero.bottom, 1);   // one baseline
        EXPECT_NEAR(ink[d].height(), zero.height(), 2);
        EXPECT_NEAR(ink[d].centreX(), 32.0, 1.5);      // centred in the square
        EXPECT_GT(ink[d].top, 4);                      // inside, with room to spare
        EXPECT_LT(ink[d].width(), 34);                 // narrower than the clock's advance
    }
    // "0" is a ring: empty at its centre, ink on both sides of it.
    int midY = (zero.top + zero.bottom) / 2, midX = int(zero.centreX());
    EXPECT_LT(glyph[0].alpha(midX, midY), 30);
    // One pixel in from each side of the ring; the right side is exclusive, hence minus 2.
    EXPECT_GE(glyph[0].alpha(zero.left + 1, midY), 128);
    EXPECT_GE(glyph[0].alpha(zero.right - 2, midY), 128);
    EXPECT_LT(ink[1].area, ink[8].area);

    const Ink &a = ink[10], &m = ink[11], &p = ink[12], &colon = ink[13], &point = ink[14];
    // y grows downwards, so a larger top means a lower upper edge.
    EXPECT_GT(a.top, zero.top + 5);  // lower-case letters stand lower than digits
    EXPECT_GT(m.width(), a.width());
    EXPECT_NEAR(a.bottom, zero.bottom, 1);
    EXPECT_GE(p.bottom, zero.bottom + 6);  // the descender
    // ":" is two dots, one above the other, with nothing between them.
    int colonMid = (colon.top + colon.bottom) / 2, colonX = int(colon.centreX());
    // The ink box spans both dots, so its middle row falls in the gap between them.
    EXPECT_LT(glyph[13].alpha(colonX, colonMid), 30);
    EXPECT_GE(glyph[13].alpha(colonX, colon.top + 1), 128);
    EXPECT_GE(glyph[13].alpha(colonX, colon.bottom - 2), 128);
    EXPECT_NEAR(colon.centreX(), 32.0, 1.5);
    // "." is small, on the baseline, and right of the centre.
    EXPECT_LT(point.area * 8, zero.area);
    EXPECT_NEAR(point.bottom, zero.bottom, 1);
    // At least 12 pixels right of the square's centre at 32.
    EXPECT_GT(point.centreX(), 44.0);
    EXPECT_TRUE(ink[15].empty());
}

TEST(ClockGlyphs, ThumbnailIsA160By120TrueColourTarga) {
    MediaFile thumb = makeGlyphArchiveThumbnail(1);
    EXPECT_EQ(thumb.path, "Textures/thumb.tga");
    // 18 bytes of header, 160 x 120 x 3 of pixels and 26 of footer: 57,644.
    EXPECT_EQ(thumb.bytes.size(), 57644u);
    Targa t = readTarga(thumb.bytes);
    EXPECT_EQ(t.width, 160);
    EXPECT_EQ(t.height, 120);
    EXPECT_EQ(t.depth, 24);
    EXPECT_EQ(t.descriptor, 0);
    std::set<int> shades;
    // Each colour is packed into one integer so the set counts distinct colours; alpha is left
    // out.
    for (std::size_t i = 0; i < t.rgba.size(); i += 4) shades.insert(t.rgba[i] << 16 | t.rgba[i + 1] << 8 | t.rgba[i + 2]);
    EXPECT_GT(shades.size(), 500u);  // a picture, not a flat fill
}

TEST(LoadingPictures, LoadingPictureIsABaselineRgbJpeg512Square) {
    std::vector<std::uint8_t> jpeg = makeLoadingPicture(1);
    ASSERT_GT(jpeg.size(), 4u);
    // A JPEG begins with the marker FF D8 and ends with FF D9.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    bool baseline = false;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) baseline = true;
    EXPECT_TRUE(baseline);

    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be set before the decoder is created, since creating it can already
    // report an error. The standard handler ends the program on a fatal one.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    // The decoder reads straight from this vector, which must stay unchanged until decoding is
    // finished.
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    jpeg_start_decompress(&info);
    EXPECT_EQ(info.output_width, 512u);
    EXPECT_EQ(info.output_height, 512u);
    EXPECT_EQ(info.output_components, 3);
    std::vector<std::uint8_t> rgb(512 * 512 * 3);
    while (info.output_scanline < info.output_height) {
        // The library advances output_scanline with each row it reads, so it both places the row
        // and ends the loop.
        JSAMPROW row = rgb.data() + info.output_scanline * 512 * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Red plus green, from 0 to 510. Blue is not counted, so a deep blue still passes as dark.
    auto brightness = [&](int x, int y) { return rgb[(y * 512 + x) * 3] + rgb[(y * 512 + x) * 3 + 1]; };
    EXPECT_GT(brightness(256, 266), 400);  // the sun of the orrery, in the middle
    EXPECT_LT(brightness(5, 5), 150);      // the night around it
}

TEST(LoadingPictures, CornerPictureHasTransparentGroundAndOpaqueLetters) {
    Targa corner = readTarga(makeCornerPicture());
    EXPECT_EQ(corner.width, 256);
    EXPECT_EQ(corner.height, 128);
    EXPECT_EQ(corner.depth, 32);
    EXPECT_EQ(corner.descriptor, 8);
    EXPECT_TRUE(corner.footer);
    Ink ink = inkOf(corner);
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ(corner.alpha(0, 0), 0);
    EXPECT_EQ(corner.alpha(0, 127), 0);
    EXPECT_GT(ink.right, 200);  // towards the screen corner
    EXPECT_GE(ink.left, 1);     // not cut at the edge
    EXPECT_LE(ink.right, 255);
    int opaque = 0;
    // Starts at the first alpha byte and steps a pixel at a time; each comparison adds 1 or 0.
    for (std::size_t i = 3; i < corner.rgba.size(); i += 4) opaque += corner.rgba[i] == 255;
    EXPECT_GT(opaque, 300);
}

TEST(LoadingPictures, PlaceholderIsOneTransparentWhitePixel) {
    std::vector<std::uint8_t> file = makeCornerPlaceholder();
    // Header, one pixel of four bytes, and footer.
    EXPECT_EQ(file.size(), 18u + 4u + 26u);
    Targa t = readTarga(file);
    EXPECT_EQ(t.width, 1);
    EXPECT_EQ(t.height, 1);
    EXPECT_EQ(t.depth, 32);
    ASSERT_EQ(t.rgba.size(), 4u);
    // The colour stays white although the alpha is zero.
    EXPECT_EQ(t.rgba, (std::vector<std::uint8_t>{255, 255, 255, 0}));
}

}  // namespace
}  // namespace veldmoor::media
