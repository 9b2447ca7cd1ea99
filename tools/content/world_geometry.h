// The interior as the generator builds it before baking: materials, meshes made of
// planar polygons (each becomes one lightmap chart), portals, lights and the boxes
// that camera paths must stay clear of.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/content_math.h"
#include "tools/content/scene_writer.h"

namespace veldmoor::content {

struct MaterialSpec {
    std::string textureName;
    bool twoSided = false;
    std::optional<std::string> reflectionName;
    std::optional<std::string> illuminationName;
    float repeat = 256;       // world units per texture repeat
    float lightmapGain = 1;   // extra brightness baked into this material's charts
};

// One planar polygon, corners counter-clockwise seen from the side it faces.
struct Polygon {
    std::vector<Float3> corners;  // 3 or 4
    int material = 0;
    Float3 uAxis{1, 0, 0};  // texture axes in world units
    Float3 vAxis{0, 1, 0};
    Float3 uvOrigin{0, 0, 0};
    bool explicitUv = false;  // when set, uvs holds one (u, v) per corner
    std::vector<Float3> uvs;
};

struct MeshSpec {
    std::string name;
    std::string parentName;    // "Scene Root" for a room
    std::string lightmapName;  // shared by a room and its lightmapped children; empty: none
    bool castsShadow = true;
    std::vector<Polygon> polygons;
};

// An axis-aligned box camera paths keep clear of (furniture, columns).
struct Obstacle {
    Float3 min, max;
};

// Something worth looking at (a centrepiece, the fireplace, the blackboard): camera paths
// close on these and orbit them.
struct Subject {
    std::string name;
    std::string roomName;
    Float3 centre;
    float radius = 50;  // how much of the view it fills, as a sphere
};

// The inside of a room's walls, floor to ceiling (the walls' faces, not their middles).
struct RoomBox {
    std::string name;
    Float3 min, max;
};

// A light of the bake: a glowing ball of `radius`, or, when `spanA` and `spanB` are set,
// a rectangle (centre `position`, half sides spanA and spanB) that shines to the side
// `cross(spanA, spanB)` points to, like daylight through a window.
struct BakeLight {
    Float3 position;
    Float3 colour;     // already scaled by intensity
    float radius = 20;  // soft-shadow source size
    float falloff = 600;
    Float3 spanA{0, 0, 0};
    Float3 spanB{0, 0, 0};
};

struct WorldSpec {
    std::vector<MaterialSpec> materials;
    std::vector<MeshSpec> meshes;
    std::vector<PortalRecord> portals;
    std::vector<LightRecord> lights;
    std::vector<BakeLight> bakeLights;
    std::vector<NodeRecord> nodes;
    std::vector<Obstacle> obstacles;      // camera clearance
    std::vector<Obstacle> shadowBoxes;    // blocks of light in the bake with no mesh of their own
    std::vector<std::array<Float3, 3>> occluders;  // the furniture's triangles, in the room
    std::vector<Subject> subjects;        // what the camera paths frame
    std::vector<std::string> roomNames;
    std::vector<RoomBox> roomBoxes;       // per room, same order as roomNames
    std::vector<Float3> roomAmbient;      // per room, same order as roomNames
};

int addMaterial(WorldSpec& world, MaterialSpec material);

}  // namespace veldmoor::content
