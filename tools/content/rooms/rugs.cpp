// The rugs: runners down the hall and the two long corridors, a rug before the study's
// fire and one between the library's reading tables. Each lies on its room's floor and
// shares the room's lightmap, so the furniture standing on it shades it.
#include "tools/content/rooms/rooms.h"

namespace veldmoor::content {

void layRugs(InteriorBuilder& b) {
    const InteriorMaterials& m = b.materials;
    addRug(b.addDetail("hall", "rug"), {-100, -640, 0}, {100, 640, 0}, m.rugHall);
    addRug(b.addDetail("corridor_e", "rug"), {670, -62, 0}, {1210, 62, 0}, m.rugHall);
    addRug(b.addDetail("corridor_e", "rug"), {1250, -62, 0}, {1790, 62, 0}, m.rugHall);
    addRug(b.addDetail("corridor_w", "rug"), {-1790, -62, 0}, {-1250, 62, 0}, m.rugHall);
    addRug(b.addDetail("corridor_w", "rug"), {-1210, -62, 0}, {-670, 62, 0}, m.rugHall);
    addRug(b.addDetail("study", "rug"), {-2540, -430, 0}, {-2180, -110, 0}, m.rugStudy);
    addRug(b.addDetail("library", "rug"), {2150, -260, 0}, {2750, 260, 0}, m.rugLibrary);
}

}  // namespace veldmoor::content
