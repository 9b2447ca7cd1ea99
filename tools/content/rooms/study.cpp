// The study: the fireplace on the south wall with logs beside it, an armchair turned to
// the fire, a desk by the window, a bookshelf, candle stands.
#include "tools/content/rooms/rooms.h"

#include <cmath>

namespace veldmoor::content {

void furnishStudy(InteriorBuilder& b) {
    b.addProp("study", "fireplace", {-2360, -500, 0}, 0);
    b.world.subjects.push_back({"fireplace", "study", {-2360, -460, 120}, 120});
    b.addProp("study", "firewood", {-2160, -460, 0}, 0.3f);
    b.addProp("study", "armchair", {-2250, -250, 0}, yawFacing(Float3{-2360, -500, 0} - Float3{-2250, -250, 0}));
    b.addProp("study", "desk", {-2760, 250, 0}, -kPi / 2);
    b.addProp("study", "chair", {-2710, 250, 0}, kPi / 2);
    b.addProp("study", "bookshelf ", {-1860, 380, 0}, kPi / 2);
    b.addProp("study", "candlestand", {-2130, -150, 0}, kPi / 2, false);
    b.addProp("study", "candlestand", {-2700, -380, 0}, 0, false);
    b.addLight("study", {-2360, 0, 380}, kCandleLight, 0.7f, 550, 20);
    b.addLight("study", {-2360, -466, 40}, {1.0f, 0.55f, 0.25f}, 0.8f, 320, 10, false);
}

}  // namespace veldmoor::content
