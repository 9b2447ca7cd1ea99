// Particle system files ("Particles/NAME.bin"): up to five layers, each a sprite name
// and a fixed block of emission, motion, size and fade parameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/content_math.h"

namespace veldmoor::content {

// One layer; velocities, spawn box, size randoms and alphas are in hundredths.
struct ParticleLayerRecord {
    std::string texture;  // file name in "Sprites/"
    Float3 velocityBase, velocityRandom, spawnBox;
    std::int32_t particleCount = 1;
    Float3 sizeBase, sizeRandom, sizeRate;
    float gravity = 0;
    bool radial = false;
    std::int32_t srcBlend = 770;  // GL_SRC_ALPHA
    std::int32_t dstBlend = 1;    // GL_ONE
    float alphaBase = 0, alphaPeak = 0, alphaRate = 0, alphaRandom = 0;
    bool randomBack = false;
    bool spread = false;
    float viewerPull = 0;
    std::int32_t kind = 0;  // 0 billboard, 1 streak
};

// The file's bytes.
std::vector<std::uint8_t> encodeParticleSystem(const std::vector<ParticleLayerRecord>& layers);

}  // namespace veldmoor::content
