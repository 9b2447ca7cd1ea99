// The greenhouse, a Victorian palm house: a glass roof on iron beams; raised beds of earth
// edged with brick and capped with stone along the walls, thick with palms, ferns, reeds,
// striped and broad-leaved clumps and flowers, most of them swaying; ivy and clematis on
// trellis up the brick walls; baskets of trailing ivy hung from the beams; a round basin
// of water with a fountain in the middle; potting benches of geraniums along the south
// windows.
#include "tools/content/rooms/rooms.h"

#include <cmath>

namespace veldmoor::content {

namespace {

constexpr float kBedHeight = 48;

// A raised bed: brick sides, a stone coping round the top, earth inside it.
void addBed(InteriorBuilder& b, MeshSpec& beds, Float3 lo, Float3 hi) {
    const InteriorMaterials& m = b.materials;
    const float z = lo.z + kBedHeight, coping = 12;
    addBox(beds, lo, {hi.x, hi.y, z}, m.brick, 16u | 32u);
    // the coping: two long stones along x, two short ones between them
    addBox(beds, {lo.x - 3, lo.y - 3, z}, {hi.x + 3, lo.y + coping, z + 6}, m.stone, 16u);
    addBox(beds, {lo.x - 3, hi.y - coping, z}, {hi.x + 3, hi.y + 3, z + 6}, m.stone, 16u);
    addBox(beds, {lo.x - 3, lo.y + coping, z}, {lo.x + coping, hi.y - coping, z + 6}, m.stone, 16u | 4u | 8u);
    addBox(beds, {hi.x - coping, lo.y + coping, z}, {hi.x + 3, hi.y - coping, z + 6}, m.stone, 16u | 4u | 8u);
    addFacing(beds, {{lo.x + coping, lo.y + coping, z}, {hi.x - coping, lo.y + coping, z}, {hi.x - coping, hi.y - coping, z},
                     {lo.x + coping, hi.y - coping, z}},
              {0, 0, 1}, m.soil);
    // the block of shade stops below the earth, so that the earth's own texels are not
    // inside it
    b.world.shadowBoxes.push_back({lo, {hi.x, hi.y, z - 2}});
    b.world.obstacles.push_back({{lo.x - 3, lo.y - 3, lo.z}, {hi.x + 3, hi.y + 3, z + 6}});
}

// A ring of `sides` flat faces between two radii at height z, facing up.
void addRing(MeshSpec& mesh, Float3 centre, float inner, float outer, float z, int sides, int material) {
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * kPi * (i + 0.5f) / sides, a1 = 2 * kPi * (i + 1.5f) / sides;
        auto at = [&](float r, float a) { return Float3{centre.x + r * std::cos(a), centre.y + r * std::sin(a), z}; };
        addFacing(mesh, {at(inner, a0), at(outer, a0), at(outer, a1), at(inner, a1)}, {0, 0, 1}, material);
    }
}

// A disc of `sides` triangles at height z, facing up.
void addDisc(MeshSpec& mesh, Float3 centre, float radius, float z, int sides, int material) {
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * kPi * (i + 0.5f) / sides, a1 = 2 * kPi * (i + 1.5f) / sides;
        addFacing(mesh, {{centre.x, centre.y, z}, {centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0), z},
                         {centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1), z}},
                  {0, 0, 1}, material);
    }
}

// Faces of a prism of `sides` round the vertical axis, facing inwards (a basin's inner wall).
void addInnerWall(MeshSpec& mesh, Float3 centre, float radius, float z0, float z1, int sides, int material) {
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * kPi * (i + 0.5f) / sides, a1 = 2 * kPi * (i + 1.5f) / sides, am = 2 * kPi * (i + 1) / sides;
        const Float3 p0{centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0), z0};
        const Float3 p1{centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1), z0};
        addFacing(mesh, {p0, p1, {p1.x, p1.y, z1}, {p0.x, p0.y, z1}}, {-std::cos(am), -std::sin(am), 0}, material);
    }
}

