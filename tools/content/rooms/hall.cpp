// The entrance hall: four marble columns, the chandelier, the clock, benches, banners.
#include "tools/content/rooms/rooms.h"

#include <cmath>

namespace veldmoor::content {

void furnishHall(InteriorBuilder& b) {
    MeshSpec& columns = b.addDetail("hall", "columns");
    for (float x : {-330.0f, 330.0f})
        for (float y : {-330.0f, 330.0f}) {
            addColumn(columns, x, y, 36, 0, 700, 12, b.materials.marble);
            addBox(columns, {x - 48, y - 48, 0}, {x + 48, y + 48, 40}, b.materials.stone, 16);
            addBox(columns, {x - 48, y - 48, 660}, {x + 48, y + 48, 700}, b.materials.stone, 32);
            b.world.obstacles.push_back({{x - 60, y - 60, 0}, {x + 60, y + 60, 700}});
        }
    // the chandelier hangs on a chain whose upper end is lost in the ceiling
    b.addLight("hall", {0, 0, 500}, kWarmLight, 1.0f, 900, 40, false);
    b.addProp("hall", "chain", {0, 0, 880}, 0, false);
    b.addProp("hall", "chandelier ", {0, 0, 580}, 0, false);
    b.addLight("hall", {-420, -450, 380}, kWarmLight, 0.45f, 450, 20);
    b.addLight("hall", {420, 450, 380}, kWarmLight, 0.45f, 450, 20);
    // the clock on the north wall, its dial to the room
    b.addProp("hall", "clock", {450, 700, 0}, kPi, false);
    b.world.subjects.push_back({"clock", "hall", {450, 680, 130}, 60});
    b.world.subjects.push_back({"chandelier", "hall", {0, 0, 560}, 90});
    b.addProp("hall", "bench", {-330, 660, 0}, kPi);
    b.addProp("hall", "bench", {330, -660, 0}, 0);
    // banners on the side walls between the windows, the cloth to the room
    b.addProp("hall", "banner", {-600, -200, 0}, -kPi / 2, false);
    b.addProp("hall", "banner", {600, 200, 0}, kPi / 2, false);
    b.addProp("hall", "firebowl", {-200, 450, 0}, 0, false);
}

}  // namespace veldmoor::content
