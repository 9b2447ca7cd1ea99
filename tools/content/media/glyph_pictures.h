// The pictures of the clock-glyph archive: the 16 glyphs of the digital clock (64 x 64,
// 32-bit Targa, white with the anti-aliased shape in the alpha) and the thumbnail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/media/font_raster.h"

namespace veldmoor::media {

// A generated file and its path in the archive (forward slashes).
struct MediaFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

constexpr int kGlyphSize = 64;
// The glyph characters in glyph-index order.
constexpr const char* kGlyphCharacters = "0123456789amp:. ";

// The archive path of a glyph character ("Textures/tex_sym_0.tga", ..._colon, _point, _space).
std::string glyphPath(char c);

// The 16 glyph files in index order. Every glyph shares one baseline and is centred in
// its square, except the full stop, which sits right of the centre: the clock draws it
// 0.03125 further left, and this puts it midway between its neighbours. Empty when the
// font cannot be read.
std::vector<MediaFile> makeClockGlyphs(const std::string& fontPath = kDejaVuSansPath);

// "Textures/thumb.tga": a 160 x 120 24-bit picture of the star chamber.
MediaFile makeGlyphArchiveThumbnail(std::uint32_t seed);

}  // namespace veldmoor::media
