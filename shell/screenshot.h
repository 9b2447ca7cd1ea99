// Saves the back buffer as a PNG file: the frame captures (--capture-frames) at once,
// and the --screenshot picture, which is read before each swap and written once when the
// run ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldmoor {

// A frame read back from the back buffer: RGB rows, bottom row first (as GL reads them).
struct HeldFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgbBottomUp;
    bool empty() const { return rgbBottomUp.empty(); }
};

// Reads width x height RGB pixels of the back buffer into frame (reusing its storage).
// Leaves it empty when the size is not positive.
void holdBackBuffer(HeldFrame& frame, int width, int height);

// Writes a held frame to path as PNG, top row first. False when it is empty or the file
// could not be written.
bool writeHeldFrame(const HeldFrame& frame, const std::string& path);

// Reads width x height RGB pixels of the back buffer and writes them to path as PNG,
// top row first. False when the file could not be written.
bool writeScreenshot(const std::string& path, int width, int height);

// Writes RGB pixels (rows bottom first, as GL reads them) to a PNG file.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbBottomUp);

}  // namespace veldmoor
