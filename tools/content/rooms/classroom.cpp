// The classroom: four rows of desks with their chairs facing the written blackboard on the
// east wall under an alphabet frieze, the teacher's desk on a dais before it, maps on the
// walls, a cabinet and a bookcase on the west wall, a portrait of the founder by the door.
#include "tools/content/rooms/rooms.h"

#include <cmath>

#include "tools/content/props/room_pictures.h"
#include "tools/content/rooms/wall_dressing.h"

namespace veldmoor::content {

void furnishClassroom(InteriorBuilder& b) {
    // the dais under the teacher's desk and the board
    MeshSpec& dais = b.addDetail("classroom", "dais");
    addBox(dais, {1600, 560, 0}, {1800, 1000, 18}, b.materials.darkWood, 2 | 16);
    b.world.obstacles.push_back({{1600, 560, 0}, {1800, 1000, 18}});
    b.world.shadowBoxes.push_back({{1604, 564, 4}, {1796, 996, 14}});  // inside, its faces lit
    b.addProp("classroom", "blackboard", {1800, 780, 36}, kPi / 2, false);
    b.world.subjects.push_back({"blackboard", "classroom", {1790, 780, 176}, 120});
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            const Float3 at{1060.0f + row * 145, 450.0f + col * 330, 0};
            b.addProp("classroom", "desk", at, kPi / 2);
            b.addProp("classroom", "chair", at + Float3{-50, 0, 0}, -kPi / 2);
        }
    b.addProp("classroom", "teacherdesk", {1670, 780, 18}, kPi / 2);
    b.addProp("classroom", "chair", {1735, 780, 18}, kPi / 2);
    // the west wall: a bookcase, the world map, the cabinet
    b.addProp("classroom", "studycase", {900, 320, 0}, -kPi / 2);
    hangPicture(b, "classroom", kWallMinX, 780, 270, 300, 150, props::kWorldMap, FrameStyle::Rollers);
    b.world.subjects.push_back({"world map", "classroom", {902, 780, 270}, 150});
    b.addProp("classroom", "cabinet", {900, 1250, 0}, -kPi / 2);
    // the south wall: the map of the country beside the door, the founder beyond it
    hangPicture(b, "classroom", kWallMinY, 1060, 270, 190, 190, props::kCountryMap, FrameStyle::Rollers);
    hangPicture(b, "classroom", kWallMinY, 1630, 280, 110, 140, props::kPortraitScholar, FrameStyle::DarkWood);
    // the east wall either side of the board: notices for the pupils, the old master
    hangPicture(b, "classroom", kWallMaxX, 1160, 215, 150, 120, props::kNoticeBoard, FrameStyle::DarkWood);
    hangPicture(b, "classroom", kWallMaxX, 400, 285, 100, 130, props::kPortraitGentleman, FrameStyle::DarkWood);
    // the alphabet in a long frame over the board, clear of the pictures either side
    hangPicture(b, "classroom", kWallMaxX, 780, 375, 600, 37.5f, props::kAlphabetFrieze, FrameStyle::DarkWood);
    b.addLight("classroom", {1200, 700, 440}, kWarmLight, 0.6f, 600, 25);
    b.addLight("classroom", {1550, 900, 440}, kWarmLight, 0.6f, 600, 25);
}

}  // namespace veldmoor::content
