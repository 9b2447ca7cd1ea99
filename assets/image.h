// The decoded picture that the image readers (Targa, JPEG, BMP) return and the
// texture manager uploads: tightly packed rows in the order the file stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace veldmoor {

// The largest width and height a decoder accepts: a bigger picture is refused as a
// failed decode before its pixels are allocated (a few bytes of header could otherwise
// claim gigabytes).
constexpr std::int32_t kMaxImageSide = 8192;

struct Image {
    std::int32_t components = 0;  // bytes per pixel: 3 (red, green, blue) or 4 (with alpha)
    std::int32_t width = 0;       // in pixels
    std::int32_t height = 0;      // in pixels
    // width x height x components bytes, rows one after the other without gaps, each
    // pixel red, green, blue [, alpha]; the first row is the one the file stores first.
    std::vector<std::uint8_t> pixels;
};

}  // namespace veldmoor
