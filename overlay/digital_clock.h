// The digital clock (bottom right) and the frame-rate display (top left), drawn from
// sixteen glyph pictures of the clock-glyph archive, one textured quad per character.
#pragma once

#include <array>
#include <map>
#include <string>

#include "assets/texture_manager.h"
#include "platform/platform.h"

namespace veldmoor {

struct GlyphSet {
    std::array<TextureId, 16> textures{};  // indexed as the characters of "0123456789amp:. "
    std::map<char, int> indexOf;           // character -> glyph; grows with unknown characters (glyph 0)
};

// Requests the sixteen glyph textures in index order and builds the character map.
void loadGlyphs(GlyphSet& glyphs, TextureManager& textures);

// The clock's text: "09:05:07" in the 24-hour form, "9:05:07 a.m." in the 12-hour form
// (where the hour after midnight is "12:30:07 a.m." and noon's "12:00:02 p.m.").
std::string clockText(const LocalTime& time, bool clock24h);

// The frame rate as the C library's %g conversion writes it ("60", "12.5").
std::string fpsText(float fps);

// Draws text with its first glyph centred at (x, y); the advance is 0.0425, and a full
// stop sits 0.03125 further left and takes 0.01875 less room. A character that is not
// in the map draws glyph 0. Needs the overlay state.
void drawGlyphText(GlyphSet& glyphs, float x, float y, const std::string& text);

// drawGlyphText with a dark outline of about 2 pixels at 720 lines (four dark diagonal
// copies around the white one), so the digits read on white marble as on a dark floor.
void drawOutlinedGlyphText(GlyphSet& glyphs, float x, float y, const std::string& text);

// The overlay's clock and frame rate (outlined), as the settings switch them; blending on and depth
// test off while drawing, then depth test on and blending off.
void drawClockAndFps(GlyphSet& glyphs, const LocalTime& time, float fps, bool showFps, bool showTime,
                     bool clock24h);

}  // namespace veldmoor
