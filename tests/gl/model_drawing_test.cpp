/*
 * Draws small hand-built models through ModelManager and ModelInstance and checks the pixels, the
 * modelview matrix and the GL state left behind. The fixture feeds the manager from two maps: a
 * test puts a mesh file into one, place() instantiates it by name and binds the shared vertex
 * pool, then updateInstance and drawInstance run in that order. Drawing is expected to hand back
 * the modelview matrix it was given, while it does change enable flags such as culling and
 * lighting.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "models/model_manager.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/bsm_fixture.h"
#include "tests/support/gl_test_context.h"

namespace veldmoor {
namespace {

using test::BsmMesh;

// An axis-aligned square from (x0, y0) to (x1, y1) at depth z as two faces; every
// corner's texture coordinate is (u, 0.5).
BsmMesh square(const std::string& name, const std::string& parent, float x0, float y0, float x1, float y1,
               std::vector<float> pivot = {0, 0, 0}, float u = 0.25f) {
    BsmMesh m;
    m.name = name;
    m.parentName = parent;
    m.pivot = std::move(pivot);
    m.positions = {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
    m.faces = {0, 1, 2, 0, 2, 3};
    m.uvs = {u, 0.5f, 0};
    m.uvFaces = {0, 0, 0, 0, 0, 0};
    // Normals are stored per face corner: 2 faces x 3 corners x 3 components = 18. Setting indexes
    // 2, 5 and so on up to 17 to 1 makes each normal (0, 0, 1), facing the viewer.
    m.normals = std::vector<float>(18, 0.0f);
    for (int i = 2; i < 18; i += 3) m.normals[static_cast<std::size_t>(i)] = 1;
    return m;
}

// Two texels: left (u < 0.5) and right.
GLuint texture2(std::uint32_t left, std::uint32_t right) {
    std::uint8_t texels[8];
    for (int i = 0; i < 4; ++i) {
        // Unpacks the colour from the top byte down: for 0x800000ff, i = 0 shifts by 24 and gives
        // red 0x80, i = 3 shifts by 0 and gives alpha 0xff.
        texels[i] = static_cast<std::uint8_t>(left >> (24 - 8 * i));
        texels[4 + i] = static_cast<std::uint8_t>(right >> (24 - 8 * i));
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter needs mipmaps, and without them the texture would be incomplete
    // and not applied. GL_NEAREST also keeps the two texels from blending.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return name;
}

struct DrawingFixture : testing::Test {
    // Members are built in this order and destroyed in reverse. The context therefore outlives the
    // other members, and manager comes last because it is handed pool and platform and its
    // callbacks read the two maps.
    test::GlTestContext gl{64, 64};
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::map<std::string, TextureId> textures;
    VertexPool pool;
    FakePlatform platform;
    // The lookup is exact, case included, so a test must file its model under the very path the
    // manager asks for, such as Models/box.BSM for "box". A missing path yields an empty PakFile.
    ModelManager manager{[this](std::string_view path) {
                             const auto found = files.find(std::string(path));
                             return found == files.end() ? PakFile{} : test::pakFileOf(found->second);
                         },
                         [this](const std::string& path) { return textures[path]; }, pool, platform};

    // Skipping here keeps the test body from running, but TearDown still runs, hence its own check
    // of gl.ok().
    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << "no GL context available";
        textures["Textures/red.tga"] = texture2(0x800000ff, 0x800000ff);
        textures["Textures/white.tga"] = texture2(0xffffffff, 0xffffffff);
        textures["Textures/tex_reflection.tga"] = texture2(0x00ff00ff, 0x00ff00ff);
        textures["Textures/glow_i.tga"] = texture2(0x000000ff, 0x0000ffff);
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 64, 0, 64, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glClearColor(0, 0, 0, 1);
    }

    void TearDown() override {
        if (!gl.ok()) return;
        // The texture callback uses operator[], which adds an entry of 0 for an unknown path;
        // glDeleteTextures ignores the name 0.
        for (auto& [path, name] : textures) glDeleteTextures(1, &name);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    // The result of instantiate is dropped: for a model without a file the caller gets an instance
    // with no nodes, which EmptyInstanceDrawsNothingAndTouchesNoState relies on.
    ModelInstance place(const std::string& name) {
        ModelInstance instance;
        manager.instantiate(instance, name);
        pool.bindArrays(false);
        return instance;
    }

    void clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
};

std::array<float, 16> modelview() {
    std::array<float, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

TEST_F(DrawingFixture, HierarchyIsDrawnFromTheHullAndCollMeshNever) {
    BsmMesh hull = square("Hull", "Scene Root", 4, 4, 20, 20, {4, 4, 0});
    hull.baseTexture = "red.tga";
    // The model's origin is the Hull's pivot, so everything lands shifted by (-4, -4):
    // Hull covers 0..16, Arm (pivot 30, 10) would cover 26..36 x 2..10 and, turned
    // 90 degrees about z around its pivot, covers 22..30 x 6..16 instead.
    BsmMesh arm = square("Arm", "Hull", 30, 6, 40, 14, {30, 10, 0});
    arm.baseTexture = "white.tga";
    BsmMesh coll = square("CollMesh", "Scene Root", 44, 44, 60, 60);
    coll.baseTexture = "white.tga";
    files["Models/box.BSM"] = test::writeBsm({hull, arm, coll}, {});
    ModelInstance instance = place("box");
    instance.setNodeAngleZ("Arm", 90);
    instance.updateInstance(Frustum{}, nullptr);
    clear();
    instance.drawInstance();
    EXPECT_EQ(gl.pixel(12, 12), 0x800000ffu);  // Hull
    EXPECT_EQ(gl.pixel(18, 2), 0x000000ffu);   // beyond the Hull's shifted square
    EXPECT_EQ(gl.pixel(26, 14), 0xffffffffu);  // Arm, turned
    EXPECT_EQ(gl.pixel(34, 4), 0x000000ffu);   // where Arm was before its turn
    // This point is inside the CollMesh square as written (44..60) and after the shift by -4
    // (40..56), so a drawn CollMesh would show white here either way.
    EXPECT_EQ(gl.pixel(52, 52), 0x000000ffu);  // CollMesh is never drawn
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));    // every mesh re-enables culling
}

TEST_F(DrawingFixture, DrawingTwiceGivesTheSameImageAndModelview) {
    BsmMesh hull = square("Hull", "Scene Root", -10, -10, 10, 10);
    hull.baseTexture = "red.tga";
    BsmMesh arm = square("Arm", "Hull", 10, -3, 25, 3, {10, 0, 0});
    arm.baseTexture = "white.tga";
    BsmMesh hand = square("Hand", "Arm", 25, -2, 30, 2, {25, 0, 0});
    hand.baseTexture = "white.tga";
    hand.illuminationTexture = "glow_i.tga";
    files["Models/arm.BSM"] = test::writeBsm({hull, arm, hand}, {});
    ModelInstance instance = place("arm");
    instance.position = {30, 28, 0};
    instance.rotation = {0, 0, std::sin(0.3f), std::cos(0.3f)};
    instance.setNodeAngleZ("Arm", 33);
    instance.setNodeAngleY("Hand", 20);
    instance.nodes[2].angleX = 15;
    instance.updateInstance(Frustum{}, nullptr);

    // An uneven starting matrix shows up a draw that resets the modelview to identity instead of
    // restoring it.
    glTranslatef(1.5f, -2.25f, 0.5f);
    glRotatef(17, 0.2f, 0.3f, 1);
    const auto before = modelview();
    clear();
    instance.drawInstance();
    const auto once = modelview();
    const auto first = gl.readPixels();
    clear();
    // The depth test is LESS, so the repeated base passes fail against their own depth. The Hand's
    // illumination pass can land again, but at u 0.25 it adds the black texel and changes nothing.
    instance.drawInstance();
    instance.drawInstance();  // twice more in one frame: same depth, same result
    const auto second = gl.readPixels();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(once[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)], 1e-4f) << i;
        EXPECT_NEAR(modelview()[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)], 1e-4f) << i;
    }
    EXPECT_EQ(first, second);
    // Something of each colour was drawn.
    int red = 0, white = 0;
    for (std::size_t p = 0; p < first.size(); p += 4) {
        red += first[p] == 0x80 && first[p + 1] == 0;
        white += first[p] == 0xff && first[p + 1] == 0xff;
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(white, 20);
}

TEST_F(DrawingFixture, AChainDeeperThanTheCallStackIsDrawn) {
    // 200,000 empty meshes, each hanging from the one before, and a square at the end of
    // the chain: every level's transform is applied and undone again.
    constexpr int kDepth = 200'000;
    std::vector<BsmMesh> chain(kDepth);
    for (int k = 0; k < kDepth; ++k) {
        chain[k].name = k == 0 ? "Hull" : "m" + std::to_string(k);
        // Mesh 0 is named Hull, not m0, so mesh 1 needs its own case; from k = 2 on the parent is
        // the previous m, such as m1 for m2.
        chain[k].parentName = k == 0 ? "Scene Root" : k == 1 ? "Hull" : "m" + std::to_string(k - 1);
    }
    chain.back() = square(chain.back().name, chain.back().parentName, 20, 20, 40, 40);
    chain.back().baseTexture = "white.tga";
    files["Models/chain.BSM"] = test::writeBsm(chain, {});
    ModelInstance instance = place("chain");
    ASSERT_EQ(instance.nodeCount, kDepth);
    instance.updateInstance(Frustum{}, nullptr);
    const auto before = modelview();
    clear();
    instance.drawInstance();
    EXPECT_EQ(gl.pixel(30, 30), 0xffffffffu);
    EXPECT_EQ(gl.pixel(10, 10), 0x000000ffu);
    // Compared exactly, unlike the test above: SetUp leaves the identity matrix and no angle is
    // set, so no rounding is expected.
    EXPECT_EQ(modelview(), before);
}

TEST_F(DrawingFixture, ReflectionAndIlluminationAddOnTopOfTheBasePass) {
    BsmMesh both = square("Hull", "Scene Root", 0, 0, 30, 30, {0, 0, 0}, 0.75f);
    both.baseTexture = "red.tga";
    // Both texels of this map are green, so the outcome does not depend on where sphere mapping
    // samples it.
    both.reflectionTexture = "tex_reflection.tga";
    both.illuminationTexture = "glow_i.tga";
    BsmMesh glowOnly = square("Lamp", "Hull", 34, 0, 64, 30, {0, 0, 0}, 0.75f);
    glowOnly.baseTexture = "red.tga";
    glowOnly.illuminationTexture = "glow_i.tga";
    BsmMesh glowLeft = square("Dim", "Hull", 0, 34, 30, 64, {0, 0, 0}, 0.25f);
    glowLeft.baseTexture = "red.tga";
    glowLeft.illuminationTexture = "glow_i.tga";
    files["Models/lamp.BSM"] = test::writeBsm({both, glowOnly, glowLeft}, {});
    ModelInstance instance = place("lamp");
    instance.updateInstance(Frustum{}, nullptr);
    // Off beforehand, so that finding culling enabled at the end proves that drawing turned it on.
    // Lighting is likewise off from SetUp.
    glDisable(GL_CULL_FACE);
    clear();
    instance.drawInstance();
    // Base red, plus the reflection map's green (sphere-mapped), plus the illumination
    // map's blue at the mesh's own texture coordinate (u 0.75: the blue texel). The
    // extra passes test depth for equality, so they only land on the base pass.
    EXPECT_EQ(gl.pixel(15, 15), 0x80ffffffu);
    EXPECT_EQ(gl.pixel(50, 15), 0x8000ffffu);
    EXPECT_EQ(gl.pixel(15, 50), 0x800000ffu);  // u 0.25: the black illumination texel
    // What the passes leave: lighting on, blend off with (SRC_COLOR, 1 - SRC_ALPHA),
    // depth LESS and writable, no texture generation, culling on.
    GLint src = 0, dst = 0, depthFunc = 0;
    GLboolean depthMask = GL_FALSE;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(src, GL_SRC_COLOR);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_EQ(depthMask, GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(DrawingFixture, EmptyInstanceDrawsNothingAndTouchesNoState) {
    ModelInstance missing = place("ghost");
    EXPECT_EQ(missing.nodeCount, 0);
    // Both flags are cleared first so that a draw which set up state before noticing the empty
    // node list would be caught.
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glTranslatef(3, 4, 5);
    const auto before = modelview();
    clear();
    missing.updateInstance(Frustum{}, nullptr);
    missing.drawInstance();
    EXPECT_EQ(modelview(), before);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(gl.pixel(32, 32), 0x000000ffu);
}

}  // namespace
}  // namespace veldmoor
