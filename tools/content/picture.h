// A picture being generated: 8-bit channels, rows top first, RGB or RGBA, and its
// encoding as an uncompressed true-colour Targa file (the form every texture ships in).
#pragma once

#include <cstdint>
#include <vector>

namespace veldmoor::content {

struct Picture {
    int width = 0;
    int height = 0;
    int components = 3;  // 3: red, green, blue; 4: with alpha
    std::vector<std::uint8_t> pixels;

    Picture() = default;
    Picture(int w, int h, int c) : width(w), height(h), components(c), pixels(static_cast<std::size_t>(w) * h * c) {}
    std::uint8_t* at(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * components; }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * components;
    }
    // Stores a colour given as floats 0..1 (clamped).
    void set(int x, int y, float r, float g, float b, float a = 1.0f);
};

// The Targa file of the picture: image type 2, 24 bits (descriptor 0) or 32 bits
// (descriptor 8), rows in picture order, pixels stored blue, green, red [, alpha].
std::vector<std::uint8_t> encodeTarga(const Picture& picture);

}  // namespace veldmoor::content
