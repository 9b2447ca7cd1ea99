// Writes uncompressed true-colour Targa files (24 or 32 bits) with the version 2 footer,
// rows stored bottom row first as the texture upload expects.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace veldmoor::media {

// A picture in memory: rows top row first, pixels red, green, blue [, alpha].
struct Picture {
    int width = 0;
    int height = 0;
    int components = 4;  // 3 or 4
    std::vector<std::uint8_t> pixels;

    std::uint8_t* at(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * components; }
};

// A picture of the given size filled with one colour (the alpha is ignored for 3 components).
Picture makePicture(int width, int height, int components, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                    std::uint8_t a = 255);

// The Targa file of the picture: 18-byte header (image type 2, no ID, descriptor 8 for
// 32 bits, 0 for 24), blue-green-red[-alpha] pixels bottom row first, 26-byte footer.
std::vector<std::uint8_t> encodeTarga(const Picture& picture);

}  // namespace veldmoor::media
