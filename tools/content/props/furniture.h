// The furniture models: tables, seats, shelves, lamps, fires, the globe, the board, the
// banner, the chandelier, plants in pots, the levitating book and a hanging chain.
#pragma once

#include <vector>

#include "tools/content/props/props.h"

namespace veldmoor::content::props {

// Each model with its "Hull" tree, emitter markers and a "CollMesh" box.
std::vector<PropModel> makeFurniture();

}  // namespace veldmoor::content::props
