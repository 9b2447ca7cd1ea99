// Writes particle system files: per layer the sprite name and a 119-byte block.
#include "tools/content/particle_writer.h"

#include "tools/content/byte_writer.h"

namespace veldmoor::content {

std::vector<std::uint8_t> encodeParticleSystem(const std::vector<ParticleLayerRecord>& layers) {
    ByteWriter out;
    out.int32(static_cast<std::int32_t>(layers.size()));
    for (const ParticleLayerRecord& l : layers) {
        out.string(l.texture);
        out.vec3(l.velocityBase);
        out.vec3(l.velocityRandom);
        out.vec3(l.spawnBox);
        out.int32(l.particleCount);
        out.vec3(l.sizeBase);
        out.vec3(l.sizeRandom);
        out.vec3(l.sizeRate);
        out.float32(l.alphaRate);  // unused slot; carries the fade rate as well
        out.float32(l.gravity);
        out.byte(l.radial ? 1 : 0);
        out.int32(l.srcBlend);
        out.int32(l.dstBlend);
        out.float32(l.alphaBase);
        out.float32(l.alphaPeak);
        out.float32(l.alphaRate);
        out.float32(l.alphaRandom);
        out.byte(l.randomBack ? 1 : 0);
        out.byte(l.spread ? 1 : 0);
        out.float32(l.viewerPull);
        out.int32(l.kind);
    }
    return out.take();
}

}  // namespace veldmoor::content
