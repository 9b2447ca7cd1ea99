// Turns the baked world into the scene file's records: one mesh record per mesh with
// its polygons triangulated and grouped by material.
#pragma once

#include <string>
#include <vector>

#include "tools/content/lightmap_baker.h"
#include "tools/content/scene_writer.h"
#include "tools/content/world_geometry.h"

namespace veldmoor::content {

// The scene records of the world; cameras are passed through.
SceneRecord assembleScene(const WorldSpec& world, const BakedLightmaps& lightmaps, std::vector<CameraRecord> cameras);

}  // namespace veldmoor::content
