// The entrance hall: four marble columns, the chandelier, the clock, benches, banners,
// portraits and paintings, a rug inside the columns with runners to the four doors, a
// console with a lamp and side tables with flowers.
#include "tools/content/rooms/rooms.h"

#include <cmath>

#include "tools/content/props/room_pictures.h"
#include "tools/content/rooms/wall_dressing.h"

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
    // rugs: a square inside the columns, runners out to the doors
    const InteriorMaterials& m = b.materials;
    layPictureRug(b, "hall", -250, -250, 250, 250, m.rugStudy);
    layPictureRug(b, "hall", -90, -690, 90, -275, m.rugHall);
    layPictureRug(b, "hall", -90, 275, 90, 690, m.rugHall);
    layPictureRug(b, "hall", -590, -90, -275, 90, m.rugHall);
    layPictureRug(b, "hall", 275, -90, 590, 90, m.rugHall);
    // portraits between the windows and the doors, paintings over the benches
    hangPicture(b, "hall", kWallMinX, 210, 340, 120, 160, props::kPortraitGentleman);
    hangPicture(b, "hall", kWallMaxX, -210, 340, 120, 160, props::kPortraitLady);
    hangPicture(b, "hall", kWallMaxY, -330, 360, 260, 180, props::kLandscapeLake);
    hangPicture(b, "hall", kWallMaxY, 235, 330, 150, 110, props::kSeascape);
    hangPicture(b, "hall", kWallMinY, 340, 330, 220, 150, props::kLandscapeDusk);
    hangPicture(b, "hall", kWallMinY, -370, 330, 130, 170, props::kPortraitScholar);
    // a console with a lamp under the scholar, flowers in two corners
    b.addProp("hall", "console", {-370, -700, 0}, 0);
    const Float3 lamp{-410, -680, 85};
    b.addProp("hall", "tablelamp", lamp, 0, false);
    addLampGlow(b, lamp + Float3{0, 0, 26}, 0.5f, 260);
    b.addProp("hall", "vasetable", {-500, 580, 0}, 0);
    b.addProp("hall", "vasetable", {500, -580, 0}, 0);
}

}  // namespace veldmoor::content
