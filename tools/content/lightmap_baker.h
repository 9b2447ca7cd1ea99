// Lightmaps for the room meshes: every polygon gets its own chart in its room's atlas;
// each texel gathers the ambient term and the direct light of every bake light, with
// soft shadows from several rays towards points spread over the light's size.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/content/picture.h"
#include "tools/content/world_geometry.h"

namespace veldmoor::content {

struct BakedLightmaps {
    // lightmap file name -> picture
    std::map<std::string, Picture> pictures;
    // per mesh, per polygon, per corner: the (u, v) in its atlas
    std::vector<std::vector<std::vector<Float3>>> cornerUvs;
};

// Bakes every lightmap the world's meshes name, using up to `threads` threads.
BakedLightmaps bakeLightmaps(const WorldSpec& world, int threads);

}  // namespace veldmoor::content
