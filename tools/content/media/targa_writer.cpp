// Targa encoding for the generated pictures.
#include "tools/content/media/targa_writer.h"

#include <cstring>

namespace veldmoor::media {

// Creates pictures filled with one colour and turns pictures into complete Targa files in memory.
// Both functions share one tightly packed layout of width * height * components bytes, with no
// padding between rows. The encoder relies on that size without checking it, and components must
// be 3 or 4.
Picture makePicture(int width, int height, int components, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                    std::uint8_t a) {
    Picture picture{width, height, components, {}};
    picture.pixels.resize(static_cast<std::size_t>(width) * height * components);
    for (std::size_t i = 0; i < picture.pixels.size(); i += components) {
        picture.pixels[i] = r;
        picture.pixels[i + 1] = g;
        picture.pixels[i + 2] = b;
        if (components == 4) picture.pixels[i + 3] = a;
    }
    return picture;
}

std::vector<std::uint8_t> encodeTarga(const Picture& picture) {
    const int w = picture.width, h = picture.height, n = picture.components;
    std::vector<std::uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true-colour
    // Sizes are stored as 16 bits, low byte first: 256 becomes 0, 1. A side may therefore be at
    // most 65535.
    out[12] = static_cast<std::uint8_t>(w & 0xff);
    out[13] = static_cast<std::uint8_t>(w >> 8);
    out[14] = static_cast<std::uint8_t>(h & 0xff);
    out[15] = static_cast<std::uint8_t>(h >> 8);
    out[16] = static_cast<std::uint8_t>(n * 8);
    out[17] = n == 4 ? 8 : 0;  // alpha bits; origin bottom left
    out.reserve(18 + static_cast<std::size_t>(w) * h * n + 26);
    // Memory holds the top row first, so walking from the last row up gives the bottom-left origin
    // the descriptor announces.
    for (int y = h - 1; y >= 0; --y) {
        const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * w * n;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * n;
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            if (n == 4) out.push_back(p[3]);
        }
    }
    // Footer: no extension or developer area, then the signature with its full stop and zero.
    static const char signature[] = "TRUEVISION-XFILE.";
    out.insert(out.end(), 8, 0);
    // The sizeof counts the terminating zero, so 18 bytes follow the 8 zero bytes and complete the
    // 26-byte footer.
    out.insert(out.end(), signature, signature + sizeof signature);
    return out;
}

}  // namespace veldmoor::media
