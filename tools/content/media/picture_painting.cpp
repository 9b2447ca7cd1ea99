// Painting in floating point with soft edges (coverage from the distance to each shape,
// one pixel wide), then rounded to 8 bits. Shapes are placed in units of the picture's
// smaller side so that every size shows the same composition.
#include "tools/content/media/picture_painting.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace veldmoor::media {
namespace {

// Paints the star chamber back to front on a floating-point canvas: dome, stars, stand, orbits
// with planets, then the sun. Each layer is mixed over or added to what is already there, so the
// order of the loops decides what covers what. One random generator serves the stars first and the
// orbits afterwards, which ties every later value to the number of draws before it. Colours may
// rise above 1 while painting and are clamped only in the final conversion to bytes.
struct Colour {
    float r, g, b;
};

struct Random {
    std::uint64_t state;
    double uniform() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        // Keeping the top 53 bits and scaling by 2^-53 gives a value from 0 up to, but not
        // including, 1, with each step exact in a double.
        return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
    }
};

struct Canvas {
    int width, height;
    std::vector<Colour> pixels;
    // Does no range check, unlike blend and add, which drop pixels outside the canvas so that
    // shapes may overhang its edges.
    Colour& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void blend(int x, int y, Colour c, float alpha) {
        if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0.0f) return;
        Colour& p = at(x, y);
        alpha = std::min(alpha, 1.0f);
        p = {p.r + (c.r - p.r) * alpha, p.g + (c.g - p.g) * alpha, p.b + (c.b - p.b) * alpha};
    }
    void add(int x, int y, Colour c, float amount) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        Colour& p = at(x, y);
        p = {p.r + c.r * amount, p.g + c.g * amount, p.b + c.b * amount};
    }
};

// Takes a signed distance in pixels, negative inside the shape: -0.5 or less gives 1, the edge
// itself 0.5, and 0.5 or more gives 0.
float coverage(double distance) { return static_cast<float>(std::clamp(0.5 - distance, 0.0, 1.0)); }

}  // namespace

