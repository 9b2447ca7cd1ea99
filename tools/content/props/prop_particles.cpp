// Particle systems in the file's units: velocities, spawn boxes, size randoms and
// alphas in hundredths, per tick of 1/55 s; everything blends additively.
#include "tools/content/props/prop_particles.h"

#include <algorithm>
#include <cmath>

namespace veldmoor::content::props {

namespace {

// Billboard layers below give one size, in x, while streak layers give two, in x and y.
constexpr int kBillboard = 0, kStreak = 1;

// Fields not set here keep the record's own defaults, so switches such as spread, radial and
// viewerPull have to be set by the layers that need them.
ParticleLayerRecord layer(const char* texture, int kind, int count) {
    ParticleLayerRecord l;
    l.texture = texture;
    l.kind = kind;
    l.particleCount = count;
    return l;
}

// All four values are replaced together, so a second call on the same layer leaves nothing of the
// first. Alphas are hundredths: a peak of 20 is an opacity of 0.20, and because blending is
// additive, five such particles on top of each other already add up to full strength.
void fade(ParticleLayerRecord& l, float base, float peak, float rate, float random) {
    l.alphaBase = base;
    l.alphaPeak = peak;
    l.alphaRate = rate;
    l.alphaRandom = random;
}

// The drift is in hundredths per tick, so a z of 30 means 0.30 units per tick, or 16.5 units per
// second at 55 ticks. The base size is in whole units but its random part is not: 150 stands for
// 1.5 units.
ParticleLayerRecord steam(const char* texture, Float3 drift, float size) {
    ParticleLayerRecord l = layer(texture, kBillboard, 1);
    l.velocityBase = drift;
    l.velocityRandom = {10, 10, 15};
    l.spawnBox = {100, 100, 50};
    l.sizeBase = {size, 0, 0};
    l.sizeRandom = {150, 0, 0};
    l.sizeRate = {-0.12f, 0, 0};
    l.gravity = -0.004f;
    fade(l, 4, 20, 0.7f, 4);
    return l;
}

}  // namespace

// The clock and the orrery carry markers named "emit " plus a name used here, such as "emit sun",
// so a renamed system needs its marker renamed too.
std::vector<PropParticleSystem> makePropParticleSystems() {
    std::vector<PropParticleSystem> out;
    {
        ParticleLayerRecord puff = steam("tex_prt_bluesteam.tga", {-5, -5, 30}, 4);
        // These lines override the shared steam settings and must follow the steam call. The
        // random velocity, size rate and gravity are kept from it.
        puff.spawnBox = {400, 400, 100};
        puff.sizeRandom = {300, 0, 0};
        fade(puff, 5, 18, 1.0f, 5);
        out.push_back({"bluesteam", {puff}});
    }
    {
        // tongues licking upwards, rising flame puffs, and a halo pulled towards the viewer
        ParticleLayerRecord tongues = layer("Fire.bmp", kStreak, 3);
        tongues.velocityBase = {35, 0, 0};
        tongues.velocityRandom = {0, 0, 1};  // a fixed direction is used as stored: unit length
        tongues.spawnBox = {1200, 1200, 300};
        tongues.sizeBase = {14, 5, 0};
        tongues.sizeRandom = {600, 300, 0};
        tongues.sizeRate = {0.35f, 0.12f, 0};
        fade(tongues, 20, 60, 5, 20);
        ParticleLayerRecord puffs = layer("Fire.bmp", kBillboard, 4);
        // The x and y bases are minus half their random parts, -15 against 30, and the bowl's
        // puffs below keep the same ratio with -20 against 40. Change the two together.
        puffs.velocityBase = {-15, -15, 40};
        puffs.velocityRandom = {30, 30, 40};
        puffs.spawnBox = {1500, 1500, 300};
        puffs.sizeBase = {8, 0, 0};
        puffs.sizeRandom = {600, 0, 0};
        puffs.sizeRate = {0.15f, 0, 0};
        puffs.gravity = -0.01f;
        fade(puffs, 20, 45, 4, 15);
        ParticleLayerRecord halo = layer("lensfl.bmp", kBillboard, 1);
        halo.spawnBox = {300, 300, 300};
        // The scales differ between these two lines: the base is 45 units, while the random 1000
        // is hundredths and so 10 units.
        halo.sizeBase = {45, 0, 0};
        halo.sizeRandom = {1000, 0, 0};
        halo.viewerPull = 70;
        fade(halo, 5, 8, 2, 3);
        out.push_back({"fire", {tongues, puffs, halo}});
    }
    {
        // a bowl of fire: rising puffs round a mass of tongues pointing out from its heart
        ParticleLayerRecord puffs = layer("Fire.bmp", kBillboard, 4);
        puffs.velocityBase = {-20, -20, 35};
        puffs.velocityRandom = {40, 40, 40};
        puffs.spawnBox = {3000, 3000, 300};
        puffs.sizeBase = {10, 0, 0};
        puffs.sizeRandom = {800, 0, 0};
        puffs.sizeRate = {0.18f, 0, 0};
        puffs.gravity = -0.012f;
        fade(puffs, 20, 45, 4, 15);
        ParticleLayerRecord tongues = layer("Fire.bmp", kStreak, 5);
        tongues.velocityBase = {10, 0, 0};
        tongues.velocityRandom = {0, 10, 0};
        tongues.spawnBox = {2400, 2400, 1600};
        tongues.sizeBase = {8, 4, 0};
        tongues.sizeRandom = {600, 300, 0};
        tongues.sizeRate = {0.3f, 0.1f, 0};
        tongues.radial = true;
        // Streak layers with spread set carry no unit direction in velocityRandom, whereas those
        // without it store (0, 0, 1) there. Switching spread on or off therefore means revisiting
        // velocityRandom as well.
        tongues.spread = true;
        tongues.randomBack = true;
        fade(tongues, 15, 50, 6, 15);
        out.push_back({"flames", {puffs, tongues}});
    }
    {
        ParticleLayerRecord sparks = layer("bluepl.bmp", kStreak, 4);
        sparks.velocityBase = {30, 0, 0};
        sparks.velocityRandom = {0, 0, 1};
        // In hundredths this is a region of 40 by 30 by 6 units.
        sparks.spawnBox = {4000, 3000, 600};
        sparks.sizeBase = {4, 0.8f, 0};
        sparks.sizeRandom = {400, 60, 0};
        sparks.sizeRate = {0.05f, 0.01f, 0};
        fade(sparks, 30, 70, 5, 30);
        out.push_back({"lift", {sparks}});
    }
    {
        // a candle flame stays where it is born and only grows and fades
        ParticleLayerRecord flame = layer("Fire.bmp", kStreak, 3);
        // Only the upward direction is given, with no speed beside it. The spawn box is 0.4 units
        // square and has no height, which keeps the flame at the wick.
        flame.velocityRandom = {0, 0, 1};
        flame.spawnBox = {40, 40, 0};
        flame.sizeBase = {3, 1.2f, 0};
        flame.sizeRandom = {200, 40, 0};
        flame.sizeRate = {-0.08f, -0.01f, 0};
        fade(flame, 20, 45, 6, 10);
        out.push_back({"smcandleflame", {flame}});
    }
    // The two plumes differ in drift and size, so the steam from the clock's two chimneys does not
    // move in step.
    out.push_back({"steam01", {steam("tex_prt_steam.tga", {-5, -5, 25}, 2)}});
    out.push_back({"steam02", {steam("tex_prt_steam.tga", {-3, -7, 28}, 2.5f)}});
    {
        // the orrery's sun: a soft core, sparks thrown out, rays from the centre
        ParticleLayerRecord core = layer("tex_prt_sun.tga", kStreak, 2);
        core.sizeBase = {30, 30, 0};
        core.sizeRandom = {500, 500, 0};
        core.spawnBox = {200, 200, 200};
        core.spread = true;
        core.randomBack = true;
        fade(core, 10, 18, 3, 4);
        ParticleLayerRecord sparks = layer("yellowpl.bmp", kStreak, 10);
        sparks.velocityBase = {60, 0, 0};
        sparks.velocityRandom = {0, 60, 0};
        sparks.spawnBox = {1000, 1000, 1000};
        sparks.sizeBase = {5, 0.8f, 0};
        sparks.sizeRandom = {500, 50, 0};
        sparks.sizeRate = {0.05f, 0.01f, 0};
        sparks.spread = true;
        fade(sparks, 30, 60, 4, 20);
        ParticleLayerRecord rays = layer("tex_prt_sun.tga", kStreak, 5);
        rays.velocityBase = {10, 0, 0};
        rays.sizeBase = {14, 5, 0};
        rays.sizeRandom = {600, 200, 0};
        rays.sizeRate = {-0.3f, 0, 0};
        rays.spawnBox = {400, 400, 400};
        rays.spread = true;
        fade(rays, 10, 30, 3, 10);
        out.push_back({"sun", {core, sparks, rays}});
    }
    {
        ParticleLayerRecord glow = layer("white.bmp", kBillboard, 1);
        glow.spawnBox = {100, 100, 100};
        glow.sizeBase = {18, 0, 0};
        glow.sizeRandom = {600, 0, 0};
        // As with the fire's halo, no velocity is set and the pull towards the viewer is the only
        // displacement given.
        glow.viewerPull = 45;
        fade(glow, 8, 12, 2, 4);
        out.push_back({"whiteglow", {glow}});
    }
    return out;
}

namespace {

// A soft round glow: colour fades with the alpha so additive blending stays smooth.
Picture glow(int size, float r, float g, float b, float sharpness, float ring = 0) {
    Picture p(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps the picture symmetric: for 64 pixels the outermost
            // samples are at -0.984 and 0.984.
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The test for d >= 1 is needed because the corners lie outside the circle, and a
            // negative base with a fractional exponent such as 2.5 gives NaN.
            float a = d >= 1 ? 0 : std::pow(1 - d, sharpness);
            // The ring peaks at d = 0.7 and dies out 1/14, about 0.07, to either side, so it ends
            // well before the picture's edge. For the lens flare it lifts the alpha there from
            // about 0.05 to 0.30.
            if (ring > 0) a += ring * std::max(0.0f, 1 - std::abs(d - 0.7f) * 14);
            a = std::clamp(a, 0.0f, 1.0f);
            // Whitening is confined to d < 0.4. At d = 0.2 it adds 0.25 to each channel; farther
            // out the colour stays constant and only the alpha falls.
            const float core = std::pow(std::max(0.0f, 1 - d * 2.5f), 2.0f);
            p.set(x, y, std::min(1.0f, r + core), std::min(1.0f, g + core), std::min(1.0f, b + core), a);
        }
    return p;
}

// A cloudy puff: a glow broken up by a few overlapping lobes.
Picture puff(int size, float r, float g, float b) {
    Picture p(size, size, 4);
    // Each lobe is a centre x, y and a radius, in the same -1 to 1 space as dx and dy.
    const float lobes[5][3] = {{0, 0, 0.6f}, {-0.3f, 0.2f, 0.4f}, {0.3f, 0.15f, 0.4f}, {0.1f, -0.3f, 0.45f}, {-0.15f, -0.2f, 0.35f}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float a = 0;
            for (const auto& l : lobes) {
                const float d = std::sqrt((dx - l[0]) * (dx - l[0]) + (dy - l[1]) * (dy - l[1])) / l[2];
                // One lobe gives at most 0.45, but they overlap: near the middle all five
                // contribute and total about 1.12, hence the clamp below.
                a += d >= 1 ? 0 : (1 - d * d) * 0.45f;
            }
            // This factor is 1 out to two thirds of the radius and then falls linearly to 0 at the
            // rim, giving 0.75 at a distance of 0.75.
            const float edge = std::sqrt(dx * dx + dy * dy);
            a = std::clamp(a, 0.0f, 1.0f) * std::clamp((1 - edge) * 3, 0.0f, 1.0f);
            p.set(x, y, r, g, b, a);
        }
    return p;
}

// A flame tongue: wide and hot at the base (v = 0), narrowing to a tip at v = 1.
Picture flame(int size) {
    Picture p(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size;
            // The power term narrows the tongue towards v = 1, and the last factor pinches its
            // foot: the half-width starts near 0.30 at v = 0, the pinch ends at about v = 0.11,
            // and halfway up it is 0.52.
            const float width = 0.85f * std::pow(1 - v, 0.7f) * std::min(1.0f, v * 6 + 0.35f);
            // A value of 2 counts as outside the tongue, so a zero width yields a transparent
            // pixel instead of a division by zero.
            const float across = width > 0 ? std::abs(u) / width : 2;
            // Opacity falls off as a parabola from the middle line to the sides, and the last
            // quarter of the height also fades to nothing at the tip.
            const float a = across >= 1 ? 0 : (1 - across * across) * std::min(1.0f, (1 - v) * 4);
            // Heat follows opacity and drops with height. On the middle line at v = 0.5 it is
            // about 0.7, giving green 0.72 and blue 0.27, while at the sides it reaches 0 and
            // leaves a deep orange red.
            const float heat = std::clamp(a * (1.2f - v), 0.0f, 1.0f);
            p.set(x, y, 1.0f, 0.3f + 0.6f * heat, 0.05f + 0.45f * heat * heat, a);
        }
    return p;
}

}  // namespace

// Only the lens flare asks for a ring; the other glows rely on the default of 0, which skips that
// step.
std::vector<PropSprite> makePropSprites() {
    return {{"Fire.tga", flame(64)},
            {"lensfl.tga", glow(64, 0.9f, 0.6f, 0.3f, 2.5f, 0.25f)},
            {"bluepl.tga", glow(32, 0.35f, 0.55f, 1.0f, 1.8f)},
            {"yellowpl.tga", glow(32, 1.0f, 0.8f, 0.3f, 1.8f)},
            {"tex_prt_sun.tga", glow(64, 1.0f, 0.65f, 0.2f, 1.5f)},
            {"tex_prt_steam.tga", puff(64, 0.9f, 0.9f, 0.88f)},
            {"tex_prt_bluesteam.tga", puff(64, 0.55f, 0.7f, 1.0f)},
            {"white.tga", glow(64, 0.95f, 0.92f, 0.85f, 2.0f)}};
}

}  // namespace veldmoor::content::props
