// The furnished interior: the rooms' layout (boxes, doorways, windows), their shells, then
// each room's furnishing (rooms/), and the lights told which instances they light.
#include "tools/content/world_builder.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tools/content/interior_builder.h"
#include "tools/content/rooms/rooms.h"

namespace veldmoor::content {

WorldSpec buildWorld(std::uint32_t seed, int wings) {
    InteriorBuilder b(seed);
    const InteriorMaterials& m = b.materials;

    b.addRoom(roomPlan("hall", {-600, -700, 0}, {600, 700, 700}, m.marbleFloor, m.hallPaper, m.marble, m.ceilingPanels, 120));
    b.addRoom(roomPlan("porch", {-300, -1330, 0}, {300, -730, 450}, m.tiles, m.brick, m.stone, m.planks, 90));
    b.addRoom(roomPlan("corridor_e", {630, -150, 0}, {1830, 150, 420}, m.planks, m.corridorPaper, wainscotPanels(b.world, 110), m.ceilingPanels, 110));
    b.addRoom(roomPlan("library", {1860, -900, 0}, {3260, 900, 700}, m.parquet, m.libraryPaper, wainscotPanels(b.world, 120), m.wood, 120));
    b.addRoom(roomPlan("classroom", {900, 180, 0}, {1800, 1380, 500}, m.planks, m.classroomPaper, wainscotPanels(b.world, 110), m.ceilingPaper, 110));
    b.addRoom(roomPlan("corridor_w", {-1830, -150, 0}, {-630, 150, 420}, m.planks, m.corridorPaper, wainscotPanels(b.world, 110), m.ceilingPanels, 110));
    b.addRoom(roomPlan("study", {-2860, -500, 0}, {-1860, 500, 450}, m.parquet, m.studyPaper, wainscotPanels(b.world, 150), m.wood, 150));
    b.addRoom(roomPlan("greenhouse", {-1800, -1380, 0}, {-700, -180, 520}, addGreenhouseFloor(b.world), m.brick, m.stone, m.glass, 100));
    b.addRoom(roomPlan("corridor_n", {-150, 730, 0}, {150, 1930, 450}, m.stone, m.stone, m.stone, m.ceilingPanels, 0));
    const StarChamberSurfaces chamber = addStarChamberSurfaces(b.world);
    b.addRoom(roomPlan("starchamber", {-600, 1960, 0}, {600, 3160, 440}, chamber.floor, chamber.walls, m.stone, m.nightPlaster, 90));

    // Door order sets each room's portal order. Seen from outside a room, the saver
    // tests that room's portals one after another in a frustum narrowed by the last
    // one that passed, so the door straight across from the way the paths look in
    // comes first: from the porch the north door, from the east corridor the west one.
    b.addDoor("porch", "hall", 1, -120, 120, 340);
    b.addDoor("hall", "corridor_n", 1, -110, 110, 330);
    b.addDoor("corridor_w", "hall", 0, -110, 110, 330);
    b.addDoor("hall", "corridor_e", 0, -110, 110, 330);
    b.addDoor("corridor_e", "library", 0, -120, 120, 340);
    b.addDoor("corridor_e", "classroom", 1, 1240, 1460, 330);
    b.addDoor("study", "corridor_w", 0, -110, 110, 330);
    b.addDoor("greenhouse", "corridor_w", 1, -1360, -1140, 330);
    b.addDoor("corridor_n", "starchamber", 1, -120, 120, 340);

    // Windows on the outer walls.
    b.addWindow("hall", kWallMinX, -520, -330, 260, 600);
    b.addWindow("hall", kWallMinX, 330, 520, 260, 600);
    b.addWindow("hall", kWallMaxX, -520, -330, 260, 600);
    b.addWindow("hall", kWallMaxX, 330, 520, 260, 600);
    b.addWindow("porch", kWallMinX, -1130, -930, 150, 380);
    b.addWindow("porch", kWallMaxX, -1130, -930, 150, 380);
    b.addWindow("library", kWallMaxX, -620, -380, 220, 620);
    b.addWindow("library", kWallMaxX, -120, 120, 220, 620);
    b.addWindow("library", kWallMaxX, 380, 620, 220, 620);
    b.addWindow("classroom", kWallMaxY, 1010, 1190, 170, 430);
    b.addWindow("classroom", kWallMaxY, 1260, 1440, 170, 430);
    b.addWindow("classroom", kWallMaxY, 1510, 1690, 170, 430);
    b.addWindow("study", kWallMinX, -160, 160, 150, 390);
    b.addWindow("greenhouse", kWallMinY, -1680, -1420, 110, 450);
    b.addWindow("greenhouse", kWallMinY, -1380, -1120, 110, 450);
    b.addWindow("greenhouse", kWallMinY, -1080, -820, 110, 450);
    b.addWindow("greenhouse", kWallMinX, -1000, -560, 110, 450);
    b.addWindow("corridor_e", kWallMinY, 820, 980, 160, 360);
    b.addWindow("corridor_e", kWallMinY, 1480, 1640, 160, 360);
    b.addWindow("corridor_w", kWallMaxY, -1640, -1480, 160, 360);
    b.addWindow("corridor_w", kWallMinY, -980, -820, 160, 360, false);
    b.addWindow("corridor_n", kWallMaxX, 1000, 1160, 160, 360);
    b.addWindow("corridor_n", kWallMinX, 1500, 1660, 160, 360);
    b.addWindow("corridor_n", kWallMaxX, 1500, 1660, 160, 360, false);

    addExtraWings(b, wings);

    // The star chamber: walls to 440, a ring of ceiling round a domed sky, a compass rose
    // in the floor.
    b.planOf("starchamber").flatCeiling = false;
    b.planOf("starchamber").inlay = {800, m.compass};
    b.planOf("library").ceiling = CeilingStyle::Coffered;
    b.planOf("hall").ceiling = CeilingStyle::Coffered;
    b.planOf("study").ceiling = CeilingStyle::Beamed;
    b.planOf("porch").ceiling = CeilingStyle::Beamed;
    for (const char* corridor : {"corridor_e", "corridor_w", "corridor_n"}) b.planOf(corridor).ceiling = CeilingStyle::Beamed;
    b.buildShells();
    furnishStarChamber(b);
    furnishHall(b);
    furnishPorch(b);
    furnishCorridors(b);
    furnishLibrary(b);
    furnishClassroom(b);
    furnishStudy(b);
    furnishGreenhouse(b);
    addLevitatingBooks(b, seed);

    // Instances are lit only through the lights' name lists. Every light names all the
    // instances of its room; a room with more of them than a light holds shares them out,
    // each to the nearest of the room's lights that has room left.
    constexpr std::size_t kNamesPerLight = 39;
    std::map<std::string, std::vector<LightRecord*>> lightsOf;
    for (LightRecord& light : b.world.lights) {
        lightsOf[light.names.front()].push_back(&light);
        light.names.clear();
    }
    for (auto& [roomName, lights] : lightsOf) {
        std::vector<const NodeRecord*> instances;
        for (const NodeRecord& node : b.world.nodes)
            if ((node.type == 3 || node.type == 4) && node.parentName == roomName) instances.push_back(&node);
        for (const NodeRecord* node : instances) {
            if (instances.size() <= kNamesPerLight) {
                for (LightRecord* light : lights) light->names.push_back(node->name);
                continue;
            }
            std::vector<LightRecord*> nearest = lights;
            const Float3 at = node->positions.front();
            std::stable_sort(nearest.begin(), nearest.end(), [&](const LightRecord* a, const LightRecord* c) {
                return length(a->position - at) < length(c->position - at);
            });
            for (LightRecord* light : nearest)
                if (light->names.size() < kNamesPerLight) {
                    light->names.push_back(node->name);
                    break;
                }
        }
    }
    // What the baked bounce leaves out (light from outside, the later bounces): a little.
    b.world.roomAmbient.assign(b.world.roomNames.size(), Float3{0.06f, 0.055f, 0.05f});
    return std::move(b.world);
}

}  // namespace veldmoor::content
