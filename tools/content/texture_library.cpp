// The texture library: the surfaces of the rooms (from the families in textures/) and the
// special pictures made here: glass, the star sky, metal, leaves, lamp glass, the default
// texture, the light cone and the reflection map.
#include "tools/content/texture_library.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/content/architecture_textures.h"
#include "tools/content/content_math.h"
#include "tools/content/textures/textures.h"

namespace veldmoor::content {

namespace {

constexpr float kPi = 3.14159265f;

// Value noise on a lattice that repeats every `period` cells, so a texture built from
// whole periods tiles without a seam.
class TileNoise {
public:
    TileNoise(std::uint32_t seed) {
        Random random(seed);
        for (float& v : values_) v = random.unit();
    }
    // x, y in lattice cells; period divides 256.
    float at(float x, float y, int period) const {
        const int x0 = static_cast<int>(std::floor(x));
        const int y0 = static_cast<int>(std::floor(y));
        const float fx = smooth(x - x0), fy = smooth(y - y0);
        const float a = cell(x0, y0, period), b = cell(x0 + 1, y0, period);
        const float c = cell(x0, y0 + 1, period), d = cell(x0 + 1, y0 + 1, period);
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
    }
    // Fractal sum of octaves over [0,1)² tiling once; result about 0..1.
    float fbm(float u, float v, int basePeriod, int octaves, float gain = 0.5f) const {
        float sum = 0, amp = 1, norm = 0;
        int period = basePeriod;
        for (int o = 0; o < octaves; ++o) {
            sum += amp * at(u * period, v * period, period);
            norm += amp;
            amp *= gain;
            period *= 2;
        }
        return sum / norm;
    }

private:
    static float smooth(float t) { return t * t * (3 - 2 * t); }
    float cell(int x, int y, int period) const {
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        return values_[(static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
                        static_cast<unsigned>(period) * 83492791u) & 4095u];
    }
    float values_[4096];
};

struct Colour {
    float r, g, b;
};
Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour scale(Colour a, float s) { return {a.r * s, a.g * s, a.b * s}; }

template <typename Fn>
Picture paint(int size, Fn fn) {
    Picture p(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Colour c = fn((x + 0.5f) / size, (y + 0.5f) / size);
            p.set(x, y, c.r, c.g, c.b);
        }
    return p;
}

// Leaded frosted glass: diamond panes of pale daylight. Base and glow share the pattern.
Picture glass(const TileNoise& n, bool glow) {
    return paint(256, [&](float u, float v) {
        const float a = std::fmod(u * 2 + v * 2, 1.0f), b = std::fmod(u * 2 - v * 2 + 4, 1.0f);
        const float lead = std::min({a, 1 - a, b, 1 - b});
        const float frost = n.fbm(u, v, 16, 4);
        // the base stays well below white so the glow added on top keeps the frost visible
        Colour c = mix(Colour{0.55f, 0.63f, 0.72f}, Colour{0.74f, 0.79f, 0.86f}, frost);
        if (lead < 0.025f) c = glow ? Colour{0, 0, 0} : Colour{0.15f, 0.15f, 0.17f};
        else if (glow) c = scale(mix(Colour{0.80f, 0.85f, 0.95f}, Colour{1.0f, 0.98f, 0.92f}, frost), 0.62f);
        return c;
    });
}

// A night sky: a Milky Way band of dense faint stars crossing the sheet on the diagonal,
// split by dark dust lanes, with faint pink and teal nebulae in it and stars of every
// brightness and a few colours over the whole. The band runs along u - v, so it continues
// across the tiling seam. The glow map shares the pattern with a darker ground, so the
// stars and the band shine while the sky between stays deep.
Picture starSky(std::uint32_t seed, bool glow) {
    const int size = 512;
    TileNoise n(seed ^ 0x5A5A);
    std::vector<float> band(size * size);
    Picture p(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            // distance across the band, wrapped to [-0.5, 0.5) and bent by broad noise
            float d = u - v + 0.25f + 0.10f * (n.fbm(u, v, 2, 3) - 0.5f);
            d -= std::floor(d + 0.5f);
            const float core = std::exp(-d * d / (2 * 0.07f * 0.07f));
            const float halo = std::exp(-d * d / (2 * 0.16f * 0.16f));
            const float clouds = n.fbm(u, v, 8, 5);
            // dust lanes: dark ragged streaks along the band's middle
            const float lane = std::clamp((n.fbm(u + 0.37f, v + 0.11f, 4, 5) - 0.52f) * 5.0f, 0.0f, 1.0f) *
                               std::exp(-d * d / (2 * 0.035f * 0.035f));
            const float light = std::max(0.0f, (0.35f * halo + 0.65f * core * (0.4f + 0.9f * clouds)) * (1 - 0.85f * lane));
            band[y * size + x] = light * (1 - lane);
            Colour c = glow ? Colour{0.02f, 0.025f, 0.07f} : Colour{0.035f, 0.05f, 0.16f};
            c = mix(c, glow ? Colour{0.20f, 0.20f, 0.26f} : Colour{0.26f, 0.27f, 0.36f}, std::min(1.0f, light * 0.75f));
            // nebulae: a rose glow and a teal glow in patches near the band
            const float rose = std::pow(std::max(0.0f, n.fbm(u + 0.7f, v + 0.2f, 4, 4) - 0.55f) * 3.2f, 2.0f) * halo;
            const float teal = std::pow(std::max(0.0f, n.fbm(u + 0.1f, v + 0.9f, 4, 4) - 0.57f) * 3.2f, 2.0f) * (0.3f + halo);
            c = {c.r + 0.30f * rose + 0.02f * teal, c.g + 0.06f * rose + 0.16f * teal, c.b + 0.14f * rose + 0.17f * teal};
            p.set(x, y, std::min(1.0f, c.r), std::min(1.0f, c.g), std::min(1.0f, c.b));
        }
    // Star colours from hot to cool, as the eye sees them.
    const Colour tints[5] = {{0.75f, 0.85f, 1.0f}, {0.95f, 0.97f, 1.0f}, {1.0f, 0.96f, 0.85f},
                             {1.0f, 0.82f, 0.60f}, {1.0f, 0.62f, 0.48f}};
    Random random(seed * 31 + 7);
    const auto star = [&](int x, int y, float bright, float radius2, Colour tint) {
        const int reach = radius2 > 1.0f ? 3 : 1;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const float f = bright * std::exp(-static_cast<float>(dx * dx + dy * dy) / radius2);
                if (f < 0.015f) continue;
                std::uint8_t* px = p.at((x + dx + size) % size, (y + dy + size) % size);
                const float add[3] = {f * tint.r, f * tint.g, f * tint.b};
                for (int c = 0; c < 3; ++c)
                    px[c] = static_cast<std::uint8_t>(std::min(255.0f, px[c] + add[c] * 255.0f));
            }
    };
    // the band's dust of faint stars: dense where the band is bright
    for (int i = 0; i < 26000; ++i) {
        const int x = static_cast<int>(random.unit() * size), y = static_cast<int>(random.unit() * size);
        if (random.unit() > band[y * size + x] * 1.3f) continue;
        star(x, y, 0.10f + 0.22f * random.unit(), 0.35f, tints[1 + static_cast<int>(random.unit() * 3)]);
    }
    // field stars over the whole sky: many faint, few bright (brightness falls as a power)
    for (int i = 0; i < 2200; ++i) {
        const int x = static_cast<int>(random.unit() * size), y = static_cast<int>(random.unit() * size);
        const float r = random.unit();
        const float bright = 0.12f + 0.88f * r * r * r;
        const Colour tint = tints[std::min(4, static_cast<int>(random.unit() * 5.5f))];
        star(x, y, bright, bright > 0.6f ? 1.8f : bright > 0.3f ? 0.7f : 0.4f, tint);
    }
    return p;
}

Picture metal(const TileNoise& n) {
    return paint(128, [&](float u, float v) {
        const float brush = n.fbm(u, v * 0.05f, 32, 3);
        return scale(Colour{0.80f, 0.62f, 0.30f}, 0.8f + 0.35f * brush);
    });
}

Picture leaves(const TileNoise& n) {
    return paint(256, [&](float u, float v) {
        const float a = n.fbm(u, v, 8, 5);
        const float b = n.fbm(u + 0.3f, v + 0.7f, 32, 2);
        return mix(Colour{0.10f, 0.28f, 0.08f}, Colour{0.35f, 0.55f, 0.18f}, std::clamp(a * 1.4f - 0.2f + 0.2f * b, 0.0f, 1.0f));
    });
}

// Frosted amber lamp glass; the glow map is its brighter copy.
Picture lampGlass(const TileNoise& n, bool glow) {
    return paint(64, [&](float u, float v) {
        const float frost = n.fbm(u, v, 8, 3);
        const Colour c = mix(Colour{0.95f, 0.78f, 0.50f}, Colour{1.0f, 0.90f, 0.70f}, frost);
        const float rim = std::min({u, 1 - u, v, 1 - v});
        if (rim < 0.06f) return glow ? Colour{0.1f, 0.07f, 0.03f} : Colour{0.55f, 0.42f, 0.20f};
        return glow ? scale(c, 0.8f) : c;
    });
}

Picture defaultTexture() {
    Picture p(64, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            if (check) p.set(x, y, 0.85f, 0.20f, 0.75f);
            else p.set(x, y, 0.25f, 0.25f, 0.25f);
        }
    return p;
}

// The additive cone of window light: bright near the top (v = 0), fading along v and
// towards both side edges; black adds nothing.
Picture lightCone() {
    Picture p(64, 128, 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) {
            const float u = (x + 0.5f) / 64, v = (y + 0.5f) / 128;
            const float side = std::pow(std::sin(u * kPi), 1.5f);
            const float fall = std::pow(1 - v, 1.3f) * (0.35f + 0.65f * std::min(1.0f, v * 8));
            const float k = 0.42f * side * fall;
            p.set(x, y, k, k * 0.95f, k * 0.82f);
        }
    return p;
}

// Sphere map of a soft interior: a warm floor glow, a pale window band, dark edges.
Picture reflectionMap(const TileNoise& n) {
    Picture p(128, 128, 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float sx = (x + 0.5f) / 64 - 1, sy = (y + 0.5f) / 64 - 1;
            const float r2 = sx * sx + sy * sy;
            if (r2 >= 1) { p.set(x, y, 0, 0, 0); continue; }
            const float band = std::exp(-std::pow((sy + 0.35f) * 5, 2.0f)) * (0.6f + 0.4f * std::sin(sx * 9));
            const float glow = 0.25f * (1 - r2);
            const float k = std::clamp(glow + 0.45f * std::max(0.0f, band), 0.0f, 1.0f) *
                            (0.85f + 0.3f * n.at(sx * 4 + 4, sy * 4 + 4, 16));
            p.set(x, y, k * 0.95f, k * 0.9f, k * 0.8f);
        }
    return p;
}

}  // namespace

