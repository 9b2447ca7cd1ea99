// Mipmap levels by box filter, into one block of RGBA texels per picture.
#include "assets/mip_chain.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace veldmoor {

PixelBlock::PixelBlock(std::size_t size) {
    // An empty request stays a null block, which tests false just like a failed allocation.
    if (size == 0) return;
#if defined(_WIN32)
    data_ = static_cast<std::uint8_t*>(std::malloc(size));
#else
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not null, so it is translated for operator
    // bool to work.
    data_ = p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
#endif
    // The size is recorded only on success, so a null block always has size 0.
    if (data_) size_ = size;
}

PixelBlock::~PixelBlock() { release(); }

// The source is left null and empty, so its destructor frees nothing and the block keeps one
// owner.
PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
    // Without this test a self-move would release the very block it is meant to keep.
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void PixelBlock::release() {
    if (!data_) return;
#if defined(_WIN32)
    std::free(data_);
#else
    // munmap needs the mapped length, so size_ must stay intact until after this call.
    munmap(data_, size_);
#endif
    data_ = nullptr;
    size_ = 0;
}

// Subtracting 1 flips the lowest set bit and those below it: 8 & 7 is 0, while 6 & 5 leaves 4.
// Zero and negative values are excluded first.
bool isPowerOfTwo(std::int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

namespace {

// One level from the one above it: 2 x 2 texels to one, or 2 x 1 (1 x 2) once a side
// is 1: the mean of four rounded half up, of two rounded down, as gluBuild2DMipmaps
// rounds them.
void halve(const std::uint8_t* from, std::int32_t width, std::int32_t height, std::uint8_t* to) {
    const std::int32_t toWidth = width > 1 ? width / 2 : 1;
    const std::int32_t toHeight = height > 1 ? height / 2 : 1;
    const std::size_t row = std::size_t(width) * 4;
    if (width > 1 && height > 1) {
        // a and b walk two neighbouring source rows, eight bytes (two texels) per output texel.
        // Channel values 1, 1, 0, 0 give (2 + 2) >> 2 = 1.
        for (std::int32_t y = 0; y < toHeight; ++y) {
            const std::uint8_t* a = from + std::size_t(2 * y) * row;
            const std::uint8_t* b = a + row;
            std::uint8_t* out = to + std::size_t(y) * toWidth * 4;
            for (std::int32_t x = 0; x < toWidth; ++x, a += 8, b += 8, out += 4)
                for (int c = 0; c < 4; ++c) out[c] = std::uint8_t((a[c] + a[c + 4] + b[c] + b[c + 4] + 2) >> 2);
        }
        return;
    }
    // A single row or column: neighbours along it are 4 bytes apart either way.
    const std::int32_t count = toWidth * toHeight;
    // Each step consumes one pair of texels: channel values 10 and 13 give 23 >> 1 = 11. The
    // caller never passes 1 x 1, which has no second texel to read.
    for (std::int32_t i = 0; i < count; ++i, from += 8, to += 4)
        for (int c = 0; c < 4; ++c) to[c] = std::uint8_t((from[c] + from[c + 4]) >> 1);
}

}  // namespace

MipChain buildMipChain(const Image& image) {
    MipChain chain;
    // With power-of-two sides every halving is exact until a side reaches 1, so no row or column
    // is left out.
    if (!isPowerOfTwo(image.width) || !isPowerOfTwo(image.height)) return chain;
    if (image.components != 3 && image.components != 4) return chain;
    const std::size_t texels = std::size_t(image.width) * std::size_t(image.height);
    // Guards the copies below against a pixel buffer shorter than its stated size.
    if (image.pixels.size() < texels * std::size_t(image.components)) return chain;

    std::size_t total = 0;
    // Lays out all levels before allocating: 4 x 2 gives offsets 0, 32 and 40 for 4 x 2, 2 x 1 and
    // 1 x 1, 44 bytes in total.
    for (std::int32_t w = image.width, h = image.height;; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) {
        chain.levels.push_back({w, h, total});
        total += std::size_t(w) * std::size_t(h) * 4;
        if (w == 1 && h == 1) break;
    }
    chain.pixels = PixelBlock(total);
    if (!chain.pixels) {
        // Callers recognise failure by an empty level list, so the planned layout must not survive
        // a failed allocation.
        chain.levels.clear();
        return chain;
    }
    std::uint8_t* base = chain.pixels.data();
    const std::uint8_t* in = image.pixels.data();
    if (image.components == 4) {
        std::copy(in, in + texels * 4, base);
    } else {
        for (std::size_t i = 0; i < texels; ++i) {
            base[4 * i + 0] = in[3 * i + 0];
            base[4 * i + 1] = in[3 * i + 1];
            base[4 * i + 2] = in[3 * i + 2];
            base[4 * i + 3] = 255;
        }
    }
    // Must run in ascending order, since each level is averaged from the one just written. The
    // levels do not overlap, so reading and writing within one block is fine.
    for (std::size_t i = 1; i < chain.levels.size(); ++i) {
        const MipLevel& above = chain.levels[i - 1];
        halve(base + above.offset, above.width, above.height, base + chain.levels[i].offset);
    }
    return chain;
}

}  // namespace veldmoor
