// The tool kit the rooms of the interior are built with: room plans closed into shells,
// doorways and windows through the walls, lights, props from the catalogue, and the
// shared materials. Rooms are axis-aligned, walls 30 units thick between neighbours; a
// doorway is a tunnel through the wall with a casing on both faces. The casing on the
// far face belongs to the near room's mesh, so the boxes of two joined rooms overlap
// through the doorway and a camera in the opening is inside both.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/content/geometry_helpers.h"
#include "tools/content/props/props.h"
#include "tools/content/world_geometry.h"

namespace veldmoor::content {

constexpr float kPi = 3.14159265f;

enum WallSide { kWallMinX = 0, kWallMaxX = 1, kWallMinY = 2, kWallMaxY = 3 };

// The materials every room draws from, as indices into WorldSpec::materials. The woods:
// wood (cherry), darkWood (walnut, door and window casings), oak, walnut, mahogany, pine
// (boards); the floors: planks (pine boards about 20 units wide), parquet (herringbone
// oak), carpet (fitted), marbleFloor, tiles, stone; the rugs are pictures of a whole rug
// (see addRug); moulding is a profiled strip for rails and cornices.
struct InteriorMaterials {
    int plaster, wood, darkWood, parquet, stone, marble, marbleFloor, brick, carpet, tiles, glass, starSky, metal,
        cone, leaves, lampGlass, nightPlaster;
    int oak, walnut, mahogany, pine, planks, moulding, velvet, upholstery, soil;
    int rugHall, rugStudy, rugLibrary;
    // the papers above the dado, one design to each room (the corridors share theirs), the
    // painted panels of beamed and coffered ceilings, an embossed ceiling paper and the
    // painted plaster of the cornices
    int hallPaper, libraryPaper, studyPaper, classroomPaper, corridorPaper, ceilingPanels, ceilingPaper, cornice;
    // the window shafts' soft sheets, the basin's water, the star chamber's charts and
    // its compass rose
    int shaft = 0, water = 0, chart = 0, compass = 0;
};

// Adds the shared materials to the world (interior_materials.cpp).
InteriorMaterials addInteriorMaterials(WorldSpec& world);

// Raised-panel wainscot whose one tile spans floor to cap rail: the material for a
// wainscot `height` units tall (one per height, shared).
int wainscotPanels(WorldSpec& world, float height);

// A rug lying on the floor over the rectangle min..max (z: the floor), one unit thick;
// the whole picture of the rug's material spans it, its length along the longer side.
void addRug(MeshSpec& mesh, Float3 min, Float3 max, int material);

// What hangs below a flat ceiling: nothing, beams across the room's short side, or a grid
// of beams that leaves coffers between them.
enum class CeilingStyle { Plain, Beamed, Coffered };

struct RoomPlan {
    std::string name;
    Float3 min, max;
    int floorMaterial, wallMaterial, lowerMaterial, ceilingMaterial;
    float wainscot = 0;
    bool flatCeiling = true;
    CeilingStyle ceiling = CeilingStyle::Plain;
    // A square picture let into the middle of the floor (size 0: none), the whole picture
    // once across it.
    struct Inlay {
        float size = 0;
        int material = -1;
    } inlay;
    std::array<std::vector<WallOpening>, 4> openings;
    int mesh = -1;
    std::vector<int> children;
};

// A room plan with its box and the materials of its floor, walls above and below the
// wainscot height, and ceiling.
RoomPlan roomPlan(std::string name, Float3 min, Float3 max, int floor, int wall, int lower, int ceiling,
                  float wainscot);

// The yaw that turns a prop's front (+y) towards `direction` in the floor plane.
float yawFacing(Float3 direction);

struct InteriorBuilder {
    explicit InteriorBuilder(std::uint32_t seed);

    WorldSpec world;
    InteriorMaterials materials;
    std::vector<RoomPlan> rooms;
    std::map<std::string, int> roomIndex;
    std::map<std::string, int> modelCounters;
    std::map<std::string, props::PropInfo> catalogue;
    int detailCounter = 0;

    int room(const std::string& name) const { return roomIndex.at(name); }
    RoomPlan& planOf(const std::string& name) { return rooms[room(name)]; }
    MeshSpec& meshOf(const std::string& name) { return world.meshes[rooms[room(name)].mesh]; }

    // A room with its own mesh (parent "Scene Root") and lightmap.
    void addRoom(RoomPlan plan);

    // A lightmapped detail mesh of a room (sharing the room's lightmap).
    MeshSpec& addDetail(const std::string& roomName, const std::string& what, bool lightmapped = true);

    // A doorway in the wall between rooms a (on the lower side of the axis) and b, from t0
    // to t1 along the wall and `height` high; with portals both ways.
    void addDoor(const std::string& a, const std::string& b, int axis, float t0, float t1, float height);

    // A window in an outer wall: opening, reveal, a glowing pane, daylight for the bake and
    // (withCone) a shaft of light falling into the room.
    void addWindow(const std::string& roomName, WallSide side, float t0, float t1, float z0, float z1,
                   bool withCone = true);

    // Closes every room: walls with their openings, floor and ceiling, the skirting, the
    // dado rail on the wainscot and the cornice (each broken at doorways and windows),
    // and the ceiling's beams or coffers.
    void buildShells();

    // A point light; with `hanging` a glowing lamp on a rod from the ceiling marks it,
    // with a halo emitter at its centre.
    void addLight(const std::string& roomName, Float3 position, Float3 colour, float intensity, float bakeFalloff,
                  float softness, bool hanging = true);

    // A prop of the catalogue standing in a room, its front (+y in the model) turned by
    // `yawRadians` about z. Its turned bounds keep the camera paths clear; with
    // `castsShadow` its opaque triangles block light in the bake. Returns the node's name.
    std::string addProp(const std::string& roomName, const std::string& model, Float3 position, float yawRadians,
                        bool castsShadow = true);

    // A row of wall-mounted props along the wall `side` of a room between t0 and t1,
    // evenly spaced, each facing into the room.
    void addAlongWall(const std::string& roomName, const std::string& model, WallSide side, float t0, float t1);
};

}  // namespace veldmoor::content
