// The living plants of the greenhouse, each skinned to a skeleton of stems, fronds or
// blades with a looping sway whose first frame is the bind pose: the potted plant, a
// palm, a fern and a clump of reeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/props/animated_model_writer.h"

namespace veldmoor::content::props {

inline constexpr std::int32_t kPlantFrameCount = 300;

struct LivingPlant {
    AnimatedMeshRecord mesh;
    std::vector<AnimationTrackRecord> tracks;  // one per bone, in bone order
};

// The plant for the seed: at most 40 bones, each vertex on at most three of them.
LivingPlant makeLivingPlant(std::uint32_t seed);

struct NamedPlant {
    std::string name;  // "Models/" + name + ".BSA" and + "_anim.BSA"
    LivingPlant plant;
};

// Every kind, the potted plant ("livingplant") first, each within the same limits.
std::vector<NamedPlant> makeGreenhousePlants(std::uint32_t seed);

}  // namespace veldmoor::content::props
