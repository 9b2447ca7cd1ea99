// Tileable procedural textures: periodic value noise and a few patterns per material.
#include "tools/content/texture_library.h"

#include <algorithm>
#include <cmath>

#include "tools/content/architecture_textures.h"
#include "tools/content/content_math.h"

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

// Wood grain along u; stretched rings with noise. u, v in [0,1) tiling.
Colour woodGrain(const TileNoise& n, float u, float v, Colour light, Colour dark, float offset) {
    const float warp = n.fbm(u, v, 4, 4) * 3.0f;
    const float rings = std::sin((v * 18.0f + warp + offset) * 2 * kPi);
    const float fibre = n.fbm(u * 1.0f, v, 32, 3);
    float t = 0.5f + 0.35f * rings + 0.3f * (fibre - 0.5f);
    t = std::clamp(t, 0.0f, 1.0f);
    return mix(light, dark, t);
}

Picture plaster(const TileNoise& n) {
    return paint(256, [&](float u, float v) {
        const float a = n.fbm(u, v, 4, 5);
        const float b = n.fbm(u + 0.37f, v + 0.11f, 32, 2);
        const float s = 0.86f + 0.10f * a + 0.05f * b;
        return scale(Colour{0.93f, 0.87f, 0.76f}, s);
    });
}

Picture wood(const TileNoise& n) {
    return paint(256, [&](float u, float v) {
        return woodGrain(n, u, v, {0.62f, 0.40f, 0.22f}, {0.38f, 0.22f, 0.11f}, 0);
    });
}

Picture darkWood(const TileNoise& n) {
    return paint(256, [&](float u, float v) {
        return woodGrain(n, u, v, {0.40f, 0.24f, 0.13f}, {0.22f, 0.12f, 0.06f}, 0.3f);
    });
}

// Basket-weave parquet: 4 x 4 squares, each of three strips, alternating direction.
Picture parquet(const TileNoise& n) {
    return paint(256, [&](float u, float v) {
        const int cx = static_cast<int>(u * 4), cy = static_cast<int>(v * 4);
        const float lu = u * 4 - cx, lv = v * 4 - cy;
        const bool across = ((cx + cy) & 1) != 0;
        const float along = across ? lu : lv, side = across ? lv : lu;
        const int strip = static_cast<int>(side * 3);
        const float inStrip = side * 3 - strip;
        const float seed = static_cast<float>((cx * 7 + cy * 13 + strip * 5) % 11) / 11.0f;
        Colour c = woodGrain(n, across ? u : v, (across ? v : u) * 0.4f + seed, {0.70f, 0.47f, 0.26f},
                             {0.45f, 0.28f, 0.14f}, seed * 4);
        c = scale(c, 0.85f + 0.25f * seed);
        const float gap = std::min({inStrip, 1 - inStrip}) * 3 * 64;  // pixels to the strip edge
        const float end = std::min(along, 1 - along) * 64;
        if (gap < 0.9f || end < 0.9f) c = scale(c, 0.45f);
        return c;
    });
}

// Ashlar blocks, 4 courses, running bond.
Picture stone(const TileNoise& n) {
    return paint(256, [&](float u, float v) {
        const int row = static_cast<int>(v * 4);
        const float shifted = u * 2 + (row & 1) * 0.5f;
        const int col = static_cast<int>(std::floor(shifted));
        const float lu = shifted - col, lv = v * 4 - row;
        const float tone = 0.85f + 0.15f * static_cast<float>(((row * 5 + col * 3) % 7)) / 7.0f;
        const float grain = n.fbm(u, v, 16, 4);
        Colour c = scale(Colour{0.72f, 0.69f, 0.63f}, tone * (0.8f + 0.35f * grain));
        const float edge = std::min({lu * 128, (1 - lu) * 128, lv * 64, (1 - lv) * 64});
        if (edge < 2.5f) c = mix(Colour{0.45f, 0.42f, 0.38f}, c, std::max(0.0f, edge - 1.5f));
        return c;
    });
}