std::vector<NamedPicture> makeTextureLibrary(std::uint32_t seed) {
    namespace tx = textures;
    TileNoise n1(seed * 3 + 1), n2(seed * 5 + 2), n3(seed * 7 + 3);
    auto salt = [&](std::uint32_t k) { return seed * 7919u + k * 104729u; };
    std::vector<NamedPicture> out;
    out.push_back({"tex_default.tga", defaultTexture()});
    // only the reveals, the doorways' tunnels and a ring of ceiling are bare plaster now
    out.push_back({"tex_plaster.tga", tx::plaster(salt(1), 256, {0.90f, 0.85f, 0.75f}), true});
    out.push_back({"tex_wood.tga", tx::woodBoard(tx::cherry(), salt(2), 512), true});
    out.push_back({"tex_darkwood.tga", tx::woodBoard(tx::walnut(), salt(3), 512), true});
    out.push_back({"tex_pine.tga", tx::woodBoard(tx::pine(), salt(5), 512), true});
    out.push_back({"tex_planks.tga", tx::plankFloor(salt(6), 1024), true});
    out.push_back({"tex_parquet.tga", tx::herringboneParquet(salt(7), 1024), true});
    out.push_back({"tex_wainscot.tga", tx::panelledWainscot(salt(8), 512), true});
    out.push_back({"tex_moulding.tga", tx::moulding(salt(9), 256), true});
    out.push_back({"tex_stone.tga", tx::ashlar(salt(10), 512), true});
    out.push_back({"tex_marble.tga", tx::veinedMarble(salt(11), 1024), true});
    out.push_back({"tex_marblefloor.tga", tx::marbleTiles(salt(12), 1024), true});
    out.push_back({"tex_chambermarble.tga", tx::chamberMarble(salt(22), 512), true});
    out.push_back({"tex_starwall.tga", tx::starStencil(salt(23), 512), true});
    out.push_back({"tex_encaustic.tga", tx::encausticTiles(salt(24), 512), true});
    out.push_back({"tex_brick.tga", tx::brickwork(salt(13), 512), true});
    out.push_back({"tex_carpet.tga", tx::fittedCarpet(salt(14), 512), true});
    out.push_back({"tex_rug_hall.tga", tx::rug(tx::RugDesign::Hall, salt(15), 256, 1024), true});
    out.push_back({"tex_rug_study.tga", tx::rug(tx::RugDesign::Study, salt(16), 512, 512), true});
    out.push_back({"tex_rug_library.tga", tx::rug(tx::RugDesign::Library, salt(17), 512, 1024), true});
    out.push_back({"tex_tiles.tga", tx::quarryTiles(salt(19), 512), true});
    out.push_back({"tex_soil.tga", tx::soil(salt(20), 512), true});
    out.push_back({"tex_glass.tga", glass(n2, false)});
    out.push_back({"tex_glass_i.tga", glass(n2, true)});
    out.push_back({"tex_starsky.tga", starSky(seed, false)});
    out.push_back({"tex_starsky_i.tga", starSky(seed, true)});
    out.push_back({"tex_metal.tga", metal(n1)});
    out.push_back({"tex_leaves.tga", leaves(n3)});
    out.push_back({"tex_lamp.tga", lampGlass(n1, false)});
    out.push_back({"tex_lamp_i.tga", lampGlass(n1, true)});
    // the papers above the dado, a design to each room, coloured for the warm lamplight
    // they hang in (which greys a blue and yellows a green)
    out.push_back({"tex_paper_hall.tga",
                   tx::damaskPaper(salt(22), 512, {{0.46f, 0.07f, 0.15f}, {0.62f, 0.16f, 0.24f}}), true});
    out.push_back({"tex_paper_library.tga",
                   tx::damaskPaper(salt(23), 512, {{0.15f, 0.32f, 0.17f}, {0.08f, 0.21f, 0.11f}, true}), true});
    out.push_back({"tex_paper_study.tga",
                   tx::trellisPaper(salt(24), 512,
                                    {{0.07f, 0.24f, 0.38f}, {0.68f, 0.55f, 0.27f}, {0.15f, 0.40f, 0.53f}, {0.76f, 0.62f, 0.29f}},
                                    2), true});
    out.push_back({"tex_paper_classroom.tga",
                   tx::trellisPaper(salt(25), 512,
                                    {{0.55f, 0.68f, 0.50f}, {0.38f, 0.50f, 0.35f}, {0.66f, 0.76f, 0.58f}, {0.70f, 0.46f, 0.30f}},
                                    3), true});
    out.push_back({"tex_paper_corridor.tga",
                   tx::stripedPaper(salt(26), 512,
                                    {{0.32f, 0.40f, 0.60f}, {0.58f, 0.64f, 0.79f}, {0.16f, 0.21f, 0.38f},
                                     {0.86f, 0.82f, 0.68f}, {0.24f, 0.31f, 0.50f}},
                                    3, 6), true});
    out.push_back({"tex_ceiling_panel.tga",
                   tx::ceilingPanel(salt(27), 512,
                                    {{0.80f, 0.76f, 0.66f}, {0.36f, 0.50f, 0.66f}, {0.90f, 0.86f, 0.76f},
                                     {0.72f, 0.56f, 0.28f}, {0.68f, 0.62f, 0.50f}}), true});
    out.push_back({"tex_cornice.tga", tx::plasterMoulding(salt(29), 256, {0.90f, 0.86f, 0.76f}), true});
    out.push_back({"tex_ceiling_paper.tga", tx::ceilingPaper(salt(28), 256, {0.90f, 0.87f, 0.78f}, 6), true});
    out.push_back({"tex_nightplaster.tga", tx::plaster(salt(21), 512, {0.26f, 0.32f, 0.54f}), true});
    out.push_back({"add_lightcone.tga", lightCone()});
    out.push_back({"tex_reflection.tga", reflectionMap(n2)});
    addArchitectureTextures(out, seed);
    return out;
}

}  // namespace veldmoor::content
