/*
 * Builds a one-triangle skinned mesh in memory, runs it through loading, placement, playback and
 * drawing, then reads pixels back to check where it landed. The same test checks the GL state that
 * drawing leaves behind, and repeats the load and draw with an empty mesh file to show that
 * nothing changes.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>

#include "models/animated_model.h"
#include "tests/support/bsa_fixture.h"
#include "tests/support/gl_test_context.h"

namespace veldmoor {
namespace {

PakFile copyOf(const std::vector<std::uint8_t>& bytes) { return test::pakFileOf(bytes); }

TEST(AnimatedModelGl, DrawsTheSkinnedCornersWhereThePlacementPutsThem) {
    test::GlTestContext gl(64, 64);
    VELDMOOR_REQUIRE_GL(gl);
    // One triangle on a single root bone stored 100 units along x: the skinned mesh
    // lands shifted by -100, then placed by the world matrix's translation.
    test::BsaMesh m;
    m.positions = {100, 0, 0, 110, 0, 0, 100, 10, 0};
    // Three weights per corner, matched by three bone indices: the full weight sits in the first
    // slot, so each corner follows bone 0 alone.
    m.weights = {1, 0, 0, 1, 0, 0, 1, 0, 0};
    m.boneIndices = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    m.faces = {0, 1, 2};
    m.uvs = {0.75f, 0.5f, 0};
    m.uvFaces = {0, 0, 0};
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    m.bones = {{{1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 0, 0}, "Bone01", "Scene Root"}};
    const auto mesh = test::writeBsaMesh(m);

    // Two opaque texels, black then green. With nearest filtering u = 0.75 falls at 0.75 * 2 =
    // 1.5, inside the second, so a wrong texture coordinate would show black.
    const std::uint8_t texels[8] = {0, 0, 0, 255, 0, 200, 0, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is uploaded, and the default minifying filter needs mipmaps; without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);

    AnimatedModel model;
    model.load(
        "plant",
        [&](std::string_view path) { return path == "Models/plant.BSA" ? copyOf(mesh) : PakFile{}; },
        [&](const std::string&) { return texture; });
    model.worldMatrix[3] = 20;
    model.worldMatrix[7] = 20;
    model.startPlayback();
    model.advance(1);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel, so world coordinates can be read directly as pixel positions.
    glOrtho(0, 64, 0, 64, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The texel replaces the lit colour, which keeps the expected pixels independent of lighting.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    model.draw();
    // Green 200 is 0xc8. The pixel centre gives 22.5 + 22.5 = 45, under the diagonal x + y = 50,
    // while 29.5 + 29.5 = 59 lies past it.
    EXPECT_EQ(gl.pixel(22, 22), 0x00c800ffu);  // inside the triangle at 20..30 x 20..30
    EXPECT_EQ(gl.pixel(29, 29), 0x000000ffu);  // beyond its diagonal
    EXPECT_EQ(gl.pixel(12, 12), 0x000000ffu);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    void* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, static_cast<const void*>(model.drawCorners.data()));  // left pointing here
    glGetPointerv(GL_NORMAL_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, static_cast<const void*>(model.skinnedNormals.data()));

    // A model whose mesh file is missing draws nothing and changes no state.
    glDisable(GL_LIGHTING);
    // Wipes the first triangle, so a green pixel below could only come from the empty model.
    glClear(GL_COLOR_BUFFER_BIT);
    AnimatedModel empty;
    empty.load("ghost", [](std::string_view) { return PakFile{}; }, [&](const std::string&) { return texture; });
    empty.advance(1);
    empty.draw();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(gl.pixel(22, 22), 0x000000ffu);

    // The array pointers still refer to the model's vectors, which go away when the test returns.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDeleteTextures(1, &texture);
}

}  // namespace
}  // namespace veldmoor
