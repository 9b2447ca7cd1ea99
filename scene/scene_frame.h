// What a frame of the scene uses besides the scene and the frame state: the vertex
// pool it draws from, the generator of the camera bag, the platform's millisecond
// timer, and the seam through which visible emitters hand bursts to the particles.
#pragma once

#include <functional>

#include "models/marker_node.h"
#include "models/vertex_pool.h"
#include "scene/random_generator.h"

namespace veldmoor {

class Platform;

// Receives a visible emitter marker (its nameSuffix names the particle system, its
// worldPosition places the burst). Empty: emitters are ignored.
using EmitFunction = std::function<void(const MarkerNode&)>;

struct SceneFrameContext {
    VertexPool& vertexPool;
    RandomGenerator& random;
    Platform& platform;  // the millisecond timer reseeds the camera bag
    EmitFunction emit;
};

}  // namespace veldmoor
