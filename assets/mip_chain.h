// The mipmap levels of a decoded picture, built in memory with the 2 x 2 box filter that
// gluBuild2DMipmaps applies to power-of-two pictures, as RGBA rows ready to upload.
// Pure: no GL, so it runs on worker threads as well as on the render thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/image.h"

namespace veldmoor {

// A block of bytes taken straight from the system (not the C heap), so that freeing it
// gives its pages back at once: large pictures come and go during loading, and heap
// holes left by them would stay counted in the resident memory.
class PixelBlock {
public:
    PixelBlock() = default;
    explicit PixelBlock(std::size_t size);
    ~PixelBlock();
    PixelBlock(PixelBlock&& other) noexcept;
    PixelBlock& operator=(PixelBlock&& other) noexcept;
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;

    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    void release();
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

struct MipLevel {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t offset = 0;  // of the level's first byte in MipChain::pixels
};

struct MipChain {
    // Level 0 (the picture itself) first, each level half the one before (a side that
    // reached 1 stays 1), down to 1 x 1. Empty when the chain was not built.
    std::vector<MipLevel> levels;
    PixelBlock pixels;  // every level's RGBA rows, tightly packed

    const std::uint8_t* level(std::size_t i) const { return pixels.data() + levels[i].offset; }
};

bool isPowerOfTwo(std::int32_t value);

// The full chain of image as RGBA (alpha 255 for a 3-component picture). Each texel of a
// level is the mean of the 2 x 2 texels above it (rounded half up), or of 2 once a side
// is 1 (rounded down).
// Empty (no levels) when a side is not a power of two or the memory is not there.
MipChain buildMipChain(const Image& image);

}  // namespace veldmoor
