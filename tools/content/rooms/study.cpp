// The study: the fireplace on the south wall with a painting over the mantel and a rug
// before the hearth, two armchairs turned to the fire, the writing desk by the window
// with its lamp, bookcases on the north, east and west walls, paintings between them.
#include "tools/content/rooms/rooms.h"

#include <cmath>

#include "tools/content/props/room_pictures.h"
#include "tools/content/rooms/wall_dressing.h"

namespace veldmoor::content {

void furnishStudy(InteriorBuilder& b) {
    const Float3 hearth{-2360, -500, 0};
    // the fireplace shades the floor through its jambs and mantel and the wall behind its
    // breast, not the picture hung on the breast
    b.addProp("study", "fireplace", hearth, 0, false);
    b.world.shadowBoxes.push_back({hearth + Float3{-126, 0, 0}, hearth + Float3{126, 66, 146}});
    b.world.shadowBoxes.push_back({hearth + Float3{-96, 0, 146}, hearth + Float3{96, 46, 446}});
    b.world.subjects.push_back({"fireplace", "study", {-2360, -460, 120}, 120});
    hangPicture(b, "study", kWallMinY, -2360, 290, 150, 110, props::kLandscapeDusk, FrameStyle::Gilt, 50);
    layPictureRug(b, "study", -2580, -395, -2140, -105, b.materials.rugStudy);
    b.addProp("study", "firewood", {-2160, -460, 0}, 0.3f);
    for (float x : {-2225.0f, -2495.0f})
        b.addProp("study", "armchair", {x, -235, 0}, yawFacing(hearth + Float3{0, 200, 0} - Float3{x, -235, 0}));
    b.addProp("study", "vasetable", {-2360, -190, 0}, 0);
    b.addProp("study", "desk", {-2760, 250, 0}, -kPi / 2);
    b.addProp("study", "chair", {-2710, 250, 0}, kPi / 2);
    const Float3 lamp{-2770, 305, 76};
    b.addProp("study", "tablelamp", lamp, -kPi / 2, false);
    addLampGlow(b, lamp + Float3{0, 0, 26}, 0.55f, 240);
    // shelves and pictures round the other walls
    b.addAlongWall("study", "studycase", kWallMaxY, -2820, -2380);
    hangPicture(b, "study", kWallMaxY, -2140, 250, 200, 150, props::kLandscapeLake);
    b.addProp("study", "studycase", {-1860, 330, 0}, kPi / 2);
    hangPicture(b, "study", kWallMaxX, -310, 240, 120, 120, props::kStillLife);
    b.addProp("study", "studycase", {-2860, -360, 0}, -kPi / 2);
    b.addProp("study", "candlestand", {-2130, -150, 0}, kPi / 2, false);
    b.addProp("study", "candlestand", {-2700, -380, 0}, 0, false);
    addLampGlow(b, {-2130, -150, 140}, 0.3f, 200);
    addLampGlow(b, {-2700, -380, 140}, 0.3f, 200);
    b.addLight("study", {-2360, 0, 380}, kCandleLight, 0.7f, 550, 20);
    b.addLight("study", {-2360, -466, 40}, {1.0f, 0.55f, 0.25f}, 0.8f, 320, 10, false);
}

}  // namespace veldmoor::content
