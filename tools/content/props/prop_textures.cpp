// Prop textures: periodic value noise shaped into grain, weave, stone courses, brushed
// metal and painted details; the illumination maps ("_i") are black where nothing glows.
#include "tools/content/props/prop_textures.h"

#include <algorithm>
#include <cmath>

#include "tools/content/textures/textures.h"

namespace veldmoor::content::props {

namespace {

// Builds a list of named pictures by running a colour function over the pixels of each.
// makePropTextures derives a Noise from the seed and a salt, and paint asks a lambda or a helper
// such as planet for the colour at each pixel centre. A Noise holds nothing but its scrambled seed
// and is never changed, so the order of the entries does not affect their pixels. Some entries
// call the textures namespace instead, with seeds salted the same way. The firewood and sun pairs
// read one Noise for base and glow map, which keeps their details in register.
constexpr float kTau = 6.2831853f;

struct Colour {
    float r, g, b;
};

// The weight is clamped, so callers may overshoot: foliage passes up to 1.4 and simply stays at
// the second colour instead of running past it.
Colour mixColour(Colour a, Colour b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scale(Colour c, float s) { return {c.r * s, c.g * s, c.b * s}; }

// The slope is zero at 0 and at 1, so neighbouring noise cells meet without a visible crease.
float smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise on a lattice repeating every `period` cells in both directions.
class Noise {
public:
    // Unsigned arithmetic wraps by definition; the odd multiplier spreads neighbouring seeds far
    // apart before they enter the hash.
    explicit Noise(std::uint32_t seed) : seed_(seed * 2654435761u + 97u) {}

    // The second modulo folds negative coordinates into range: with period 4, x = -1 gives -1,
    // then 3. Column `period` wraps to column 0, which is what makes the noise tile. The low 24
    // bits of the hash are divided by their largest value, so both 0 and 1 can occur. The period
    // must not be 0.
    float lattice(int x, int y, int period) const {
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        std::uint32_t h = seed_ ^ (static_cast<std::uint32_t>(x) * 374761393u) ^ (static_cast<std::uint32_t>(y) * 668265263u);
        h = (h ^ (h >> 13)) * 1274126177u;
        h ^= h >> 16;
        return static_cast<float>(h & 0xffffff) / 16777215.0f;
    }
    // u, v in [0, 1): smooth noise with `period` cells per texture side.
    float at(float u, float v, int period) const {
        // Blends the four corners of the cell. For u = 0.3 and period 4, x is 1.2, so the cell is
        // 1 and the eased fraction is smooth(0.2) = 0.104. Arguments beyond 1 also work, because
        // lattice wraps them.
        const float x = u * period, y = v * period;
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        const float fx = smooth(x - ix), fy = smooth(y - iy);
        const float a = lattice(ix, iy, period), b = lattice(ix + 1, iy, period);
        const float c = lattice(ix, iy + 1, period), d = lattice(ix + 1, iy + 1, period);
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
    }
    // Octaves from `period` upwards, in [0, 1].
    float fractal(float u, float v, int period, int octaves) const {
        // Dividing by the summed weights keeps the result in range: three octaves weigh 1 + 0.5 +
        // 0.25 = 1.75. Doubling the period by whole steps keeps each octave tiling. At least one
        // octave is needed, or this divides 0 by 0.
        float sum = 0, weight = 0, w = 1;
        for (int o = 0; o < octaves; ++o, period *= 2, w *= 0.5f) {
            sum += at(u, v, period) * w;
            weight += w;
        }
        return sum / weight;
    }

private:
    std::uint32_t seed_;
};

// Sampling at pixel centres keeps u and v strictly between 0 and 1, which bookRow and the region
// tests of the atlases rely on. Alpha starts at 1 for each pixel, so a colour function that
// ignores it paints an opaque picture.
template <typename Fn>
Picture paint(int width, int height, int components, Fn colourAt) {
    Picture p(width, height, components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            float alpha = 1;
            const Colour c = colourAt(u, v, alpha);
            p.set(x, y, c.r, c.g, c.b, alpha);
        }
    return p;
}

Colour wood(const Noise& n, float u, float v, Colour light, Colour dark) {
    // grain runs along u: rings of a log cut lengthwise, warped by noise
    const float warp = n.fractal(u, v, 4, 3);
    // Nine whole cycles along v let the rings meet again at the tile's edge. The cube below
    // narrows the dark part of each ring to a line, and the weights 0.55 and 0.45 add up to 1.
    const float rings = std::sin((v * 9 + warp * 3.5f) * kTau) * 0.5f + 0.5f;
    const float fibre = n.fractal(u * 0.25f, v, 16, 2);
    return mixColour(light, dark, 0.55f * std::pow(rings, 3.0f) + 0.45f * fibre);
}

// Sampling an eighth of the lattice along u stretches the noise into streaks. The brightness
// factor runs from 0.65 to 1.1. Swapping u and v in the call, as iron does, turns the streaks
// upright.
Colour brushedMetal(const Noise& n, float u, float v, Colour base) {
    const float streak = n.fractal(u * 0.125f, v, 32, 2);
    const float blotch = n.fractal(u, v, 4, 2);
    return scale(base, 0.8f + 0.3f * streak - 0.15f * blotch);
}

Picture clockAtlas(const Noise& n) {
    return paint(256, 256, 3, [&](float u, float v, float&) -> Colour {
        // The tests must keep this order: wood claims the whole lower half, brass the upper right,
        // and what is left is the dial. Doubling v spreads one full wood tile over the half
        // height.
        if (v < atlas::woodV1) return wood(n, u, v * 2, {0.42f, 0.22f, 0.11f}, {0.2f, 0.09f, 0.04f});
        if (u >= atlas::brassU0) return brushedMetal(n, u, v, {0.85f, 0.66f, 0.3f});
        // the dial: an ivory disc, minute ticks, hour bars, a brass rim
        const float x = (u - 0.25f) * 4, y = (v - 0.75f) * 4;  // -1..1 across the dial
        const float r = std::sqrt(x * x + y * y);
        const Colour ivory = scale({0.93f, 0.89f, 0.78f}, 0.92f + 0.08f * n.fractal(u, v, 8, 2));
        if (r > 0.97f) return {0.25f, 0.15f, 0.08f};
        if (r > 0.9f) return brushedMetal(n, u, v, {0.8f, 0.62f, 0.28f});
        const float angle = std::atan2(x, y);  // 0 at the top, clockwise
        // Runs from -30 to 30; a quarter past, x = 1 and y = 0, gives 15. The remainder tests
        // below hold for negative minutes too, since -5 % 5 is 0.
        const float minutes = angle / kTau * 60;
        const float toMinute = std::abs(minutes - std::round(minutes));
        const bool hour = std::lround(minutes) % 5 == 0;
        // Multiplying the angle by r turns it into a distance along the arc, so a tick keeps its
        // width from its inner to its outer end. Hour bars start at radius 0.74, minute ticks at
        // 0.8.
        if (r > 0.74f && r < 0.86f && toMinute * (kTau / 60) * r < (hour ? 0.03f : 0.012f) &&
            (hour || r > 0.8f))
            return {0.08f, 0.06f, 0.05f};
        if (std::lround(minutes) % 60 == 0 && r > 0.6f && r < 0.72f && std::abs(x) < 0.035f)
            return {0.5f, 0.08f, 0.06f};  // the twelve marked in red
        if (std::abs(r - 0.72f) < 0.006f) return {0.35f, 0.3f, 0.25f};
        if (r < 0.06f) return {0.15f, 0.12f, 0.1f};
        return ivory;
    });
}

Picture plantAtlas(const Noise& n) {
    return paint(256, 128, 3, [&](float u, float v, float&) -> Colour {
        if (u < atlas::potU1) {
            const float band = std::abs(std::sin(v * kTau * 3)) < 0.08f ? 0.8f : 1.0f;
            return scale(mixColour({0.66f, 0.33f, 0.18f}, {0.52f, 0.25f, 0.13f}, n.fractal(u, v, 8, 3)), band);
        }
        if (u < atlas::stemU1) {
            return mixColour({0.28f, 0.42f, 0.14f}, {0.4f, 0.5f, 0.2f}, n.fractal(u * 0.2f, v, 16, 2));
        }
        // leaf: a midrib along v at the middle of the region, side veins, lighter edges
        const float lu = (u - atlas::leafU0) / (1 - atlas::leafU0);
        // 0 on the midrib and 1 at both edges, so everything built from it is mirrored across the
        // leaf.
        const float across = std::abs(lu - 0.5f) * 2;
        // A vein lies where v * 8 + across * 1.5 is a whole number. One that starts on the midrib
        // at v = 0.5 reaches the edge at v = 0.3125, which gives the slant.
        const float vein = std::abs(std::sin((v * 8 + across * 1.5f) * kTau * 0.5f));
        Colour c = mixColour({0.12f, 0.4f, 0.1f}, {0.3f, 0.58f, 0.16f}, across * 0.6f + 0.3f * n.fractal(u, v, 16, 2));
        if (across < 0.04f) c = {0.55f, 0.7f, 0.3f};
        else if (vein < 0.06f) c = mixColour(c, {0.45f, 0.65f, 0.25f}, 0.6f);
        return c;
    });
}

// A positive `continents` selects land and sea with a hard coast at that noise level, and `bands`
// is then ignored; 0 selects the stripes. Raising the threshold leaves less of colour b.
Picture planet(const Noise& n, Colour a, Colour b, float bands, float continents) {
    return paint(128, 64, 3, [&](float u, float v, float&) -> Colour {
        const float turbulence = n.fractal(u, v, 4, 4);
        const float striped = std::sin((v * bands + turbulence * 1.2f) * kTau) * 0.5f + 0.5f;
        const float land = n.fractal(u, v, 4, 4);
        const float t = continents > 0 ? (land > continents ? 1.0f : 0.0f) : striped;
        return scale(mixColour(a, b, t), 0.85f + 0.3f * n.fractal(u, v, 16, 2));
    });
}

Picture bookRow(const Noise& n) {
    const Colour spines[6] = {{0.45f, 0.08f, 0.07f}, {0.1f, 0.22f, 0.4f}, {0.12f, 0.3f, 0.14f},
                              {0.4f, 0.28f, 0.12f}, {0.25f, 0.1f, 0.25f}, {0.55f, 0.45f, 0.3f}};
    return paint(256, 64, 3, [&](float u, float v, float&) -> Colour {
        // books of varying width and height stand on v = 0
        float edge = 0;
        int index = 0;
        float width = 0;
        // Walks the books from the left until one covers u; edge, index and width then describe
        // that book. Each step advances at least 0.025, so the walk ends after some forty books at
        // most. Rows 3, 7 and 11 of the lattice serve as separate random numbers for width, height
        // and colour.
        while (true) {
            width = 0.025f + 0.03f * n.lattice(index, 3, 997);
            if (u < edge + width || edge > 1) break;
            edge += width;
            ++index;
        }
        const float height = 0.72f + 0.25f * n.lattice(index, 7, 997);
        if (v > height) return {0.07f, 0.05f, 0.04f};
        const float across = (u - edge) / width;
        // The factor stays below 6 because lattice can return exactly 1, which would otherwise
        // index past the last spine.
        const Colour base = spines[static_cast<int>(n.lattice(index, 11, 997) * 5.99f)];
        Colour c = scale(base, 0.75f + 0.35f * std::sin(across * 3.14159f));
        const float bandV = v / height;
        if (std::abs(bandV - 0.82f) < 0.025f || std::abs(bandV - 0.18f) < 0.02f) c = {0.78f, 0.62f, 0.25f};
        if (across < 0.05f || across > 0.95f) c = scale(c, 0.5f);
        return c;
    });
}

Picture chainLinks() {
    return paint(32, 64, 4, [&](float u, float v, float& alpha) -> Colour {
        // two links per texture length: an oval ring, then a link seen edge-on
        const float lv = std::fmod(v * 2, 1.0f);
        const float x = (u - 0.5f) * 2, y = (lv - 0.5f) * 2;
        // The smaller weight on y stretches the ring lengthwise. In the shade below, the middle of
        // the wire at 0.75 gets full brightness and its rims at 0.55 and 0.95 get 0.6, so the flat
        // strip looks round.
        const float ring = std::sqrt(x * x * 1.0f + y * y * 0.55f);
        const bool oval = ring > 0.55f && ring < 0.95f;
        const bool edge = std::abs(x) < 0.2f && std::abs(y) > 0.7f;
        alpha = oval || edge ? 1.0f : 0.0f;
        const float shade = oval ? 0.6f + 0.4f * (1 - std::abs(ring - 0.75f) * 5) : 0.7f;
        return scale({0.33f, 0.32f, 0.31f}, shade);
    });
}

}  // namespace

std::vector<PropTexture> makePropTextures(std::uint32_t seed) {
    std::vector<PropTexture> out;
    // Each salt opens its own noise field, so a new texture with an unused salt leaves the
    // existing ones unchanged. The lambdas capture their Noise by reference, which holds because
    // paint finishes before it returns.
    auto noiseFor = [&](std::uint32_t salt) { return Noise(seed * 7919u + salt); };
    const Noise metalNoise = noiseFor(3);
    out.push_back({"tex_oak.tga", textures::woodBoard(textures::oak(), seed * 7919u + 1, 512)});
    out.push_back({"tex_walnut.tga", textures::woodBoard(textures::walnut(), seed * 7919u + 2, 512)});
    out.push_back({"tex_mahogany.tga", textures::woodBoard(textures::mahogany(), seed * 7919u + 21, 512)});
    out.push_back({"tex_brass.tga", paint(64, 64, 3, [&](float u, float v, float&) {
                       return brushedMetal(metalNoise, u, v, {0.86f, 0.66f, 0.3f});
                   })});
    out.push_back({"tex_iron.tga", paint(64, 64, 3, [&](float u, float v, float&) {
                       return brushedMetal(metalNoise, v, u, {0.26f, 0.26f, 0.28f});
                   })});
    const Noise fabric = noiseFor(4);
    out.push_back({"tex_velvet.tga", textures::velvet(seed * 7919u + 4, 512, {0.50f, 0.08f, 0.10f})});
    out.push_back({"tex_upholstery.tga", textures::upholstery(seed * 7919u + 22, 512)});
    out.push_back({"tex_banner.tga", paint(128, 256, 3, [&](float u, float v, float&) -> Colour {
                       // One unit is 64 pixels along both axes of the 128 x 256 picture, so the
                       // ring stays circular.
                       const float x = (u - 0.5f) * 2, y = (v - 0.6f) * 4;
                       const float border = std::min({u, 1 - u, v * 0.5f, (1 - v) * 0.5f});
                       const Colour gold{0.85f, 0.68f, 0.25f};
                       if (border < 0.05f && border > 0.025f) return gold;
                       // an eight-pointed star in a ring
                       const float r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
                       // |cos(4a)| peaks eight times per turn; the eighth power sharpens the
                       // peaks, and the radius swings between 0.35 and 0.6, inside the ring at
                       // 0.75.
                       const float star = 0.35f + 0.25f * std::pow(std::abs(std::cos(a * 4)), 8.0f);
                       if (std::abs(r - 0.75f) < 0.04f || r < star) return gold;
                       const float chevron = std::abs(std::fmod(v * 6 + std::abs(x) * 0.6f, 1.0f) - 0.5f);
                       const Colour blue = scale({0.1f, 0.14f, 0.42f}, 0.85f + 0.25f * fabric.fractal(u, v, 8, 3));
                       return v < 0.3f && chevron < 0.08f ? scale(gold, 0.8f) : blue;
                   })});
    const Noise chalk = noiseFor(5);
    out.push_back({"tex_chalkboard.tga", paint(256, 128, 3, [&](float u, float v, float&) -> Colour {
                       Colour c = scale({0.12f, 0.2f, 0.15f}, 0.85f + 0.3f * chalk.fractal(u, v, 8, 3));
                       // lines of chalk writing and a sine curve with its axes
                       for (int line = 0; line < 5; ++line) {
                           const float lv = 0.85f - line * 0.09f;
                           // The longest line ends at 0.06 + 0.45 = 0.51, left of the graph, whose
                           // axis starts at 0.53. Squeezing u by 6 in the noise test breaks the
                           // line into short marks.
                           const float len = 0.2f + 0.25f * chalk.lattice(line, 1, 31);
                           if (u > 0.06f && u < 0.06f + len && std::abs(v - lv) < 0.018f &&
                               chalk.at(u * 6, v, 64) > 0.42f)
                               c = {0.82f, 0.84f, 0.8f};
                       }
                       // Over the 0.4 width of the graph the factor 2.5 gives exactly one period,
                       // centred on the axis at v = 0.35.
                       const float wave = 0.35f + 0.15f * std::sin((u - 0.55f) * kTau * 2.5f);
                       if (u > 0.55f && u < 0.95f && std::abs(v - wave) < 0.012f) c = {0.85f, 0.85f, 0.75f};
                       if ((std::abs(v - 0.35f) < 0.006f && u > 0.53f && u < 0.96f) ||
                           (std::abs(u - 0.55f) < 0.004f && v > 0.1f && v < 0.6f))
                           c = {0.7f, 0.72f, 0.68f};
                       return c;
                   })});
    out.push_back({"tex_bookrow.tga", bookRow(noiseFor(6))});
    const Noise leather = noiseFor(7);
    out.push_back({"tex_cover.tga", paint(64, 64, 3, [&](float u, float v, float&) -> Colour {
                       const float border = std::min({u, 1 - u, v, 1 - v});
                       if (border > 0.08f && border < 0.11f) return {0.8f, 0.63f, 0.25f};
                       return scale({0.42f, 0.1f, 0.08f}, 0.8f + 0.35f * leather.fractal(u, v, 8, 3));
                   })});
    out.push_back({"tex_pages.tga", paint(32, 32, 3, [&](float, float v, float&) -> Colour {
                       return scale({0.92f, 0.88f, 0.76f}, 0.9f + 0.1f * std::sin(v * kTau * 12));
                   })});
    out.push_back({"tex_wax.tga", paint(32, 64, 3, [&](float u, float v, float&) -> Colour {
                       return scale({0.95f, 0.92f, 0.82f}, 0.9f + 0.08f * std::sin(u * kTau) + 0.05f * v);
                   })});
    out.push_back({"tex_stonework.tga", textures::ashlar(seed * 7919u + 8, 512)});
    const Noise bark = noiseFor(9);
    out.push_back({"tex_firewood.tga", paint(256, 256, 3, [&](float u, float v, float&) -> Colour {
                       const float crack = std::abs(std::sin((v * 6 + bark.fractal(u, v, 4, 2) * 2) * kTau));
                       return scale({0.3f, 0.2f, 0.12f}, 0.5f + 0.5f * crack);
                   })});
    out.push_back({"tex_firewood_i.tga", paint(256, 256, 3, [&](float u, float v, float&) -> Colour {
                       // Must stay the same expression as in tex_firewood, so that the glow sits
                       // in the dark cracks. It fades out at crack = 0.25; at 0.1 it is 0.6
                       // squared, 0.36.
                       const float crack = std::abs(std::sin((v * 6 + bark.fractal(u, v, 4, 2) * 2) * kTau));
                       const float glow = std::pow(std::max(0.0f, 1 - crack * 4), 2.0f);
                       return {glow * 1.0f, glow * 0.45f, glow * 0.1f};
                   })});
    const Noise soot = noiseFor(10);
    out.push_back({"tex_firebox.tga", paint(256, 256, 3, [&](float u, float v, float&) -> Colour {
                       return scale({0.16f, 0.13f, 0.11f}, 0.7f + 0.6f * soot.fractal(u, v, 8, 3));
                   })});
    out.push_back({"tex_firebox_i.tga", paint(256, 256, 3, [&](float u, float v, float&) -> Colour {
                       // warm light from the fire, strongest low in the opening
                       const float glow = std::pow(std::max(0.0f, 1 - v * 1.4f), 2.0f) * (0.8f + 0.4f * soot.at(u, v, 8));
                       return {glow * 0.9f, glow * 0.42f, glow * 0.12f};
                   })});
    const Noise globe = noiseFor(11);
    out.push_back({"tex_globe.tga", planet(globe, {0.16f, 0.3f, 0.55f}, {0.75f, 0.66f, 0.42f}, 0, 0.55f)});
    out.push_back({"tex_terracotta.tga", paint(64, 64, 3, [&](float u, float v, float&) {
                       return mixColour({0.68f, 0.34f, 0.2f}, {0.52f, 0.24f, 0.13f}, globe.fractal(u, v, 8, 3));
                   })});
    const Noise leaves = noiseFor(12);
    out.push_back({"tex_foliage.tga", paint(64, 64, 3, [&](float u, float v, float&) {
                       const float clump = leaves.fractal(u, v, 8, 3);
                       return mixColour({0.08f, 0.25f, 0.06f}, {0.35f, 0.6f, 0.2f}, clump * clump * 1.4f);
                   })});
    out.push_back({"tex_chain.tga", chainLinks()});
    out.push_back({"tex_lampshade.tga", paint(64, 64, 3, [&](float u, float v, float&) -> Colour {
                       const float pleat = 0.85f + 0.15f * std::sin(u * kTau * 16);
                       return scale({0.93f, 0.82f, 0.6f}, pleat * (0.9f + 0.1f * v));
                   })});
    out.push_back({"tex_lampshade_i.tga", paint(64, 64, 3, [&](float u, float v, float&) -> Colour {
                       // Sixteen waves as in the base map, so lit and unlit pleats line up.
                       const float pleat = 0.8f + 0.2f * std::sin(u * kTau * 16);
                       return scale({0.8f, 0.6f, 0.3f}, pleat);
                   })});
    out.push_back({"tex_plant.tga", plantAtlas(noiseFor(13))});
    out.push_back({"tex_clock.tga", clockAtlas(noiseFor(14))});
    out.push_back({"tex_planet1.tga", planet(noiseFor(15), {0.6f, 0.3f, 0.18f}, {0.85f, 0.6f, 0.4f}, 3, 0)});
    out.push_back({"tex_planet2.tga", planet(noiseFor(16), {0.15f, 0.35f, 0.65f}, {0.3f, 0.55f, 0.25f}, 0, 0.5f)});
    out.push_back({"tex_planet3.tga", planet(noiseFor(17), {0.8f, 0.65f, 0.4f}, {0.55f, 0.35f, 0.2f}, 7, 0)});
    out.push_back({"tex_planet4.tga", planet(noiseFor(18), {0.45f, 0.7f, 0.75f}, {0.25f, 0.45f, 0.6f}, 4, 0)});
    out.push_back({"tex_moon.tga", planet(noiseFor(19), {0.55f, 0.55f, 0.55f}, {0.75f, 0.74f, 0.7f}, 0, 0.6f)});
    const Noise sun = noiseFor(20);
    out.push_back({"tex_sun.tga", paint(64, 32, 3, [&](float u, float v, float&) {
                       return mixColour({1.0f, 0.55f, 0.1f}, {1.0f, 0.85f, 0.4f}, sun.fractal(u, v, 4, 4));
                   })});
    out.push_back({"tex_sun_i.tga", paint(64, 32, 3, [&](float u, float v, float&) {
                       return scale(mixColour({0.9f, 0.45f, 0.1f}, {1.0f, 0.8f, 0.4f}, sun.fractal(u, v, 4, 4)), 0.9f);
                   })});
    return out;
}

}  // namespace veldmoor::content::props
