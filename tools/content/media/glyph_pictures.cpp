// Glyphs are rendered by FreeType at an em of 46 pixels: a digit is then about 25 pixels
// wide and 34 high, which fits the clock's advance of a little over half a glyph square.
#include "tools/content/media/glyph_pictures.h"

#include <cmath>
#include <cstring>

#include "tools/content/media/picture_painting.h"
#include "tools/content/media/targa_writer.h"

namespace veldmoor::media {
namespace {

constexpr int kEmPixels = 46;
constexpr int kBaseline = 49;          // rows from the top: digits span about 15-49
constexpr int kFullStopCentre = 49;    // column of the full stop's centre

Picture glyphPicture(const FontRaster& font, char c) {
    Picture picture = makePicture(kGlyphSize, kGlyphSize, 4, 255, 255, 255, 0);
    if (c == ' ') return picture;
    const char text[2] = {c, 0};
    TextExtent extent = font.measure(text);
    if (extent.empty()) return picture;
    int centre = c == '.' ? kFullStopCentre : kGlyphSize / 2;
    // Place the ink's centre (rounded to whole pixels) on the chosen column.
    int penX = centre - (extent.left + extent.right) / 2;
    CoverageMask mask(kGlyphSize, kGlyphSize);
    font.draw(mask, text, penX, kBaseline);
    for (int y = 0; y < kGlyphSize; ++y)
        for (int x = 0; x < kGlyphSize; ++x)
            picture.at(x, y)[3] = static_cast<std::uint8_t>(std::lround(mask.at(x, y) * 255.0f));
    return picture;
}

}  // namespace

std::string glyphPath(char c) {
    std::string name;
    switch (c) {
        case ':': name = "colon"; break;
        case '.': name = "point"; break;
        case ' ': name = "space"; break;
        default: name = std::string(1, c); break;
    }
    return "Textures/tex_sym_" + name + ".tga";
}

std::vector<MediaFile> makeClockGlyphs(const std::string& fontPath) {
    FontRaster font(fontPath, kEmPixels);
    if (!font.ok()) return {};
    std::vector<MediaFile> files;
    for (const char* c = kGlyphCharacters; *c; ++c) files.push_back({glyphPath(*c), encodeTarga(glyphPicture(font, *c))});
    return files;
}

MediaFile makeGlyphArchiveThumbnail(std::uint32_t seed) {
    return {"Textures/thumb.tga", encodeTarga(paintStarChamber(160, 120, seed))};
}

}  // namespace veldmoor::media
