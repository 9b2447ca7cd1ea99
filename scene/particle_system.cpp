// Reads particle system files through the bounded byte reader and resolves the layers'
// sprite textures.
#include "scene/particle_system.h"

#include <cstdio>

#include "models/byte_reader.h"

namespace veldmoor {
namespace {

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
    layer.srcBlend = reader.readInt32();
    layer.dstBlend = reader.readInt32();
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
