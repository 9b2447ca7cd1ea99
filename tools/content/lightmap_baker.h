// Lightmaps for the room meshes: every polygon gets its own chart in its room's atlas.
// Each texel gathers the direct light of every bake light, with soft shadows from several
// rays towards points spread over the light (a ball or a window's rectangle) and the
// furniture's own triangles among the occluders; one bounce of indirect light gathered
// from the directly lit texels, tinted by what it bounced off; and a small per-room
// ambient term, both darkened in corners and under furniture by short occlusion rays.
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

// The mean colour (0..1) of each texture by file name: what light bounced off a surface
// of that texture takes on. Textures not named reflect a mid grey.
using TextureAlbedo = std::map<std::string, Float3>;

// Bakes every lightmap the world's meshes name, using up to `threads` threads.
BakedLightmaps bakeLightmaps(const WorldSpec& world, int threads, const TextureAlbedo& albedo = {});

// The mean colour of a picture, as TextureAlbedo holds it.
Float3 meanColour(const Picture& picture);

}  // namespace veldmoor::content
