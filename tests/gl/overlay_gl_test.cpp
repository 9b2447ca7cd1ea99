/*
 * Checks overlay drawing in three ways: glyph quads are caught as coordinates in GL feedback mode,
 * the clock call is judged by the blend and depth flags it leaves, and the loading screen by
 * pixels at the edges of its pictures. quadCentres serves the first: it runs a draw call without
 * touching the framebuffer and turns the recorded polygons into centres.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "assets/texture_manager.h"
#include "overlay/digital_clock.h"
#include "overlay/loading_screen.h"
#include "overlay/screen_quads.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/picture_files.h"

namespace veldmoor {
namespace {

using test::Bytes;

// Centres (in normalised device coordinates) of the quads drawn by a call, captured with
// GL feedback mode.
template <typename Draw>
std::vector<std::pair<float, float>> quadCentres(int width, int height, Draw draw) {
    std::vector<GLfloat> buffer(4096);
    // The buffer has to be set before feedback mode is entered. GL_2D records two values per
    // vertex, after a token and a vertex count. On overflow the second glRenderMode returns a
    // negative count, so the loop does not run and no centres come back.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<std::pair<float, float>> centres;
    std::vector<std::pair<float, float>> corners;
    for (GLint i = 0; i < used;) {
        const auto token = static_cast<GLint>(buffer[i++]);
        if (token != GL_POLYGON_TOKEN) continue;
        const auto count = static_cast<GLint>(buffer[i++]);
        float sx = 0, sy = 0;
        for (GLint k = 0; k < count; ++k, i += 2) {
            sx += buffer[i];
            sy += buffer[i + 1];
        }
        // Averages the corners and maps window to device coordinates: at width 400, a mean x of
        // 220 gives 220 / 400 * 2 - 1 = 0.1.
        corners.push_back({sx / count / width * 2 - 1, sy / count / height * 2 - 1});
    }
    // A quad may be split into two triangles: pair them up.
    for (std::size_t k = 0; k + 1 < corners.size(); k += 2)
        centres.push_back({(corners[k].first + corners[k + 1].first) / 2, (corners[k].second + corners[k + 1].second) / 2});
    return centres;
}

TEST(OverlayGl, FullStopPlacementAndUnknownCharacters) {
    test::GlTestContext gl(400, 300);
    VELDMOOR_REQUIRE_GL(gl);
    GlyphSet glyphs;
    for (int i = 0; i < 16; ++i) glyphs.textures[i] = static_cast<TextureId>(i + 1);
    for (int i = 0; i < 16; ++i) glyphs.indexOf["0123456789amp:. "[i]] = i;
    beginOverlay();
    const auto centres = quadCentres(400, 300, [&] { drawGlyphText(glyphs, 0.1f, 0.2f, "1.2"); });
    endOverlay();
    ASSERT_EQ(centres.size(), 3u);
    EXPECT_NEAR(centres[0].first, 0.1f, 1e-3f);
    // The expected centres work out to 0.1, 0.11125 and 0.16625: the full stop sits 0.03125 left
    // of a normal 0.0425 step, and the glyph after it 0.01875 left of two steps.
    EXPECT_NEAR(centres[1].first, 0.1f + 0.0425f - 0.03125f, 1e-3f);
    EXPECT_NEAR(centres[2].first, 0.1f + 0.0425f + 0.0425f - 0.01875f, 1e-3f);
    EXPECT_NEAR(centres[2].second, 0.2f, 1e-3f);

    drawGlyphText(glyphs, 0.0f, 0.0f, "-");
    EXPECT_EQ(glyphs.indexOf.at('-'), 0) << "an unknown character draws glyph 0 and joins the map";
}

TEST(OverlayGl, BothSettingsOffDrawNothingButLeaveBlendAndDepthSet) {
    test::GlTestContext gl(64, 64);
    VELDMOOR_REQUIRE_GL(gl);
    GlyphSet glyphs;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Both flags start opposite to the expected result, so an early return that left them alone
    // would fail.
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    drawClockAndFps(glyphs, {10, 9, 30}, 60.0f, false, false, true);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(gl.pixel(32, 32), 0x000000FFu);
}

TEST(OverlayGl, LoadingScreenCoversItsRectanglesAndPresentsFourTimes) {
    test::GlTestContext gl(1024, 768);
    VELDMOOR_REQUIRE_GL(gl);
    FakePlatform platform;
    platform.resources[{"CustomData", 156}] = test::makeJpeg(512, 512, Bytes(512 * 512 * 3, 200));
    platform.resources[{"CustomData", 158}] = test::solidTarga(256, 128, 4, 0, 255, 0, 255);
    for (int n : {159, 160, 161}) platform.resources[{"CustomData", n}] = test::solidTarga(1, 1, 4, 255, 255, 255, 0);
    TextureManager textures([](std::string_view) { return PakFile{}; }, platform, [](int) { FAIL(); });
    glAlphaFunc(GL_GREATER, 0.5f);  // the transparent corners leave the black as it is
    showLoadingScreen(textures, platform, 1024, 768);
    EXPECT_EQ(platform.swapCount, 4);
    EXPECT_TRUE(platform.messages.empty());
    auto green = [&](int x, int y) { return gl.pixel(x, y) == 0x00FF00FFu; };
    EXPECT_TRUE(green(768, 0) && green(1023, 127) && green(900, 64));
    EXPECT_FALSE(green(767, 64) || green(900, 128));
    // The 512 x 512 picture is centred: (1024 - 512) / 2 = 256 to 767 across, (768 - 512) / 2 =
    // 128 to 639 up. The tolerance of 8 allows for JPEG loss.
    auto grey = [&](int x, int y) {
        const std::uint32_t p = gl.pixel(x, y);
        return std::abs(static_cast<int>(p >> 24) - 200) < 8;
    };
    EXPECT_TRUE(grey(256, 128) && grey(767, 639) && grey(512, 384));
    EXPECT_FALSE(grey(255, 300) || grey(512, 640) || grey(768, 300) || grey(512, 127));
    EXPECT_EQ(gl.pixel(10, 10), 0x000000FFu);
    EXPECT_EQ(gl.pixel(10, 760), 0x000000FFu);
}

}  // namespace
}  // namespace veldmoor
