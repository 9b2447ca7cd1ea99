#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdint>

#include "scene/particle_manager.h"
#include "tests/support/gl_test_context.h"
#include "tests/unit/particle_fixture.h"

namespace veldmoor {
namespace {

GLuint whiteTexture() {
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    return texture;
}

std::uint8_t red(std::uint32_t rgba) { return static_cast<std::uint8_t>(rgba >> 24); }

// Two systems on one texture: "glow" adds (source alpha, one), "dark" would blank its
// pixels (zero, zero). Emitted in that order, both bursts land in one bucket, drawn by
// one call with the factors of the first burst: both quads add.
TEST(ParticleDrawGl, BucketDrawsItsBurstsInOneCallWithTheFirstBurstsBlend) {
    test::GlTestContext gl(64, 64);
    VELDMOOR_REQUIRE_GL(gl);
    const GLuint texture = whiteTexture();

    test::FakeParticleFiles files;
    test::LayerBytes glow;
    glow.sizeBase[0] = 0.25f;  // half-size in normalised device units
    glow.alphaBase = 50;
    glow.srcBlend = GL_SRC_ALPHA;
    glow.dstBlend = GL_ONE;
    test::LayerBytes dark = glow;
    dark.srcBlend = GL_ZERO;
    dark.dstBlend = GL_ZERO;
    files.files["Particles/glow.bin"] = test::systemFile({glow});
    files.files["Particles/dark.bin"] = test::systemFile({dark});
    ParticleManager manager([&](std::string_view path) { return files.open(path); },
                            [&](const std::string&) { return static_cast<TextureId>(texture); });
    RandomGenerator random(1);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glAlphaFunc(GL_ALWAYS, 0);
    glEnable(GL_FOG);
    manager.drawParticles();  // takes the camera vectors; nothing to draw yet

    MarkerNode marker;
    marker.nameSuffix = "glow";
    marker.worldPosition = {-0.5f, 0, 0};
    manager.emit(marker, {}, random);
    marker.nameSuffix = "dark";
    marker.worldPosition = {0.5f, 0, 0};
    manager.emit(marker, {}, random);
    ASSERT_EQ(manager.buckets.size(), 1u);
    ASSERT_EQ(manager.buckets[0].burstCount(), 2);
    manager.updateParticles(1.0f);
    EXPECT_EQ(manager.buckets[0].vertexCount, 8);

    glClearColor(0.25f, 0.25f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    manager.drawParticles();

    // 0.25 + 0.5 x 1 = 0.75 under both quads; the background between stays 0.25.
    EXPECT_NEAR(red(gl.pixel(16, 32)), 191, 2);
    EXPECT_NEAR(red(gl.pixel(48, 32)), 191, 2);
    EXPECT_NEAR(red(gl.pixel(32, 32)), 64, 2);
    EXPECT_NEAR(red(gl.pixel(16, 56)), 64, 2);

    // What the draw leaves behind.
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &texture);
}

}  // namespace
}  // namespace veldmoor
