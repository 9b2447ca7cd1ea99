// Textures of the building's own pieces: the greenhouse beds' earth and basin water, the
// soft sheets of the window shafts, the star charts and the compass rose of the star
// chamber's floor.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/content/texture_library.h"

namespace veldmoor::content {

// Appends those textures to the library, deterministic for the seed.
void addArchitectureTextures(std::vector<NamedPicture>& out, std::uint32_t seed);

}  // namespace veldmoor::content
