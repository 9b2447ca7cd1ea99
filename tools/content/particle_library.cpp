// Particle systems and sprites. Billboards rise and fade; additive blending throughout.
#include "tools/content/particle_library.h"

#include <algorithm>
#include <cmath>

namespace veldmoor::content {

// Builds, in memory, the particle systems and the RGBA sprites they draw with. A layer refers to
// its sprite only by file name, so every texture set here has to match a name that makeSprites
// returns. Fields left unset keep the record's defaults: one particle, source alpha added onto the
// target, no motion and kind 0. The sprite pixels come from formulas with no randomness, so each
// run gives the same pictures.
std::vector<NamedParticleSystem> makeParticleSystems() {
    std::vector<NamedParticleSystem> systems;
    {
        // a steady halo round a lamp: one short-lived soft billboard per step, pulled
        // towards the viewer so the lamp's own geometry does not cut it
        ParticleLayerRecord glow;
        glow.texture = "tex_prt_glow.tga";
        glow.spawnBox = {100, 100, 100};
        glow.sizeBase = {34, 0, 0};
        // Hundredths, unlike sizeBase: 600 stands for 6 units beside a base of 34.
        glow.sizeRandom = {600, 0, 0};
        glow.alphaBase = 14;
        glow.alphaPeak = 18;
        glow.alphaRate = 3;
        glow.alphaRandom = 4;
        glow.viewerPull = 45;
        systems.push_back({"whiteglow", {glow}});
    }
    {
        ParticleLayerRecord tongues;
        tongues.texture = "tex_prt_fire.tga";
        tongues.particleCount = 3;
        tongues.velocityBase = {-20, -10, 60};
        tongues.velocityRandom = {40, 20, 60};
        // In hundredths, so 90 by 25 by 4 units: a wide, shallow strip.
        tongues.spawnBox = {9000, 2500, 400};
        tongues.sizeBase = {14, 0, 0};
        tongues.sizeRandom = {900, 0, 0};
        tongues.sizeRate = {0.35f, 0, 0};
        tongues.gravity = -0.01f;
        tongues.alphaBase = 30;
        tongues.alphaPeak = 55;
        tongues.alphaRate = 4;
        tongues.alphaRandom = 15;
        ParticleLayerRecord glow;
        glow.texture = "tex_prt_glow.tga";
        glow.spawnBox = {4000, 1000, 200};
        glow.sizeBase = {70, 0, 0};
        glow.alphaBase = 8;
        glow.alphaPeak = 10;
        glow.alphaRate = 2;
        glow.viewerPull = 70;
        systems.push_back({"fire", {tongues, glow}});
    }
    {
        ParticleLayerRecord sun;
        sun.texture = "tex_prt_sun.tga";
        sun.sizeBase = {40, 0, 0};
        sun.sizeRandom = {800, 0, 0};
        sun.alphaBase = 20;
        sun.alphaPeak = 26;
        sun.alphaRate = 3;
        sun.viewerPull = 35;
        systems.push_back({"sun", {sun}});
    }
    return systems;
}

namespace {

Picture radialSprite(int size, float r, float g, float b, float sharpness) {
    Picture p(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The test on d keeps pow away from a negative base, which with a fractional exponent
            // gives NaN. Halfway out, sharpness 2.2 leaves alpha 0.22 and 1.6 leaves 0.33, so a
            // lower value makes a fuller disc.
            const float a = d >= 1 ? 0 : std::pow(1 - d, sharpness);
            p.set(x, y, r, g, b, a);
        }
    return p;
}

// A flame tongue: bright core low, tapering upwards (row 0 is the top).
Picture flameSprite() {
    Picture p(64, 64, 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float u = (x + 0.5f) / 64 * 2 - 1, v = (y + 0.5f) / 64;
            // The half width grows from 0.25 at the top to 0.9 at the bottom, so the flame stays
            // clear of the side edges.
            const float width = 0.25f + 0.65f * v;
            const float across = std::abs(u) / width;
            // The last factor fades out the bottom fifth: on the axis at v = 0.9 it is 0.5, giving
            // alpha 0.46 instead of 0.92.
            const float a = across >= 1 ? 0 : (1 - across * across) * std::pow(v, 0.8f) * std::min(1.0f, (1 - v) * 5);
            const float heat = std::clamp(a * 1.3f, 0.0f, 1.0f);
            p.set(x, y, 1.0f, 0.35f + 0.55f * heat, 0.08f + 0.3f * heat * heat, a);
        }
    return p;
}

}  // namespace

std::vector<NamedSprite> makeSprites() {
    return {{"tex_prt_glow.tga", radialSprite(64, 1.0f, 0.9f, 0.7f, 2.2f)},
            {"tex_prt_sun.tga", radialSprite(64, 1.0f, 0.8f, 0.35f, 1.6f)},
            {"tex_prt_fire.tga", flameSprite()}};
}

}  // namespace veldmoor::content