Picture paintStarChamber(int width, int height, std::uint32_t seed) {
    Canvas canvas{width, height, std::vector<Colour>(static_cast<std::size_t>(width) * height)};
    const double unit = std::min(width, height);
    const double cx = width * 0.5, cy = height * 0.52;

    // The dome: deep blue at the top to a dusky violet near the floor, a faint glow behind the orrery.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The lower bound of 1 keeps a picture of a single row from dividing by zero.
            float t = static_cast<float>(y) / std::max(1, height - 1);
            double dx = (x - cx) / unit, dy = (y - cy) / unit;
            float glow = static_cast<float>(std::exp(-(dx * dx + dy * dy) * 9.0));
            canvas.at(x, y) = {0.03f + 0.10f * t + 0.10f * glow, 0.04f + 0.05f * t + 0.08f * glow,
                               0.14f + 0.08f * t + 0.06f * glow};
        }

    // Stars, placed in picture-relative coordinates.
    Random random{0xC0FFEEull + seed};
    for (int i = 0; i < 260; ++i) {
        double sx = random.uniform() * width, sy = random.uniform() * height * 0.8;
        // Cubing favours dim stars: a draw of 0.5 gives 0.25 + 0.75 * 0.125, about 0.34.
        double brightness = 0.25 + 0.75 * std::pow(random.uniform(), 3.0);
        // At a smaller side of 512 the radius runs from about 1.09 to 2.05 pixels; the floor of
        // 0.6 keeps stars from falling between pixel centres in small pictures.
        double radius = std::max(0.6, unit / 400.0 * (0.6 + brightness));
        Colour tint{0.85f + 0.15f * static_cast<float>(random.uniform()), 0.9f, 1.0f};
        // At three radii the falloff is exp(-9), about 0.0001, so cutting the star off at this box
        // leaves no visible edge.
        for (int y = static_cast<int>(sy - 3 * radius); y <= static_cast<int>(sy + 3 * radius); ++y)
            for (int x = static_cast<int>(sx - 3 * radius); x <= static_cast<int>(sx + 3 * radius); ++x) {
                double d2 = ((x + 0.5 - sx) * (x + 0.5 - sx) + (y + 0.5 - sy) * (y + 0.5 - sy)) / (radius * radius);
                canvas.add(x, y, tint, static_cast<float>(brightness * std::exp(-d2)));
            }
    }

    const Colour brass{0.86f, 0.66f, 0.32f}, sun{1.0f, 0.84f, 0.45f};

    // The stand: a column from the sun down to a foot.
    double columnHalf = unit * 0.008;
    for (int y = static_cast<int>(cy); y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double footY = cy + unit * 0.30;
            // Below footY each side widens by 1.6 pixels a row. With a 512 x 512 picture the
            // column is about 4.1 pixels to each side, and the foot reaches about 36 at its last
            // row, 440.
            double half = y < footY ? columnHalf : columnHalf + (y - footY) * 1.6;
            if (y > footY + unit * 0.04) continue;
            canvas.blend(x, y, {brass.r * 0.6f, brass.g * 0.6f, brass.b * 0.6f},
                         coverage(std::abs(x + 0.5 - cx) - half));
        }

    // Orbits: thin tilted ellipses, each with its planet.
    const int orbits = 5;
    for (int k = 0; k < orbits; ++k) {
        // The half-widths grow from 0.12 to 0.42 of the smaller side; the factor 0.32 flattens
        // each circle into a tilted-looking ellipse.
        double a = unit * (0.12 + 0.075 * k), b = a * 0.32;
        double angle = random.uniform() * 2.0 * std::numbers::pi;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double px = x + 0.5 - cx, py = y + 0.5 - cy;
                double f = px * px / (a * a) + py * py / (b * b) - 1.0;
                double gx = 2 * px / (a * a), gy = 2 * py / (b * b);
                // Dividing the ellipse equation's value by the length of its gradient approximates
                // the distance in pixels. For a = 61.44, a point one pixel outside on the long
                // axis gives 0.0328 / 0.0331, about 0.99. At the exact centre the gradient is 0,
                // and the lower bound turns the result into a huge distance, so nothing is drawn
                // there.
                double distance = std::abs(f) / std::max(1e-9, std::sqrt(gx * gx + gy * gy));
                canvas.blend(x, y, brass, 0.8f * coverage(distance - unit * 0.0015));
            }
        double planetX = cx + a * std::cos(angle), planetY = cy + b * std::sin(angle);
        double radius = unit * (0.012 + 0.006 * (k % 3));
        Colour tone{0.35f + 0.5f * static_cast<float>(random.uniform()), 0.45f + 0.3f * static_cast<float>(random.uniform()),
                    0.55f + 0.4f * static_cast<float>(random.uniform())};
        // The margin of two pixels leaves room for the soft edge, which ends half a pixel outside
        // the radius.
        for (int y = static_cast<int>(planetY - radius - 2); y <= static_cast<int>(planetY + radius + 2); ++y)
            for (int x = static_cast<int>(planetX - radius - 2); x <= static_cast<int>(planetX + radius + 2); ++x) {
                double dx = x + 0.5 - planetX, dy = y + 0.5 - planetY;
                double d = std::sqrt(dx * dx + dy * dy);
                // Lit from the sun: brighter on the side that faces it.
                double facing = -(dx * (planetX - cx) + dy * (planetY - cy)) /
                                std::max(1e-9, d * std::hypot(planetX - cx, planetY - cy));
                // The facing value is the cosine between the pixel's direction from the planet's
                // centre and the direction to the sun. The side turned away is clamped to 0 and
                // keeps 0.45 of the tone.
                float light = static_cast<float>(0.45 + 0.55 * std::clamp(facing, 0.0, 1.0));
                canvas.blend(x, y, {tone.r * light, tone.g * light, tone.b * light}, coverage(d - radius));
            }
    }

    // The sun: a bright disc with a wide glow.
    double sunRadius = unit * 0.045;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // The glow comes before the disc: blending at full coverage then replaces the
            // brightened pixels, so the disc has one even colour. The glow adds 0.5 of the sun
            // colour at the centre and about 0.18 at 0.06 of the smaller side.
            canvas.add(x, y, sun, static_cast<float>(0.5 * std::exp(-d / (unit * 0.06))));
            canvas.blend(x, y, sun, coverage(d - sunRadius));
        }

    Picture picture = makePicture(width, height, 3, 0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour& c = canvas.at(x, y);
            std::uint8_t* p = picture.at(x, y);
            // Clamping must come before the conversion, since glow and stars can push a channel
            // past 1 and the value would no longer fit a byte.
            p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
            p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
            p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
        }
    return picture;
}

}  // namespace veldmoor::media
