// Targa encoding of generated pictures.
#include "tools/content/picture.h"

#include <algorithm>

#include "tools/content/byte_writer.h"

namespace veldmoor::content {

namespace {
// Converts float colours to 8-bit channels and lays a finished picture out as Targa bytes. toByte
// clamps before it rounds, so 0.5 becomes 128 and 1.7 becomes 255. Picture::set relies on x and y
// lying inside the picture.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

void Picture::set(int x, int y, float r, float g, float b, float a) {
    std::uint8_t* p = at(x, y);
    p[0] = toByte(r);
    p[1] = toByte(g);
    p[2] = toByte(b);
    if (components == 4) p[3] = toByte(a);
}

std::vector<std::uint8_t> encodeTarga(const Picture& picture) {
    ByteWriter out;
    out.byte(0);  // no image id
    out.byte(0);  // no colour map
    out.byte(2);  // uncompressed true-colour
    // These five bytes are the colour map specification, empty here; the two 16-bit zeros after it
    // are the image origin.
    for (int i = 0; i < 5; ++i) out.byte(0);
    out.uint16(0);
    out.uint16(0);
    out.uint16(static_cast<std::uint16_t>(picture.width));
    out.uint16(static_cast<std::uint16_t>(picture.height));
    out.byte(static_cast<std::uint8_t>(picture.components * 8));
    out.byte(picture.components == 4 ? 8 : 0);
    auto& bytes = out.bytes();
    bytes.reserve(bytes.size() + picture.pixels.size());
    // Steps one whole pixel at a time, so components must be 3 or 4 and match the buffer's layout.
    for (std::size_t i = 0; i < picture.pixels.size(); i += picture.components) {
        bytes.push_back(picture.pixels[i + 2]);
        bytes.push_back(picture.pixels[i + 1]);
        bytes.push_back(picture.pixels[i]);
        if (picture.components == 4) bytes.push_back(picture.pixels[i + 3]);
    }
    return out.take();
}

}  // namespace veldmoor::content
