// Picture files built in tests: uncompressed Targa and baseline JPEG, from RGB(A) pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace veldmoor::test {

using Bytes = std::vector<std::uint8_t>;

// An uncompressed true-colour Targa (image type 2) of 24 or 32 bits; pixels are RGB(A),
// rows in file order.
Bytes makeTarga(int width, int height, int components, const Bytes& pixels);
// A Targa filled with one colour.
Bytes solidTarga(int width, int height, int components, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                 std::uint8_t a = 255);
// A baseline JPEG (quality 95) of pixels with rows top first and `components` bytes each:
// 1 grey, 3 RGB, 4 CMYK.
Bytes makeJpeg(int width, int height, const Bytes& pixels, int components = 3);

}  // namespace veldmoor::test
