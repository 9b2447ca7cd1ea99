// A picture handed to a native window: red-green-blue bytes, top row first, no gaps.
#pragma once

#include <cstdint>
#include <span>

namespace veldmoor {

struct PictureRows {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> rgb;  // width * height * 3 bytes
};

}  // namespace veldmoor
