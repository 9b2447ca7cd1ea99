// The pictures of the loading screen: the loading picture (JPEG 512 x 512), the corner
// picture (Targa 256 x 128 with alpha) and the 1 x 1 transparent corner placeholders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/media/font_raster.h"

namespace veldmoor::media {

// "Notification/loading.jpg": the star chamber with the caption "Loading...", baseline
// JPEG, three components, top row first. Empty when the font cannot be read.
std::vector<std::uint8_t> makeLoadingPicture(std::uint32_t seed, const std::string& fontPath = kDejaVuSansPath);

// The bottom-right corner picture: the name "Veldmoor 3D" in brass with a soft glow on
// a transparent ground, 32-bit Targa 256 x 128 (bottom row first). Empty without the font.
std::vector<std::uint8_t> makeCornerPicture(const std::string& fontPath = kDejaVuSansPath);

// A corner placeholder: one fully transparent white pixel, 32-bit Targa.
std::vector<std::uint8_t> makeCornerPlaceholder();

}  // namespace veldmoor::media
