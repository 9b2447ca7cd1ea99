// Loading-screen pictures: the painting of picture_painting.cpp with a caption for the
// loading picture, and a wordmark drawn through FreeType for the corner.
#include "tools/content/media/loading_pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/content/media/jpeg_writer.h"
#include "tools/content/media/picture_painting.h"
#include "tools/content/media/targa_writer.h"

namespace veldmoor::media {
namespace {

// A box blur of the mask, run twice (close to a Gaussian), for glows and shadows.
CoverageMask blurred(const CoverageMask& mask, int radius) {
    // The result stays in a, with b as scratch: each pass blurs rows from a into b, then columns
    // from b back into a. Splitting the box this way costs two runs of 2 * radius + 1 samples per
    // pixel instead of their square.
    CoverageMask a = mask, b(mask.width, mask.height);
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                float sum = 0;
                // Positions past the edge repeat the border pixel, so the divisor is always the
                // full count, 7 for a radius of 3.
                for (int k = -radius; k <= radius; ++k) sum += a.at(std::clamp(x + k, 0, a.width - 1), y);
                b.alpha[static_cast<std::size_t>(y) * a.width + x] = sum / (2 * radius + 1);
            }
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) sum += b.at(x, std::clamp(y + k, 0, a.height - 1));
                a.alpha[static_cast<std::size_t>(y) * a.width + x] = sum / (2 * radius + 1);
            }
    }
    return a;
}

// Moves base towards target by the share alpha: 100 towards 240 at 0.5 gives 170.
std::uint8_t mixChannel(std::uint8_t base, float target, float alpha) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(base + (target - base) * alpha, 0.0f, 255.0f)));
}

}  // namespace

std::vector<std::uint8_t> makeLoadingPicture(std::uint32_t seed, const std::string& fontPath) {
    FontRaster font(fontPath, 40);
    if (!font.ok()) return {};
    Picture picture = paintStarChamber(512, 512, seed);
    const char* caption = "Loading...";
    TextExtent extent = font.measure(caption);
    CoverageMask text(512, 512);
    // Centres the ink, not the advance: an ink box from 2 to 190 puts the pen at 160 and the ink
    // at 162-350, around column 256.
    int penX = 256 - (extent.left + extent.right) / 2;
    font.draw(text, caption, penX, 486);
    CoverageMask shadow = blurred(text, 3);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            std::uint8_t* p = picture.at(x, y);
            // The gain restores strength that blurring takes from thin strokes, capped at full
            // coverage.
            float s = std::min(1.0f, shadow.at(x, y) * 1.5f);
            float t = text.at(x, y);
            // The shadow darkens by up to 80 percent and must come before the letters, or it would
            // darken them too.
            for (int c = 0; c < 3; ++c) p[c] = mixChannel(p[c], 0.0f, s * 0.8f);
            p[0] = mixChannel(p[0], 240.0f, t);
            p[1] = mixChannel(p[1], 228.0f, t);
            p[2] = mixChannel(p[2], 200.0f, t);
        }
    return encodeJpeg(picture, 90);
}

std::vector<std::uint8_t> makeCornerPicture(const std::string& fontPath) {
    FontRaster large(fontPath, 32), small(fontPath, 16);
    if (!large.ok() || !small.ok()) return {};
    const int width = 256, height = 128;
    CoverageMask text(width, height);
    const char* name = "Veldmoor 3D";
    const char* line = "screensaver";
    TextExtent nameExtent = large.measure(name), lineExtent = small.measure(line);
    // Right-aligned towards the screen's corner, with a margin for the glow.
    large.draw(text, name, width - 16 - nameExtent.right, 78);
    // Subtracting the ink's right side makes it end at column 238, whatever the font's widths.
    small.draw(text, line, width - 18 - lineExtent.right, 104);
    CoverageMask glow = blurred(text, 4);
    Picture picture = makePicture(width, height, 4, 0, 0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float t = text.at(x, y), g = std::min(1.0f, glow.at(x, y) * 2.0f) * 0.55f;
            // Letters lie over the glow, which only fills what they leave uncovered: t = 0.5 and g
            // = 0.4 give 0.7. The letters' share of the colour is then 0.5 / 0.7 = 0.71, making
            // red about 245. Where alpha is 0 the share is set to 0, which avoids dividing by
            // zero.
            float alpha = t + g * (1.0f - t);
            std::uint8_t* p = picture.at(x, y);
            // Brass letters over a warm glow; colour is straight (not premultiplied).
            float mix = alpha > 0.0f ? t / alpha : 0.0f;
            p[0] = static_cast<std::uint8_t>(std::lround(255.0f * mix + 220.0f * (1 - mix)));
            p[1] = static_cast<std::uint8_t>(std::lround(214.0f * mix + 150.0f * (1 - mix)));
            p[2] = static_cast<std::uint8_t>(std::lround(140.0f * mix + 60.0f * (1 - mix)));
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
        }
    return encodeTarga(picture);
}

// A single fully transparent pixel, so it shows nothing when blended by alpha.
std::vector<std::uint8_t> makeCornerPlaceholder() { return encodeTarga(makePicture(1, 1, 4, 255, 255, 255, 0)); }

}  // namespace veldmoor::media
