// Reads particle system files through the bounded byte reader and resolves the layers'
// sprite textures.
#include "scene/particle_system.h"

#include <cstdio>

#include "models/byte_reader.h"

namespace veldmoor {
namespace {

// The blend factors glBlendFunc takes in the fixed-function pipeline (GL 1.4): zero,
// one, the source and destination colour and alpha factors and their complements, the
// constant ones, and (as a source only) alpha saturate.
bool isBlendFactor(std::int32_t value, bool source) {
    switch (value) {
    case 0x0000: case 0x0001:                                      // ZERO, ONE
    case 0x0300: case 0x0301: case 0x0302: case 0x0303:            // SRC_COLOR, ONE_MINUS_SRC_COLOR, SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    case 0x0304: case 0x0305: case 0x0306: case 0x0307:            // DST_ALPHA, ONE_MINUS_DST_ALPHA, DST_COLOR, ONE_MINUS_DST_COLOR
    case 0x8001: case 0x8002: case 0x8003: case 0x8004:            // CONSTANT_COLOR ... ONE_MINUS_CONSTANT_ALPHA
        return true;
    case 0x0308:                                                   // SRC_ALPHA_SATURATE
        return source;
    default:
        return false;
    }
}

// The fixed 119-byte part of a layer, in file order.
void readLayerBlock(ByteReader& reader, ParticleLayer& layer) {
    layer.velocityBase = reader.readVec3();
    layer.velocityRandom = reader.readVec3();
    layer.spawnBox = reader.readVec3();
    layer.particleCount = reader.readInt32();
    layer.sizeBase = reader.readVec3();
    layer.sizeRandom = reader.readVec3();
    layer.sizeRate = reader.readVec3();
    layer.unusedRate = reader.readFloat();
    layer.gravity = reader.readFloat();
    layer.radial = reader.readByte();
    // A value GL does not take would fail every frame's draw: such a layer blends as
    // the shipped layers do.
    const std::int32_t srcBlend = reader.readInt32();
    const std::int32_t dstBlend = reader.readInt32();
    layer.srcBlend = isBlendFactor(srcBlend, true) ? srcBlend : ParticleLayer::defaultSrcBlend;
    layer.dstBlend = isBlendFactor(dstBlend, false) ? dstBlend : ParticleLayer::defaultDstBlend;
    layer.alphaBase = reader.readFloat();
    layer.alphaPeak = reader.readFloat();
    layer.alphaRate = reader.readFloat();
    layer.alphaRandom = reader.readFloat();
    layer.randomBack = reader.readByte();
    layer.spread = reader.readByte();
    layer.viewerPull = reader.readFloat();
    layer.kind = reader.readInt32();
}

}  // namespace

ParticleSystem readParticleSystem(std::span<const std::uint8_t> bytes, std::string_view fileName,
                                  ParticleReadReport* report) {
    ParticleReadReport local;
    ParticleReadReport& out = report ? *report : local;
    out = {};
    ParticleSystem system;
    if (bytes.data() == nullptr) {
        out.missing = true;
        return system;
    }
    ByteReader reader(bytes);
    const std::int32_t stored = reader.readInt32();
    out.storedLayerCount = stored;
    const std::int32_t count = stored < 0 ? 0 : (stored > ParticleSystem::maxLayers ? ParticleSystem::maxLayers : stored);
    for (std::int32_t i = 0; i < count && !reader.failed(); ++i) {
        ParticleLayer layer;
        layer.textureName = reader.readString();
        readLayerBlock(reader, layer);
        if (reader.failed()) break;
        if (layer.kind != particleKindBillboard && layer.kind != particleKindStreak) continue;
        system.layers.push_back(std::move(layer));
    }
    out.bytesConsumed = reader.offset;
    if (reader.failed()) {
        out.truncated = true;
        system.layers.clear();
        std::fprintf(stderr, "veldmoor3d: particles: \"%.*s\" truncated at byte %d\n", static_cast<int>(fileName.size()),
                     fileName.data(), static_cast<int>(reader.offset));
    }
    return system;
}

std::string spriteTexturePath(const ParticleLayer& layer) { return "Sprites/" + layer.textureName; }

void resolveTextures(ParticleSystem& system, const ParticleTextureSource& textures) {
    for (ParticleLayer& layer : system.layers) layer.texture = textures ? textures(spriteTexturePath(layer)) : 0;
}

}  // namespace veldmoor
