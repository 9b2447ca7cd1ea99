// "livingplant": a potted plant of five stems on a skeleton of 21 bones, with leaves
// along each stem, and 300 frames of a gentle looping sway whose frame 0 is the bind pose.
#pragma once

#include <cstdint>

#include "tools/content/animated_model_writer.h"
#include "tools/content/picture.h"

namespace veldmoor::content {

struct LivingPlant {
    AnimatedMeshRecord mesh;
    AnimationRecord animation;
    Picture texture;  // "tex_plant.tga": leaf (left half, with alpha) and stem (right half)
};

LivingPlant makeLivingPlant(std::uint32_t seed);

}  // namespace veldmoor::content
