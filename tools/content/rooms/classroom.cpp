// The classroom: rows of desks with their chairs facing the blackboard on the east wall,
// the teacher's desk before it.
#include "tools/content/rooms/rooms.h"

#include <cmath>

namespace veldmoor::content {

void furnishClassroom(InteriorBuilder& b) {
    b.addProp("classroom", "blackboard", {1800, 780, 0}, kPi / 2, false);
    b.world.subjects.push_back({"blackboard", "classroom", {1790, 780, 190}, 110});
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            const Float3 at{1120.0f + row * 170, 620.0f + col * 360, 0};
            b.addProp("classroom", "desk", at, kPi / 2);
            b.addProp("classroom", "chair", at + Float3{-50, 0, 0}, -kPi / 2);
        }
    b.addProp("classroom", "teacherdesk", {1660, 780, 0}, kPi / 2);
    b.addProp("classroom", "chair", {1720, 780, 0}, kPi / 2);
    b.addLight("classroom", {1200, 700, 440}, kWarmLight, 0.6f, 600, 25);
    b.addLight("classroom", {1550, 900, 440}, kWarmLight, 0.6f, 600, 25);
}

}  // namespace veldmoor::content