Picture marble(const TileNoise& n) {
    return paint(256, [&](float u, float v) {
        // one family of soft veins running diagonally, warped by low-frequency noise
        const float turb = n.fbm(u, v, 2, 5, 0.45f);
        const float vein = std::abs(std::sin((u + v * 0.5f + turb * 1.4f) * 2 * kPi));
        const float t = std::pow(1 - vein, 10.0f);
        const float cloud = n.fbm(u + 0.5f, v, 4, 3);
        Colour base = mix(Colour{0.94f, 0.92f, 0.88f}, Colour{0.84f, 0.82f, 0.80f}, cloud);
        return mix(base, Colour{0.50f, 0.47f, 0.46f}, t * 0.7f);
    });
}

// Black and white marble tiles for the polished hall floor.
Picture marbleTiles(const TileNoise& n) {
    return paint(256, [&](float u, float v) {
        const int cx = static_cast<int>(u * 2), cy = static_cast<int>(v * 2);
        const float turb = n.fbm(u, v, 2, 5, 0.45f);
        const float vein = std::pow(1 - std::abs(std::sin((u - v * 0.5f + turb * 1.4f) * 2 * kPi * 2)), 10.0f);
        const bool dark = ((cx + cy) & 1) != 0;
        Colour c = dark ? mix(Colour{0.20f, 0.19f, 0.21f}, Colour{0.55f, 0.53f, 0.52f}, vein * 0.7f)
                        : mix(Colour{0.92f, 0.90f, 0.86f}, Colour{0.55f, 0.53f, 0.52f}, vein * 0.7f);
        const float lu = u * 2 - cx, lv = v * 2 - cy;
        const float edge = std::min({lu, 1 - lu, lv, 1 - lv}) * 128;
        if (edge < 1.0f) c = scale(c, 0.7f);
        return c;
    });
}

Picture brick(const TileNoise& n) {
    return paint(256, [&](float u, float v) {
        const int row = static_cast<int>(v * 8);
        const float shifted = u * 4 + (row & 1) * 0.5f;
        const int col = static_cast<int>(std::floor(shifted));
        const float lu = shifted - col, lv = v * 8 - row;
        const float tone = static_cast<float>(((row * 7 + col * 11) % 9)) / 9.0f;
        const float grain = n.fbm(u, v, 32, 3);
        Colour c = mix(Colour{0.62f, 0.28f, 0.18f}, Colour{0.48f, 0.22f, 0.15f}, tone);
        c = scale(c, 0.8f + 0.4f * grain);
        const float edge = std::min({lu * 64, (1 - lu) * 64, lv * 32, (1 - lv) * 32});
        if (edge < 2.0f) c = scale(Colour{0.72f, 0.68f, 0.60f}, 0.8f + 0.2f * grain);
        return c;
    });
}

Picture carpet(const TileNoise& n) {
    return paint(256, [&](float u, float v) {
        const float du = std::abs(std::fmod(u * 4, 1.0f) - 0.5f), dv = std::abs(std::fmod(v * 4, 1.0f) - 0.5f);
        const float diamond = du + dv;
        Colour c{0.50f, 0.09f, 0.10f};
        if (diamond < 0.22f) c = {0.78f, 0.60f, 0.25f};
        else if (diamond < 0.28f) c = {0.12f, 0.12f, 0.30f};
        else if (std::abs(diamond - 0.45f) < 0.025f) c = {0.78f, 0.60f, 0.25f};
        const float fuzz = n.fbm(u, v, 64, 2);
        return scale(c, 0.8f + 0.35f * fuzz);
    });
}

