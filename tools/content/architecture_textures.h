// Textures of the building's own pieces: the greenhouse beds' earth and basin water, the
// soft sheets of the window shafts and the compass rose of the star chamber's floor (its
// star charts come with the chart table's textures).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/content/texture_library.h"

namespace veldmoor::content {

// Appends those textures to the library, deterministic for the seed.
void addArchitectureTextures(std::vector<NamedPicture>& out, std::uint32_t seed);

}  // namespace veldmoor::content
