// The library: bookshelves along the walls, reading tables with chairs and floor lamps,
// the globe by the windows, and the books that levitate over the tables.
#include "tools/content/rooms/rooms.h"

#include <cmath>

namespace veldmoor::content {

void furnishLibrary(InteriorBuilder& b) {
    b.addAlongWall("library", "bookshelf ", kWallMinY, 1900, 3220);
    b.addAlongWall("library", "bookshelf ", kWallMaxY, 1900, 3220);
    b.addAlongWall("library", "bookshelf ", kWallMinX, -860, -170);
    b.addAlongWall("library", "bookshelf ", kWallMinX, 170, 860);
    b.addLight("library", {2300, -400, 560}, kWarmLight, 0.7f, 700, 30);
    b.addLight("library", {2300, 400, 560}, kWarmLight, 0.7f, 700, 30);
    b.addLight("library", {2900, 0, 520}, kWarmLight, 0.6f, 650, 30);
    b.addProp("library", "readingtable", {2350, -420, 0}, 0);
    b.addProp("library", "readingtable", {2350, 420, 0}, 0);
    b.addProp("library", "chair", {2250, -510, 0}, 0);
    b.addProp("library", "chair", {2450, 510, 0}, kPi);
    b.addProp("library", "readinglamp", {2540, -560, 0}, 0, false);
    b.addProp("library", "readinglamp", {2160, 560, 0}, 0, false);
    b.addProp("library", "globe", {2950, 600, 0}, kPi / 2);
    b.world.subjects.push_back({"globe", "library", {2950, 600, 100}, 50});
}

void addLevitatingBooks(InteriorBuilder& b, std::uint32_t seed) {
    Random random(seed * 977 + 5);
    int count = 0;
    for (float ty : {-420.0f, 420.0f})
        for (int i = 0; i < 4; ++i) {
            const Float3 base{2230.0f + i * 80, ty + random.range(-30, 30), 150 + random.range(0, 50)};
            NodeRecord node;
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "instance book %02d", ++count);
            node.name = buffer;
            node.parentName = "library";
            node.type = 3;
            node.keyParam = (count % 2) ? 0 : 10;
            const float yaw = random.range(-kPi, kPi);
            const int keys = 12;
            for (int k = 0; k < keys; ++k) {
                const float a = 2 * kPi * (k % (keys - 1)) / (keys - 1);
                node.positions.push_back(base + Float3{6 * std::sin(a * 2), 6 * std::cos(a), 14 * std::sin(a)});
                node.rotations.push_back(conjugate(yawRotation(yaw)));
            }
            b.world.nodes.push_back(node);
            b.world.obstacles.push_back({base - Float3{30, 30, 30}, base + Float3{30, 30, 40}});
        }
}

}  // namespace veldmoor::content