// The basin: a stone wall with a broad rim, water inside, a fountain on a column in the
// middle with a bowl of water of its own.
void addBasin(InteriorBuilder& b, Float3 c) {
    const InteriorMaterials& m = b.materials;
    MeshSpec& basin = b.addDetail("greenhouse", "basin");
    const int sides = 12;
    const float outer = 165, inner = 140, rim = 46, water = 34;
    addColumn(basin, c.x, c.y, outer, 0, rim, sides, m.stone);
    addRing(basin, c, inner, outer, rim, sides, m.stone);
    addInnerWall(basin, c, inner, water, rim, sides, m.stone);
    addDisc(basin, c, inner, water, sides, m.water);
    // the fountain: a column, a bowl on it, a finial
    addColumn(basin, c.x, c.y, 16, water, 108, 8, m.marble);
    addColumn(basin, c.x, c.y, 58, 108, 122, 12, m.marble);
    addRing(basin, c, 48, 58, 122, 12, m.marble);
    addInnerWall(basin, c, 48, 116, 122, 12, m.marble);
    addDisc(basin, c, 48, 116, 12, m.water);
    addColumn(basin, c.x, c.y, 7, 116, 150, 6, m.marble);
    addBox(basin, {c.x - 12, c.y - 12, 150}, {c.x + 12, c.y + 12, 160}, m.marble, 16u);
    b.world.shadowBoxes.push_back({{c.x - 120, c.y - 120, 0}, {c.x + 120, c.y + 120, water - 2}});
    b.world.obstacles.push_back({{c.x - outer, c.y - outer, 0}, {c.x + outer, c.y + outer, rim}});
    b.world.obstacles.push_back({{c.x - 60, c.y - 60, 0}, {c.x + 60, c.y + 60, 165}});
    b.world.subjects.push_back({"greenhouse basin", "greenhouse", {c.x, c.y, 80}, 180});
}

// A potting bench of planks on four legs; returns the height of its top.
float addPottingBench(InteriorBuilder& b, MeshSpec& mesh, Float3 lo, Float3 hi) {
    const InteriorMaterials& m = b.materials;
    const float top = 78;
    addBox(mesh, {lo.x, lo.y, top - 5}, {hi.x, hi.y, top}, m.wood);
    addBox(mesh, {lo.x + 8, lo.y + 8, 22}, {hi.x - 8, hi.y - 8, 26}, m.wood);  // the shelf below
    for (float x : {lo.x + 4, hi.x - 10})
        for (float y : {lo.y + 4, hi.y - 10}) addBox(mesh, {x, y, 0}, {x + 6, y + 6, top - 5}, m.darkWood, 16u | 32u);
    b.world.shadowBoxes.push_back({{lo.x, lo.y, top - 5}, {hi.x, hi.y, top}});
    b.world.obstacles.push_back({{lo.x, lo.y, 0}, {hi.x, hi.y, top}});
    return top;
}

}  // namespace

int addGreenhouseFloor(WorldSpec& world) {
    // tiles 50 units square, four by four to a repeat
    return addMaterial(world, {"tex_encaustic.tga", false, {}, {}, 200, 1});
}

