// Water; a shaft sheet that fades to black on every
// edge; a compass rose inlaid in marble.
#include "tools/content/architecture_textures.h"

#include <algorithm>
#include <cmath>

#include "tools/content/content_math.h"
#include "tools/content/textures/texture_kit.h"

namespace veldmoor::content {

namespace {

constexpr float kPi = 3.14159265f;

// Bright along the middle of u and at the near end of v, black on all four edges.
Picture lightShaft() {
    Picture p(64, 128, 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) {
            const float u = (x + 0.5f) / 64, v = (y + 0.5f) / 128;
            const float side = std::pow(std::sin(u * kPi), 2.0f);
            const float fall = std::pow(1 - v, 1.4f) * std::min(1.0f, v * 10);
            const float k = 0.16f * side * fall;
            p.set(x, y, k, k * 0.95f, k * 0.8f);
        }
    return p;
}

// A sixteen-pointed compass rose of dark and pale marble with a brass ring, on white
// marble veined like the floor round it.
Picture compassRose(std::uint32_t seed) {
    const int size = 512;
    const textures::Noise n(seed * 31 + 9);
    Picture p(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy) * 2;
            const float a = std::atan2(dy, dx);
            const float vein = std::pow(std::abs(std::sin((u * 3 + v * 2 + 2.5f * n.fbm(u, v, 4, 5)) * kPi)), 0.25f);
            Float3 c = Float3{0.88f, 0.87f, 0.84f} * (0.8f + 0.2f * vein);
            float best = 0;
            int kind = -1;
            // points: 4 long, 4 middle, 8 short; each a kite split into a light and a dark half
            for (int k = 0; k < 16; ++k) {
                const float length = k % 4 == 0 ? 0.92f : k % 2 == 0 ? 0.66f : 0.46f;
                const float width = k % 4 == 0 ? 0.13f : 0.09f;
                const float centre = kPi * 2 * k / 16;
                float d = a - centre;
                while (d > kPi) d -= 2 * kPi;
                while (d < -kPi) d += 2 * kPi;
                const float half = width * (1 - r / length) / std::max(r, 0.02f);
                if (r < length && std::abs(d) < half && length > best) {
                    best = length;
                    kind = (d > 0) ? 0 : 1;
                }
            }
            if (kind == 0) c = Float3{0.22f, 0.2f, 0.24f} * (0.9f + 0.15f * vein);
            if (kind == 1) c = Float3{0.62f, 0.55f, 0.45f} * (0.9f + 0.15f * vein);
            if (std::abs(r - 0.6f) < 0.012f || std::abs(r - 0.66f) < 0.006f || std::abs(r - 0.98f) < 0.012f)
                c = {0.78f, 0.6f, 0.3f};
            if (r > 0.66f && r < 0.98f) {
                const float tick = std::abs(std::sin(a * 36));
                if (tick < 0.08f && r > 0.88f) c = {0.7f, 0.55f, 0.28f};
            }
            p.set(x, y, c.x, c.y, c.z);
        }
    return p;
}

// Still green water under a glass roof: rings spreading from a few drops, the roof's bright
// panes and dark glazing bars mirrored in it and broken where the rings bend the surface,
// and a deeper shade in broad pools. Ring centres are wrapped so the sheet tiles.
Picture water(std::uint32_t seed) {
    const int size = 256;
    const textures::Noise n(seed * 37 + 2);
    Random random(seed * 53 + 5);
    struct Drop {
        float x, y, radius, width;
    };
    Drop drops[5];
    for (Drop& d : drops) d = {random.unit(), random.unit(), random.range(0.12f, 0.32f), random.range(0.035f, 0.06f)};
    Picture p(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            // surface slope: slow swell plus the rings, which fade as they spread
            float su = 0.02f * std::sin((u * 3 + 0.8f * n.fbm(u, v, 4, 3)) * 2 * kPi);
            float sv = 0.02f * std::sin((v * 2 + 0.8f * n.fbm(v, u, 4, 3)) * 2 * kPi);
            float ring = 0;
            for (const Drop& d : drops) {
                float dx = u - d.x, dy = v - d.y;
                dx -= std::round(dx);
                dy -= std::round(dy);
                const float r = std::sqrt(dx * dx + dy * dy);
                if (r > d.radius + 0.05f || r < 1e-4f) continue;
                const float fade = (1 - r / (d.radius + 0.05f)) * std::exp(-std::pow((r - d.radius) / d.width, 2.0f) * 0.5f);
                const float wave = std::sin((r / d.width) * 2.2f * kPi) * fade;
                ring += wave;
                su += 0.08f * wave * dx / r;
                sv += 0.08f * wave * dy / r;
            }
            // the roof mirrored: panes of sky between glazing bars, seen through the bent surface
            const float ru = (u + su) * 4, rv = (v + sv) * 3;
            const float bu = std::abs(ru - std::round(ru)), bv = std::abs(rv - std::round(rv));
            const float bar = std::max(1 - textures::smoothstep(0.012f, 0.028f, bu), 1 - textures::smoothstep(0.010f, 0.024f, bv));
            // each pane is brightest toward one corner, where the sky behind it is lightest
            const float fu = ru - std::floor(ru), fv = rv - std::floor(rv);
            const float pane = (1 - bar) * (0.35f + 0.65f * (1 - 0.5f * (fu + fv)) * (0.6f + 0.4f * n.fbm(u + su, v + sv, 2, 3)));
            const float depth = std::clamp(n.fbm(u, v, 2, 3) * 1.6f - 0.3f, 0.0f, 1.0f);
            Float3 c = Float3{0.10f, 0.27f, 0.28f} * (1 - 0.45f * depth);
            // the sky in the panes comes back tinted by the green water
            c = c + Float3{0.10f, 0.27f, 0.27f} * (pane * (0.55f + 0.35f * (1 - depth)));
            c = c * (1 - 0.22f * bar);
            // crests catch the light, troughs show the dark water under them
            const float crest = std::pow(std::max(0.0f, ring), 2.0f);
            const float trough = std::max(0.0f, -ring);
            c = c * (1 - 0.3f * trough) + Float3{0.18f, 0.30f, 0.28f} * crest;
            p.set(x, y, std::min(1.0f, c.x), std::min(1.0f, c.y), std::min(1.0f, c.z));
        }
    return p;
}

}  // namespace

void addArchitectureTextures(std::vector<NamedPicture>& out, std::uint32_t seed) {
    out.push_back({"add_lightshaft.tga", lightShaft()});
    out.push_back({"tex_compass.tga", compassRose(seed)});
    out.push_back({"tex_water.tga", water(seed)});
}

}  // namespace veldmoor::content
