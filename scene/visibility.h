// Decides each frame which rooms, meshes, instances and emitters are worth drawing:
// from the room holding the camera through the portals into the rooms behind them,
// either by the view frustum (narrowed towards distant doorways) or by the occlusion
// queries of the previous frame. Both passes end by drawing the visible list.
#pragma once

#include "scene/frame_state.h"
#include "scene/scene_file.h"
#include "scene/scene_frame.h"

namespace veldmoor {

constexpr float kPortalPointRadius = 35.0f;
constexpr float kPortalCubeHalfSize = 175.0f;
constexpr float kNarrowingDistance = 260.0f;
constexpr float kEmitterRadius = 175.0f;

// Whether the point lies strictly inside the object's box on all three axes.
bool cameraInside(const SceneObject& object, const Vec3& position);

// Hands every visible type-2 node whose sphere is in view to emit; clears every
// node's visible flag.
void emitterPass(SceneFile& scene, const EmitFunction& emit);

// The frustum traversal from the camera's rooms, then instance culling and emitters;
// fills visibleObjects. CPU only: the scene's frustum is left at the camera's view.
void frustumVisibility(SceneFile& scene, const CameraPath& camera, const EmitFunction& emit);

// The query traversal with the results of the previous frame's queries, then
// emitters; fills visibleObjects. Needs GL with occlusion queries.
void queryVisibility(SceneFile& scene, const CameraPath& camera, const EmitFunction& emit);

// Issues next frame's queries: portals of visible rooms, boxes of static instances
// whose parent is visible, drawn without changing the picture.
void issueQueries(SceneFile& scene);

// frustumVisibility, then drawVisibleObjects.
void frustumPass(SceneFile& scene, FrameState& frame, SceneFrameContext& context);
// queryVisibility, drawVisibleObjects, then issueQueries.
void queryPass(SceneFile& scene, FrameState& frame, SceneFrameContext& context);

}  // namespace veldmoor
