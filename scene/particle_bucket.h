// The bursts that draw with one texture. Bursts of a bucket are stepped one after the
// other, so their quads lie together in the vertex array and one draw call covers them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/texture_manager.h"
#include "scene/particle_burst.h"

namespace veldmoor {

struct TextureBucket {
    std::vector<std::unique_ptr<ParticleBurst>> bursts;  // owned; order changes as bursts die
    std::int32_t vertexCount = 0;                        // vertices written by the last step
    TextureId texture = 0;

    std::int32_t burstCount() const { return static_cast<std::int32_t>(bursts.size()); }
};

}  // namespace veldmoor
