// The greenhouse: a glass roof on iron beams, plant beds with living plants.
#include "tools/content/rooms/rooms.h"

#include <cmath>

namespace veldmoor::content {

void furnishGreenhouse(InteriorBuilder& b) {
    MeshSpec& beams = b.addDetail("greenhouse", "beams");
    for (float x = -1700; x < -700; x += 200) addBox(beams, {x - 6, -1380, 496}, {x + 6, -180, 520}, b.materials.metal, 32);
    for (float y = -1200; y < -180; y += 300) addBox(beams, {-1800, y - 6, 496}, {-700, y + 6, 520}, b.materials.metal, 32);
    MeshSpec& beds = b.addDetail("greenhouse", "beds");
    for (float x : {-1500.0f, -1000.0f}) {
        addBox(beds, {x - 130, -1000, 0}, {x + 130, -560, 60}, b.materials.brick, 16);
        addBox(beds, {x - 115, -985, 60}, {x + 115, -575, 62}, b.materials.soil, 0);
        b.world.obstacles.push_back({{x - 150, -1020, 0}, {x + 150, -540, 220}});
        b.world.shadowBoxes.push_back({{x - 130, -1000, 0}, {x + 130, -560, 60}});
    }
    b.addLight("greenhouse", {-1250, -780, 470}, {0.9f, 0.95f, 1.0f}, 0.9f, 900, 60, false);
    // three living plants on the beds, turned to the path between them
    b.addProp("greenhouse", "livingplant", {-1500, -780, 62}, -kPi / 2, false);
    b.addProp("greenhouse", "livingplant", {-1000, -700, 62}, kPi / 2, false);
    b.addProp("greenhouse", "livingplant", {-1000, -900, 62}, kPi * 0.6f, false);
    b.world.subjects.push_back({"plant beds", "greenhouse", {-1250, -780, 120}, 300});
    b.addProp("greenhouse", "flowerpot", {-1700, -300, 0}, 0);
    b.addProp("greenhouse", "flowerpot", {-800, -1280, 0}, kPi);
    b.addProp("greenhouse", "bench", {-1250, -1330, 0}, 0);
}

}  // namespace veldmoor::content
