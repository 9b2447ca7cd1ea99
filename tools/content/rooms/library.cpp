// The library: bookcases to the cornice along three walls, a gallery in front of the
// north and south cases with a ladder up the west ones, reading tables with green lamps,
// a rug, the globe by the windows, and the books that levitate over the tables.
#include "tools/content/rooms/rooms.h"

#include <cmath>

#include "tools/content/props/room_pictures.h"
#include "tools/content/rooms/wall_dressing.h"

namespace veldmoor::content {

void furnishLibrary(InteriorBuilder& b) {
    // bookcases to the cornice along three walls; the east wall has the windows
    b.addAlongWall("library", "bookcase", kWallMinY, 1900, 3220);
    b.addAlongWall("library", "bookcase", kWallMaxY, 1900, 3220);
    b.addAlongWall("library", "bookcase", kWallMinX, -860, -170);
    b.addAlongWall("library", "bookcase", kWallMinX, 170, 860);
    // a gallery along the north and south cases, on posts, with a balustrade
    const InteriorMaterials& m = b.materials;
    MeshSpec& gallery = b.addDetail("library", "gallery");
    const float x0 = 1912, x1 = 3200, deck = 300, edge = 130;  // the deck reaches `edge` out from the wall
    for (WallSide side : {kWallMinY, kWallMaxY}) {
        addWallBox(b, gallery, "library", side, x0, x1, 50, edge, deck - 4, deck + 14, m.darkWood);  // deck
        addWallBox(b, gallery, "library", side, x0, x1, edge - 2, edge + 3, deck - 22, deck + 16, m.wood);  // fascia
        addWallBox(b, gallery, "library", side, x0, x1, edge - 4, edge + 2, deck + 92, deck + 99, m.wood);  // hand rail
        addWallBox(b, gallery, "library", side, x0, x1, edge - 3, edge + 1, deck + 16, deck + 21, m.wood);
        for (float x = x0 + 14; x < x1 - 4; x += 19)
            addWallBox(b, gallery, "library", side, x - 1.6f, x + 1.6f, edge - 2.6f, edge - 0.4f, deck + 21, deck + 92, m.metal,
                       true);
        for (float x = x0 + 40; x < x1; x += 330) {
            addWallBox(b, gallery, "library", side, x - 7, x + 7, edge - 10, edge + 4, 0, deck - 22, m.darkWood, true);
            addWallBox(b, gallery, "library", side, x - 9, x + 9, edge - 12, edge + 6, 0, 10, m.darkWood);
            addWallBox(b, gallery, "library", side, x - 5, x + 5, edge - 8, edge + 2, deck + 16, deck + 104, m.darkWood);
        }
        const float y0 = side == kWallMinY ? -900.0f : 900.0f - edge - 6;
        const float y1 = side == kWallMinY ? -900.0f + edge + 6 : 900.0f;
        b.world.obstacles.push_back({{x0, y0, 0}, {x1, y1, deck + 104}});
        // the deck's shadow is cast from inside its boards, so that its own faces stay lit
        const float in0 = side == kWallMinY ? -900.0f + 54 : 900.0f - edge + 4;
        b.world.shadowBoxes.push_back({{x0 + 4, in0, deck - 18}, {x1 - 4, in0 + edge - 58, deck + 10}});
    }
    b.world.subjects.push_back({"gallery", "library", {2560, -790, 360}, 260});
    // the rolling ladder up the west cases
    b.addProp("library", "ladder", {1860, -520, 0}, -kPi / 2);
    b.addLight("library", {2300, -400, 560}, kWarmLight, 0.7f, 700, 30);
    b.addLight("library", {2300, 400, 560}, kWarmLight, 0.7f, 700, 30);
    b.addLight("library", {2900, 0, 520}, kWarmLight, 0.6f, 650, 30);
    for (float ty : {-420.0f, 420.0f}) {
        b.addProp("library", "readingtable", {2350, ty, 0}, 0);
        const float side = ty < 0 ? -1.0f : 1.0f;
        b.addProp("library", "chair", {2250, ty + side * 90, 0}, ty < 0 ? 0 : kPi);
        b.addProp("library", "chair", {2450, ty - side * 90, 0}, ty < 0 ? kPi : 0);
        // a green-shaded lamp at the end of each table, its pool of light on the leather
        const Float3 lamp{2350 + side * 110, ty, 78};
        b.addProp("library", "tablelamp", lamp, 0, false);
        addLampGlow(b, lamp + Float3{0, 0, 26}, 0.55f, 260);
    }
    // portraits between the east windows, a landscape over the door
    hangPicture(b, "library", kWallMaxX, -250, 330, 110, 150, props::kPortraitLady);
    hangPicture(b, "library", kWallMaxX, 250, 330, 110, 150, props::kPortraitScholar);
    hangPicture(b, "library", kWallMinX, 0, 500, 220, 150, props::kLandscapeLake);
    b.addProp("library", "globe", {2950, 600, 0}, kPi / 2);
    b.world.subjects.push_back({"globe", "library", {2950, 600, 100}, 50});
    layPictureRug(b, "library", 2080, -200, 2900, 200, b.materials.rugLibrary);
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
