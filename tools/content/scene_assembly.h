// Turns the baked world into the scene file's records: one mesh record per mesh with
// its polygons triangulated and grouped by material, and a check of the camera paths
// against the room boxes, the walls and the furniture.
#pragma once

#include <string>
#include <vector>

#include "tools/content/lightmap_baker.h"
#include "tools/content/scene_writer.h"
#include "tools/content/world_geometry.h"

namespace veldmoor::content {

// The scene records of the world; cameras are passed through.
SceneRecord assembleScene(const WorldSpec& world, const BakedLightmaps& lightmaps, std::vector<CameraRecord> cameras);

// Problems with the camera paths (empty when every shown position lies strictly inside
// a room box, no step crosses a room wall and furniture keeps its distance).
std::vector<std::string> checkCameraPaths(const SceneRecord& scene, const WorldSpec& world);

}  // namespace veldmoor::content
