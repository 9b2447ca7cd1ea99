// The furnished interior: ten rooms of seven kinds (entrance hall and porch, three
// corridors, library, classroom, study, domed star chamber, greenhouse) joined by
// doorways, with their detail meshes, portals, lights and furniture nodes.
#pragma once

#include <cstdint>

#include "tools/content/world_geometry.h"

namespace veldmoor::content {

// The interior before baking; `wings` extra copies of the west wing are chained on
// for larger worlds (0: the standard interior).
WorldSpec buildWorld(std::uint32_t seed, int wings);

}  // namespace veldmoor::content
