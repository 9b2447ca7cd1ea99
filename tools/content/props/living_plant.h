// The living plant of the greenhouse: a potted plant skinned to a skeleton of stems and
// leaves, and a looping sway whose first frame is the bind pose.
#pragma once

#include <cstdint>

#include "tools/content/props/animated_model_writer.h"

namespace veldmoor::content::props {

inline constexpr std::int32_t kPlantFrameCount = 300;

struct LivingPlant {
    AnimatedMeshRecord mesh;
    std::vector<AnimationTrackRecord> tracks;  // one per bone, in bone order
};

// The plant for the seed: at most 40 bones, each vertex on at most three of them.
LivingPlant makeLivingPlant(std::uint32_t seed);

}  // namespace veldmoor::content::props
