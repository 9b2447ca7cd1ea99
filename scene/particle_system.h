// A particle system file: up to five layers, each one kind of particle (billboard or
// streak) with its birth count, start ranges, growth, fading, blend factors and sprite
// texture. The reader is pure (bytes in, record out); textures are resolved afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/texture_manager.h"
#include "models/maths.h"

namespace veldmoor {

// The two kinds of particle a layer can hold.
inline constexpr std::int32_t particleKindBillboard = 0;
inline constexpr std::int32_t particleKindStreak = 1;

// One layer as stored (ranges and rates mostly in hundredths, see the fields), plus the
// texture it draws with once resolved.
struct ParticleLayer {
    // What a stored blend value that is no GL blend factor reads as: the factors of every
    // shipped layer (GL_SRC_ALPHA, GL_ONE).
    static constexpr std::int32_t defaultSrcBlend = 770;
    static constexpr std::int32_t defaultDstBlend = 1;

    std::string textureName;   // file name in "Sprites/", path already stripped
    TextureId texture = 0;     // 0 until resolved

    Vec3 velocityBase;         // billboards: start velocity; streaks: x is the base speed
    Vec3 velocityRandom;       // billboards: random addition; streaks: direction, y the speed range
    Vec3 spawnBox;             // start offset range per axis, centred on the emitter
    std::int32_t particleCount = 0;  // particles born per emission
    Vec3 sizeBase;             // x: half-size or front length; y: streak half-width
    Vec3 sizeRandom;           // x, y: random additions in hundredths
    Vec3 sizeRate;             // x: size lost per tick; y: width lost per tick
    float unusedRate = 0.0f;   // stored but not used
    float gravity = 0.0f;      // billboards: vertical velocity lost per tick
    std::uint8_t radial = 0;   // streaks with spread: direction away from the emitter
    std::int32_t srcBlend = 0;  // GL blend factors (other stored values read as the defaults)
    std::int32_t dstBlend = 0;
    float alphaBase = 0.0f;
    float alphaPeak = 0.0f;
    float alphaRate = 0.0f;
    float alphaRandom = 0.0f;
    std::uint8_t randomBack = 0;  // streaks: back length drawn like the front length
    std::uint8_t spread = 0;      // streaks: radial or random direction instead of fixed
    float viewerPull = 0.0f;      // start positions moved this far towards the camera
    std::int32_t kind = particleKindBillboard;
};

// The cached contents of one file. Invariant: layers.size() <= maxLayers, and every
// layer's kind is a billboard or a streak.
struct ParticleSystem {
    static constexpr std::int32_t maxLayers = 5;
    static constexpr std::int32_t layerBlockSize = 119;  // the fixed part of a layer

    std::vector<ParticleLayer> layers;

    std::int32_t layerCount() const { return static_cast<std::int32_t>(layers.size()); }
};

// How a read went, for tools that report on a file.
struct ParticleReadReport {
    std::int64_t bytesConsumed = 0;
    std::int32_t storedLayerCount = 0;  // as the file states it
    bool missing = false;    // no file at all
    bool truncated = false;  // a read went past the end: the system has no layers
};

// Reads a particle system file. A missing file (no bytes) or a truncated one gives a
// system without layers (truncation also prints one warning line naming fileName);
// only the first five layers are read, and a layer whose kind is neither billboard nor
// streak is skipped. Textures are left unresolved.
ParticleSystem readParticleSystem(std::span<const std::uint8_t> bytes, std::string_view fileName,
                                  ParticleReadReport* report = nullptr);

// The archive path of a layer's texture: "Sprites/" + its file name.
std::string spriteTexturePath(const ParticleLayer& layer);

// Resolves a texture path to a GL texture name (the texture manager's getTexture with
// resource number -1, or a stand-in in tests).
using ParticleTextureSource = std::function<TextureId(const std::string& path)>;

// Sets every layer's texture through textures.
void resolveTextures(ParticleSystem& system, const ParticleTextureSource& textures);

}  // namespace veldmoor