Picture tiles(const TileNoise& n) {
    return paint(256, [&](float u, float v) {
        const int cx = static_cast<int>(u * 4), cy = static_cast<int>(v * 4);
        const float lu = u * 4 - cx, lv = v * 4 - cy;
        const bool dark = ((cx + cy) & 1) != 0;
        const float grain = n.fbm(u, v, 16, 3);
        Colour c = dark ? Colour{0.62f, 0.33f, 0.20f} : Colour{0.86f, 0.80f, 0.66f};
        c = scale(c, 0.88f + 0.2f * grain);
        const float edge = std::min({lu, 1 - lu, lv, 1 - lv}) * 64;
        if (edge < 1.5f) c = Colour{0.55f, 0.53f, 0.50f};
        return c;
    });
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

Picture starSky(std::uint32_t seed, bool glow) {
    Picture p(512, 512, 3);
    TileNoise n(seed ^ 0x5A5A);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const float u = (x + 0.5f) / 512, v = (y + 0.5f) / 512;
            const float neb = n.fbm(u, v, 4, 5);
            const float t = std::max(0.0f, neb - 0.45f) * 1.6f;
            Colour c = glow ? Colour{0.03f + 0.25f * t, 0.04f + 0.12f * t, 0.10f + 0.30f * t}
                            : Colour{0.05f + 0.20f * t, 0.07f + 0.10f * t, 0.22f + 0.25f * t};
            p.set(x, y, c.r, c.g, c.b);
        }
    Random random(seed * 31 + 7);
    for (int i = 0; i < 900; ++i) {
        const int x = static_cast<int>(random.unit() * 512), y = static_cast<int>(random.unit() * 512);
        const float bright = 0.5f + 0.5f * random.unit();
        const bool big = random.unit() < 0.12f;
        const float warm = random.unit();
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const float d2 = static_cast<float>(dx * dx + dy * dy);
                const float f = bright * std::exp(-d2 / (big ? 1.6f : 0.45f));
                if (f < 0.02f) continue;
                std::uint8_t* px = p.at((x + dx + 512) % 512, (y + dy + 512) % 512);
                const float add[3] = {f * (0.9f + 0.1f * warm), f * 0.92f, f * (1.0f - 0.15f * warm)};
                for (int c = 0; c < 3; ++c)
                    px[c] = static_cast<std::uint8_t>(std::min(255.0f, px[c] + add[c] * 255.0f));
            }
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

// Midnight-blue plaster for the star chamber.
Picture nightPlaster(const TileNoise& n) {
    return paint(256, [&](float u, float v) {
        const float a = n.fbm(u, v, 4, 5);
        return scale(Colour{0.30f, 0.36f, 0.58f}, 0.85f + 0.25f * a);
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
    TileNoise n1(seed * 3 + 1), n2(seed * 5 + 2), n3(seed * 7 + 3);
    std::vector<NamedPicture> out;
    out.push_back({"tex_default.tga", defaultTexture()});
    out.push_back({"tex_plaster.tga", plaster(n1)});
    out.push_back({"tex_wood.tga", wood(n2)});
    out.push_back({"tex_darkwood.tga", darkWood(n3)});
    out.push_back({"tex_parquet.tga", parquet(n1)});
    out.push_back({"tex_stone.tga", stone(n2)});
    out.push_back({"tex_marble.tga", marble(n3)});
    out.push_back({"tex_marblefloor.tga", marbleTiles(n1)});
    out.push_back({"tex_brick.tga", brick(n2)});
    out.push_back({"tex_carpet.tga", carpet(n3)});
    out.push_back({"tex_tiles.tga", tiles(n1)});
    out.push_back({"tex_glass.tga", glass(n2, false)});
    out.push_back({"tex_glass_i.tga", glass(n2, true)});
    out.push_back({"tex_starsky.tga", starSky(seed, false)});
    out.push_back({"tex_starsky_i.tga", starSky(seed, true)});
    out.push_back({"tex_metal.tga", metal(n1)});
    out.push_back({"tex_leaves.tga", leaves(n3)});
    out.push_back({"tex_lamp.tga", lampGlass(n1, false)});
    out.push_back({"tex_lamp_i.tga", lampGlass(n1, true)});
    out.push_back({"tex_nightplaster.tga", nightPlaster(n1)});
    out.push_back({"add_lightcone.tga", lightCone()});
    out.push_back({"tex_reflection.tga", reflectionMap(n2)});
    addArchitectureTextures(out, seed);
    return out;
}

}  // namespace veldmoor::content
