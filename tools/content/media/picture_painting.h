// The generator's own picture of the domed star chamber (night-blue dome, stars, a brass
// orrery), used by the loading picture and the glyph archive's thumbnail.
#pragma once

#include <cstdint>

#include "tools/content/media/targa_writer.h"

namespace veldmoor::media {

// An RGB painting of width x height; the same seed gives the same pixels at any size.
Picture paintStarChamber(int width, int height, std::uint32_t seed);

}  // namespace veldmoor::media
