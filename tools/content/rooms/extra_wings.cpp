// The larger worlds of the scaling benchmark: south of the porch a corridor, then a reading
// room, repeated; each wing joins the one before it.
#include "tools/content/rooms/rooms.h"

#include <cstdio>

namespace veldmoor::content {

// Strings the wings southwards in a chain, starting from the porch. Each pass adds a corridor and
// a room, joins the corridor to the previous room and the room to the corridor, then adds windows,
// lights and furniture. With zero wings nothing is added.
void addExtraWings(InteriorBuilder& b, int wings) {
    std::string previous = "porch";
    for (int k = 1; k <= wings; ++k) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "wing%02d_", k);
        const std::string corridor = std::string(prefix) + "corridor", roomName = std::string(prefix) + "room";
        // Each wing takes 1860 units: a corridor of 600, a gap of 30, a room of 1200 and another
        // gap of 30. Wing 1 has its corridor from -1360 to -1960 and its room from -1990 to -3190;
        // wing 2 starts at -3220.
        const float top = -1360.0f - (k - 1) * 1860.0f;
        const float roomTop = top - 630, roomBottom = top - 1830, mid = (roomTop + roomBottom) / 2;
        const InteriorMaterials& m = b.materials;
        b.addRoom(roomPlan(corridor, {-150, top - 600, 0}, {150, top, 420}, m.carpet, m.corridorPaper, m.wood, m.plaster,
                           110));
        b.addRoom(roomPlan(roomName, {-600, roomBottom, 0}, {600, roomTop, 600}, m.parquet, m.libraryPaper, m.darkWood,
                           m.wood, 120));
        b.addDoor(corridor, previous, 1, -110, 110, 330);
        b.addDoor(roomName, corridor, 1, -110, 110, 330);
        b.addWindow(corridor, kWallMinX, top - 400, top - 240, 160, 360);
        b.addWindow(roomName, kWallMinX, mid - 120, mid + 120, 200, 520);
        b.addWindow(roomName, kWallMaxX, mid - 120, mid + 120, 200, 520);
        b.addLight(corridor, {0, top - 300, 360}, kWarmLight, 0.6f, 500, 20);
        b.addLight(roomName, {0, mid, 500}, kWarmLight, 0.8f, 800, 30);
        b.addProp(roomName, "readingtable", {-330, mid, 0}, kPi / 2);
        b.addProp(roomName, "readingtable", {330, mid, 0}, kPi / 2);
        b.world.subjects.push_back({"reading tables", roomName, {0, mid, 80}, 400});
        b.addProp(roomName, "bookshelf ", {-400, roomBottom, 0}, 0);
        previous = roomName;
    }
}

}  // namespace veldmoor::content
