// The porch before the hall, where visitors leave their things: a coat stand and an
// umbrella stand, a bench under the window with boots beside it, a notice board and a
// map of the country, two lanterns either side of the way on, flowers by the door into the hall and mats.
#include "tools/content/rooms/rooms.h"

#include <cmath>

#include "tools/content/props/room_pictures.h"
#include "tools/content/rooms/wall_dressing.h"

namespace veldmoor::content {

void furnishPorch(InteriorBuilder& b) {
    b.addLight("porch", {0, -1030, 370}, kWarmLight, 0.7f, 600, 25);
    b.addProp("porch", "flowerpot", {-200, -785, 0}, 0);
    b.addProp("porch", "flowerpot", {200, -785, 0}, kPi);
    const int field = pictureMaterial(b, "tex_carpet.tga", 100), border = pictureMaterial(b, "tex_velvet.tga", 60);
    layRug(b, "porch", -110, -815, 110, -745, b.materials.darkWood, border, 8);
    layRug(b, "porch", -85, -1300, 85, -860, field, border, 14);
    b.addProp("porch", "coatstand", {-235, -1250, 0}, 0.4f);
    b.addProp("porch", "umbrellastand", {-170, -1295, 0}, 0);
    b.addProp("porch", "bench", {268, -1030, 0}, kPi / 2);
    b.addProp("porch", "boots", {262, -1195, 0}, kPi / 2 + 0.3f);
    hangPicture(b, "porch", kWallMinX, -830, 190, 130, 100, props::kNoticeBoard, FrameStyle::DarkWood);
    b.world.subjects.push_back({"notice board", "porch", {-296, -830, 190}, 70});
    // the south wall stays clear in the middle: larger worlds go on through a door there
    hangPicture(b, "porch", kWallMaxX, -830, 200, 120, 120, props::kCountryMap, FrameStyle::DarkWood);
    for (float x : {-200.0f, 200.0f}) {
        b.addProp("porch", "lantern", {x, -1330, 0}, 0, false);
        addLampGlow(b, {x, -1304, 208}, 0.4f, 220);
    }
}

}  // namespace veldmoor::content