void furnishGreenhouse(InteriorBuilder& b) {
    const InteriorMaterials& m = b.materials;
    MeshSpec& beams = b.addDetail("greenhouse", "beams");
    for (float x = -1700; x < -700; x += 200) addBox(beams, {x - 6, -1380, 496}, {x + 6, -180, 520}, m.metal, 32);
    for (float y = -1200; y < -180; y += 300) addBox(beams, {-1800, y - 6, 496}, {-700, y + 6, 520}, m.metal, 32);
    // daylight through the glass from two points along the roof: more plants stand here
    // than one light can name
    const Float3 daylight{0.9f, 0.95f, 1.0f};
    b.addLight("greenhouse", {-1460, -780, 470}, daylight, 0.9f, 900, 60, false);
    b.addLight("greenhouse", {-1040, -780, 470}, daylight, 0.9f, 900, 60, false);
    // the bake sees the same daylight once, from the middle of the roof
    b.world.bakeLights.resize(b.world.bakeLights.size() - 2);
    b.world.bakeLights.push_back({{-1250, -780, 470}, daylight * (0.9f * 1.25f), 60, 900});

    // Ivy and clematis on trellis up the brick: three panels on the east wall, two on the
    // west either side of its window, two on the north either side of the door.
    for (float y : {-1180.0f, -780.0f, -380.0f}) b.addProp("greenhouse", "climber", {-700, y, 0}, kPi / 2, false);
    for (float y : {-1190.0f, -370.0f}) b.addProp("greenhouse", "climber", {-1800, y, 0}, -kPi / 2, false);
    for (float x : {-1580.0f, -920.0f}) b.addProp("greenhouse", "climber", {x, -180, 0}, kPi, false);
    // baskets of trailing ivy hung from the beams over the beds, between the palms
    for (float y : {-1150.0f, -720.0f, -300.0f}) b.addProp("greenhouse", "hangingbasket", {-1700, y, 496}, y * 0.01f, false);
    for (float y : {-1000.0f, -620.0f}) b.addProp("greenhouse", "hangingbasket", {-900, y, 496}, y * 0.013f, false);

    // Beds along the west and east walls and either side of the door; the aisle down the
    // middle (x -1250) and the way round the basin stay open.
    MeshSpec& beds = b.addDetail("greenhouse", "beds");
    addBed(b, beds, {-1790, -1230, 0}, {-1570, -330, 0});
    addBed(b, beds, {-930, -1230, 0}, {-710, -330, 0});
    addBed(b, beds, {-1560, -400, 0}, {-1400, -190, 0});
    addBed(b, beds, {-1100, -400, 0}, {-940, -190, 0});
    const float soil = kBedHeight;
    // palms at the back of the long beds, ferns and the broad-leaved plants before them,
    // reeds in the corners and in the small beds by the door
    const float west = -1690, east = -810;
    b.addProp("greenhouse", "palm", {west, -960, soil}, 0.4f, false);
    b.addProp("greenhouse", "palm", {west, -470, soil}, 2.1f, false);
    b.addProp("greenhouse", "palm", {east, -800, soil}, -1.0f, false);
    b.addProp("greenhouse", "palm", {east, -1130, soil}, 1.3f, false);
    for (float y : {-1170.0f, -1050.0f, -900.0f, -700.0f, -590.0f, -390.0f})
        b.addProp("greenhouse", "fern", {west + 55, y, soil}, y * 0.01f, false);
    for (float y : {-1000.0f, -650.0f, -520.0f, -400.0f})
        b.addProp("greenhouse", "fern", {east - 55, y, soil}, y * 0.013f, false);
    b.addProp("greenhouse", "reeds", {west - 40, -1190, soil}, 0.9f, false);
    b.addProp("greenhouse", "reeds", {west - 40, -640, soil}, 2.2f, false);
    b.addProp("greenhouse", "reeds", {east + 50, -940, soil}, 4.0f, false);
    b.addProp("greenhouse", "livingplant", {west + 40, -800, soil}, -kPi / 2, false);
    b.addProp("greenhouse", "livingplant", {east - 30, -1010, soil}, kPi / 2, false);
    b.addProp("greenhouse", "reeds", {-1480, -290, soil}, 0.3f, false);
    b.addProp("greenhouse", "reeds", {-1020, -290, soil}, 1.7f, false);
    b.addProp("greenhouse", "reeds", {east, -380, soil}, 2.6f, false);
    // striped and broad-leaved clumps with scarlet flowers at the back of the long beds,
    // lower clumps of daisies and roses along their fronts and in the beds by the door
    for (float y : {-1100.0f, -640.0f, -360.0f}) b.addProp("greenhouse", "bedplants", {west - 45, y, soil}, y * 0.02f, false);
    for (float y : {-1200.0f, -940.0f, -560.0f}) b.addProp("greenhouse", "bedplants", {east + 45, y, soil}, y * 0.02f, false);
    for (float y : {-1110.0f, -800.0f, -480.0f}) b.addProp("greenhouse", "flowerbed", {west + 80, y, soil}, y * 0.03f, false);
    for (float y : {-1150.0f, -880.0f, -590.0f, -420.0f})
        b.addProp("greenhouse", "flowerbed", {east - 80, y, soil}, y * 0.03f, false);
    for (float y : {-1220.0f, -760.0f, -340.0f}) b.addProp("greenhouse", "bedplants", {west + 20, y, soil}, y * 0.05f, false);
    for (float y : {-1080.0f, -700.0f, -340.0f}) b.addProp("greenhouse", "bedplants", {east - 10, y, soil}, y * 0.05f, false);
    b.addProp("greenhouse", "flowerbed", {-1430, -330, soil}, 0.5f, false);
    b.addProp("greenhouse", "flowerbed", {-1070, -330, soil}, 2.5f, false);
    b.world.subjects.push_back({"palms", "greenhouse", {west, -800, 180}, 260});

    addBasin(b, {-1250, -760, 0});
    // geraniums in pots round the basin, leaving the bench's side free
    for (int i = 0; i < 10; ++i) {
        if (i == 4 || i == 5) continue;
        const float a = 2 * kPi * (i + 0.5f) / 10 - kPi / 2;
        b.addProp("greenhouse", "geraniumpot", {-1250 + 190 * std::cos(a), -760 + 190 * std::sin(a), 0}, a, false);
    }

    // Potting benches under the south windows, pots on them; a bench to sit by the basin.
    MeshSpec& benches = b.addDetail("greenhouse", "benches");
    const float top = addPottingBench(b, benches, {-1540, -1370, 0}, {-1380, -1300, 0});
    addPottingBench(b, benches, {-1120, -1370, 0}, {-960, -1300, 0});
    for (float x : {-1520.0f, -1460.0f, -1400.0f, -1100.0f, -1040.0f, -980.0f})
        b.addProp("greenhouse", "geraniumpot", {x, -1335, top}, x * 0.02f, false);
    b.addProp("greenhouse", "livingplant", {-1340, -1320, 0}, 0.5f, false);
    b.addProp("greenhouse", "livingplant", {-1160, -1330, 0}, 2.0f, false);
    b.addProp("greenhouse", "bench", {-1250, -530, 0}, kPi);
    b.addProp("greenhouse", "geraniumpot", {-1530, -1250, 0}, 0);
    b.addProp("greenhouse", "geraniumpot", {-970, -1250, 0}, kPi);
}

}  // namespace veldmoor::content
