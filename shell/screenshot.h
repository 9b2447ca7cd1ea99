// Saves the back buffer as a PNG file (our --screenshot option).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldmoor {

// Reads width x height RGB pixels of the back buffer and writes them to path as PNG,
// top row first. False when the file could not be written.
bool writeScreenshot(const std::string& path, int width, int height);

// Writes RGB pixels (rows bottom first, as GL reads them) to a PNG file.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbBottomUp);

}  // namespace veldmoor
