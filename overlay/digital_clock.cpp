#include "overlay/digital_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "overlay/screen_quads.h"

namespace veldmoor {
namespace {

constexpr const char* kGlyphCharacters = "0123456789amp:. ";
constexpr const char* kGlyphPaths[16] = {
    "Textures/tex_sym_0.tga", "Textures/tex_sym_1.tga",     "Textures/tex_sym_2.tga",     "Textures/tex_sym_3.tga",
    "Textures/tex_sym_4.tga", "Textures/tex_sym_5.tga",     "Textures/tex_sym_6.tga",     "Textures/tex_sym_7.tga",
    "Textures/tex_sym_8.tga", "Textures/tex_sym_9.tga",     "Textures/tex_sym_a.tga",     "Textures/tex_sym_m.tga",
    "Textures/tex_sym_p.tga", "Textures/tex_sym_colon.tga", "Textures/tex_sym_point.tga", "Textures/tex_sym_space.tga",
};

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

void loadGlyphs(GlyphSet& glyphs, TextureManager& textures) {
    for (int i = 0; i < 16; ++i) {
        glyphs.textures[i] = textures.getTexture(kGlyphPaths[i], -1);
        glyphs.indexOf[kGlyphCharacters[i]] = i;
    }
}

std::string clockText(const LocalTime& time, bool clock24h) {
    const std::string minutesAndSeconds = ":" + twoDigits(time.minute) + ":" + twoDigits(time.second);
    if (clock24h) return twoDigits(time.hour) + minutesAndSeconds;
    int hour = time.hour;
    std::string suffix = " a.m.";
    if (hour >= 12) {
        suffix = " p.m.";
        if (hour > 12) hour -= 12;
    }
    if (hour == 0) hour = 12;  // a 12-hour clock has no hour 0: the hour after midnight is 12 a.m.
    return std::to_string(hour) + minutesAndSeconds + suffix;
}

std::string fpsText(float fps) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(fps));
    return text;
}

namespace {

// The glyphs of text in one colour, the first centred at (x, y).
void drawGlyphRun(GlyphSet& glyphs, float x, float y, const std::string& text, const float colour[4]) {
    float cursor = 0.0f;
    for (char c : text) {
        const float shift = c == '.' ? 0.03125f : 0.0f;
        // operator[] adds an unknown character with glyph 0, which it then draws.
        const int glyph = glyphs.indexOf[c];
        drawTintedQuad(cursor + x - shift, y, 0.04f, 0.053f, glyphs.textures[glyph], colour);
        cursor = cursor + 0.0425f - 0.6f * shift;
    }
}

}  // namespace

void drawGlyphText(GlyphSet& glyphs, float x, float y, const std::string& text) {
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    drawGlyphRun(glyphs, x, y, text, white);
}

void drawOutlinedGlyphText(GlyphSet& glyphs, float x, float y, const std::string& text) {
    // The outline is about 2 pixels at 720 lines (at least one pixel), whatever the size
    // of the window: dark copies shifted around the white text.
    GLint viewport[4] = {0, 0, 1280, 720};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float width = static_cast<float>(std::max(viewport[2], 1));
    const float height = static_cast<float>(std::max(viewport[3], 1));
    const float pixels = std::max(1.0f, std::round(height / 360.0f));
    const float dx = 2.0f * pixels / width;
    const float dy = 2.0f * pixels / height;
    const float dark[4] = {0.0f, 0.0f, 0.0f, 0.85f};
    // Four diagonal copies already close the ring around strokes this thick, at half the
    // fill of eight.
    for (int i : {-1, 1})
        for (int j : {-1, 1}) drawGlyphRun(glyphs, x + i * dx, y + j * dy, text, dark);
    drawGlyphText(glyphs, x, y, text);
}

void drawClockAndFps(GlyphSet& glyphs, const LocalTime& time, float fps, bool showFps, bool showTime,
                     bool clock24h) {
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    if (showFps) drawOutlinedGlyphText(glyphs, -0.95f, 0.92f, fpsText(fps));
    if (showTime) drawOutlinedGlyphText(glyphs, clock24h ? 0.64f : 0.5f, -0.92f, clockText(time, clock24h));
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

}  // namespace veldmoor
