// The porch before the hall.
#include "tools/content/rooms/rooms.h"

#include <cmath>

namespace veldmoor::content {

void furnishPorch(InteriorBuilder& b) {
    b.addLight("porch", {0, -1030, 370}, kWarmLight, 0.7f, 600, 25);
    b.addProp("porch", "flowerpot", {-220, -1250, 0}, 0);
    b.addProp("porch", "flowerpot", {220, -1250, 0}, kPi);
}

}  // namespace veldmoor::content
