/*
 * Builds a RAR archive in memory holding one triangle model and its texture, then follows that
 * model from lookup to pixels. ModelManager fetches the mesh from the archive and resolves the
 * mesh's texture through TextureManager, which reads the same archive. The pixel drawn at the end
 * shows that both managers met on one GL texture.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "assets/texture_manager.h"
#include "models/model_manager.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/bsm_fixture.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/picture_files.h"
#include "tools/assets/rar_writer.h"

namespace veldmoor {
namespace {

TEST(ModelArchiveGl, ModelsComeFromTheArchiveWithTheirTextures) {
    test::GlTestContext gl(64, 64);
    VELDMOOR_REQUIRE_GL(gl);
    test::BsmMesh hull = test::triangleMesh("Hull", "Scene Root", {0, 0, 0, 64, 0, 0, 0, 64, 0});
    // Only the file name of this path counts: the test expects it to be looked up as
    // Textures/tex_chair.tga, the archive entry below.
    hull.baseTexture = "C:\\art\\wood\\tex_chair.tga";
    const std::vector<RarSource> entries = {
        {"models/Chair .bsm", test::writeBsm({hull}, {})},
        {"Textures/tex_chair.tga", test::solidTarga(4, 4, 3, 200, 10, 20)},
    };
    const auto image = writeRarArchive(entries);
    PakArchive archive;
    archive.bind(image, {});
    FakePlatform platform;
    TextureManager textures(archive, platform, [](int) { FAIL() << "early exit"; });
    VertexPool pool;
    ModelManager models(archive, archiveTextures(textures), pool, platform);

    ModelInstance instance;
    ASSERT_TRUE(models.instantiate(instance, "chair "));  // the archive ignores case
    ASSERT_EQ(instance.nodeCount, 1);
    EXPECT_EQ(textures.textures().count("Textures/tex_chair.tga"), 1u);
    EXPECT_EQ(instance.nodes[0].material.baseTexture, textures.textures().at("Textures/tex_chair.tga"));
    EXPECT_NE(instance.nodes[0].material.baseTexture, 0u);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 64, 0, 64, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    // GL_REPLACE puts the texel out unchanged, so the pixel read below is the Targa's 200, 10, 20
    // in hex, c8 0a 14, with alpha ff.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    pool.bindArrays(false);
    instance.updateInstance(Frustum{}, nullptr);
    instance.drawInstance();
    EXPECT_EQ(gl.pixel(10, 10), 0xc80a14ffu);
    EXPECT_TRUE(platform.messages.empty());

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    textures.deleteAll();
    models.unloadAll();
}

}  // namespace
}  // namespace veldmoor
