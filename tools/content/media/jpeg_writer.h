// Writes baseline JPEG files from RGB pictures with libjpeg (in memory).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/content/media/targa_writer.h"

namespace veldmoor::media {

// A three-component baseline JPEG of the picture (rows top row first, as in the file);
// quality 1-100. Empty when the picture is not 3 components or libjpeg fails.
std::vector<std::uint8_t> encodeJpeg(const Picture& picture, int quality);

}  // namespace veldmoor::media
