/*
 * Draws and extracts through a live GL context and compares the results with values worked out by
 * hand. The pool test runs the same quad from client memory and then from a buffer object, once
 * for each coordinate set, and tells the sets apart by the colour read back. The frustum test
 * loads a known projection and view, then compares the six planes and two spheres.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>

#include "models/maths.h"
#include "models/vertex_pool.h"
#include "tests/support/gl_test_context.h"

namespace veldmoor {
namespace {

// Fills the pool with one screen-covering triangle pair whose texture coordinate (u)
// is 0 and whose lightmap coordinate is 1, so the chosen set shows as the colour of a
// 2x1 black/white texture.
void fillQuad(VertexPool& pool) {
    // The matrices are left at identity, so corners at -1 and 1 land exactly on the viewport's
    // edges and pixel (32, 32) is covered.
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    const std::int32_t first = pool.append(6);
    for (int i = 0; i < 6; ++i) {
        Vertex& v = pool.vertices[static_cast<std::size_t>(first + i)];
        v.position = {corners[i][0], corners[i][1], 0};
        v.normal = {0, 0, 1};
        // These are the texel centres of a texture two wide: 0.25 * 2 = 0.5 falls in the black
        // texel and 0.75 * 2 = 1.5 in the white one.
        v.u = 0.25f;
        v.lightmapU = 0.75f;
    }
}

GLuint blackWhiteTexture() {
    const std::uint8_t texels[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps, and with only level 0 loaded the texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return texture;
}

TEST(VertexPoolGl, DrawsFromBufferOrMemoryWithEitherCoordinateSet) {
    test::GlTestContext gl(64, 64);
    // Comes before the first GL call, and in the test body itself, because GTEST_SKIP returns from
    // the function it stands in.
    VELDMOOR_REQUIRE_GL(gl);
    const GLuint texture = blackWhiteTexture();
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    for (bool vbo : {false, true}) {
        VertexPool pool;
        fillQuad(pool);
        pool.upload(vbo);
        EXPECT_EQ(pool.buffer() != 0, vbo);
        GLint bound = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0);  // upload unbinds its buffer
        pool.bindArrays(vbo);
        for (int set : {VertexPool::texCoordOffset, VertexPool::lightmapCoordOffset}) {
            pool.useTexCoordSet(set, vbo);
            glClear(GL_COLOR_BUFFER_BIT);
            glDrawArrays(GL_TRIANGLES, 0, pool.size());
            // pixel() puts red in the top byte and alpha in the lowest, so opaque black reads
            // 0x000000ff.
            const std::uint32_t expected = set == VertexPool::lightmapCoordOffset ? 0xffffffffu : 0x000000ffu;
            EXPECT_EQ(gl.pixel(32, 32), expected) << "vbo " << vbo << " set " << set;
        }
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        pool.release();
        EXPECT_EQ(pool.buffer(), 0u);
    }
    // The pools are gone by now, so an array left enabled could make a later draw read freed
    // vertices.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDeleteTextures(1, &texture);
}

TEST(FrustumGl, ExtractedPlanesMatchPerspectiveAndLookAt) {
    test::GlTestContext gl(64, 64);
    VELDMOOR_REQUIRE_GL(gl);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 1.0, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(5, 0, 0, 5, 0, -1, 0, 1, 0);  // at x = 5 looking down -z
    Frustum f;
    f.extractFromGl();
    const float h = std::sqrt(0.5f);
    const Plane expected[6] = {
        {-h, 0, -h, 5 * h},  // right: x - 5 < -z
        {h, 0, -h, -5 * h},  // left
        {0, h, -h, 0},       // bottom
        {0, -h, -h, 0},      // top
        {0, 0, 1, 100},      // far: z > -100
        {0, 0, -1, -1},      // near: z < -1
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(f.planes[i].a, expected[i].a, 1e-4f) << i;
        EXPECT_NEAR(f.planes[i].b, expected[i].b, 1e-4f) << i;
        EXPECT_NEAR(f.planes[i].c, expected[i].c, 1e-4f) << i;
        // The far plane rests on the small difference between 101/99 and 1 in the projection
        // matrix, so float rounding shows most in its offset of 100.
        EXPECT_NEAR(f.planes[i].d, expected[i].d, 2e-2f) << i;
    }
    // This centre is 10 * h, about 7.07, inside the left and right planes; the next is 15 * h,
    // about 10.6, outside the left one, far more than its radius of 1.
    EXPECT_TRUE(f.sphereVisible(5, 0, -10, 1));
    EXPECT_FALSE(f.sphereVisible(-20, 0, -10, 1));
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace
}  // namespace veldmoor
