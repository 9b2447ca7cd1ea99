// Links the built scene into the structure visibility and drawing walk: drawing
// order, parents and children by name, room portals and their target rooms, query
// objects, the point lights of every unlit object; and the per-frame reset and
// keyframe motion of the levitating objects.
#pragma once

#include <cstdint>

#include "scene/scene_file.h"

namespace veldmoor {

// Orders the objects (additive-first meshes behind the others), links parents,
// children, portals and emitter nodes by name, and splits rooms from others. With
// occlusion queries (needs a current GL context) every non-room object and every
// portal gets a query object.
void linkScene(SceneFile& scene, bool occlusionQueries);

// Hands every object without a lightmap the lights that reach its box or name it,
// in file order, at most kMaxObjectLights of them.
void assignLights(SceneFile& scene);

// Takes the capabilities, uploads the pool when vertex buffers are used (needs GL),
// and chooses the first camera.
void finishLoading(SceneFile& scene, bool occlusionQueries, bool vertexBuffers, VertexPool& pool,
                   RandomGenerator& random, std::uint32_t milliseconds);

// The frame's reset: every object not visible and unprocessed.
void beginFrame(SceneFile& scene);

// Moves a keyframed object one frame of delta along its keys (position only).
void updateKeyframes(SceneObject& object, float delta);

}  // namespace veldmoor
