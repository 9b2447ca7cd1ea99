// The whole scene path on real parts: an archive built in the test, the texture and
// model managers, loadScene, then frames of renderScene with pixels read back.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/pak_archive.h"
#include "assets/texture_manager.h"
#include "models/model_manager.h"
#include "platform/fake/fake_platform.h"
#include "scene/render_scene.h"
#include "scene/scene_graph.h"
#include "scene/scene_loader.h"
#include "tests/support/bsm_fixture.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scene_bytes.h"
#include "tools/assets/rar_writer.h"

namespace veldmoor {
namespace {

// An uncompressed 32-bit Targa of one pixel (header fields as the format lists them).
std::vector<std::uint8_t> onePixelTarga(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> tga(18, 0);
    tga[2] = 2;    // uncompressed true colour
    tga[12] = 1;   // width
    tga[14] = 1;   // height
    tga[16] = 32;  // bits per pixel
    tga[17] = 8;   // alpha bits
    tga.insert(tga.end(), {b, g, r, 255});
    return tga;
}

// A hall the camera stands in, looking at its (two-sided) red wall; a desk model in
// front of the wall, lit by one light that names it.
test::SceneSpec hallWithDesk() {
    test::SceneSpec spec;
    test::MeshSpec hall = test::boxMesh("hall", "Scene Root", {-100, -100, -100}, {100, 100, 100}, "tex_wall.tga");
    hall.materials[0].twoSided = true;
    spec.meshes.push_back(hall);
    // Turned half way round Y: the camera looks along +z.
    spec.cameras.push_back(test::CameraSpec{{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}}, {}});
    spec.nodes.push_back(test::NodeSpec{"instance desk 01", "hall", 3, 0, {{0, 0, 50}}, {}});
    // Its files are missing: an empty model that draws nothing but still takes its turn.
    spec.nodes.push_back(test::NodeSpec{"animmodel livingplant 01", "hall", 4, 0, {{0, 0, 60}}, {}});
    spec.lights.push_back(test::LightSpec{{0, 0, 90}, {1, 1, 1}, 1, 1, 1, 0, {"instance desk 01"}});
    return spec;
}

struct Runtime {
    test::GlTestContext gl{64, 64};
    FakePlatform platform;
    std::vector<std::uint8_t> media;
    PakArchive archive;
    VertexPool pool;
    RandomGenerator random{5};
    std::unique_ptr<TextureManager> textures;
    std::unique_ptr<ModelManager> models;
    SceneFile scene;

    explicit Runtime(std::vector<RarSource> files) {
        media = writeRarArchive(files);
        archive.bind(media, {});
        textures = std::make_unique<TextureManager>(archive, platform, [](int) { FAIL() << "early exit"; });
        models = std::make_unique<ModelManager>(
            archive, [this](const std::string& path) { return textures->getTexture(path, -1); }, pool, platform);
    }
    bool load() {
        SceneLoadContext context{platform, archive, *textures, *models, pool, random, ScreenMode{800, 600, 32},
                                 GLEW_ARB_vertex_buffer_object != 0, false};
        return loadScene(scene, "ignored", context);
    }
};

std::vector<RarSource> mediaFiles(const test::SceneSpec& spec) {
    test::BsmMesh hull = test::triangleMesh("Hull", "Scene Root", {-10, -10, 0, 10, -10, 0, 0, 10, 0});
    return {
        {"Models/test.bss", test::sceneBytes(spec)},
        {"Models/desk.BSM", test::writeBsm({hull}, {})},
        {"Textures/tex_default.tga", onePixelTarga(255, 255, 255)},
        {"Textures/tex_wall.tga", onePixelTarga(255, 0, 0)},
        {"Textures/tex_wood.tga", onePixelTarga(0, 255, 0)},
    };
}

TEST(SceneLoad, LoadsFromTheArchiveAndDrawsRoomAndInstance) {
    Runtime runtime(mediaFiles(hallWithDesk()));
    VELDMOOR_REQUIRE_GL(runtime.gl);
    ASSERT_TRUE(runtime.load());
    EXPECT_TRUE(runtime.platform.messages.empty());
    EXPECT_EQ(runtime.platform.cursor.x, 400);
    EXPECT_EQ(runtime.platform.cursor.y, 300);
    ASSERT_EQ(runtime.scene.objects.size(), 3u);
    ASSERT_TRUE(runtime.scene.objects[1]->modelInstance);
    ASSERT_TRUE(runtime.scene.objects[2]->animatedModel);
    EXPECT_EQ(runtime.scene.objects[1]->lights.size(), 1u);
    EXPECT_EQ(runtime.scene.useVertexBuffers, GLEW_ARB_vertex_buffer_object != 0);

    SceneFrameContext context{runtime.pool, runtime.random, runtime.platform, {}};
    FrameState frame;
    glViewport(0, 0, 64, 64);
    glEnable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (int i = 0; i < 2; ++i) {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        beginFrame(runtime.scene);
        renderScene(runtime.scene, frame, context);
    }
    EXPECT_EQ(runtime.scene.visibleObjects.size(), 3u);
    EXPECT_EQ(runtime.scene.counters.objectsDrawn, 3);
    GLint boundBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &boundBuffer);
    EXPECT_EQ(boundBuffer, 0);
    const std::uint32_t wall = runtime.gl.pixel(3, 3);
    EXPECT_EQ(wall >> 8, 0xff0000u) << std::hex << wall;
    const std::uint32_t desk = runtime.gl.pixel(32, 32);
    EXPECT_LT(desk >> 24, 60u) << std::hex << desk;
    EXPECT_GT((desk >> 16) & 0xff, 150u) << std::hex << desk;
}

TEST(SceneLoad, AMissingDamagedOrUnflyableSceneSaysSoAndFails) {
    test::SceneSpec noCamera = hallWithDesk();
    noCamera.cameras.clear();
    test::SceneSpec noRoom = hallWithDesk();
    noRoom.meshes[0].parentName = "attic";
    auto damaged = mediaFiles(hallWithDesk());
    damaged[0].bytes.resize(damaged[0].bytes.size() - 3);
    auto missing = mediaFiles(hallWithDesk());
    missing.erase(missing.begin());
    const std::pair<std::vector<RarSource>, std::string> cases[] = {
        {mediaFiles(noCamera), "The scene has no camera path to fly."},
        {mediaFiles(noRoom), "The scene has no room to show."},
        {damaged, "The scene file is damaged and cannot be shown."},
        {missing, "The scene has no camera path to fly."},
    };
    for (const auto& [files, text] : cases) {
        Runtime runtime(files);
        VELDMOOR_REQUIRE_GL(runtime.gl);
        EXPECT_FALSE(runtime.load()) << text;
        ASSERT_EQ(runtime.platform.messages.size(), 1u) << text;
        EXPECT_EQ(runtime.platform.messages[0].text, text);
        EXPECT_EQ(runtime.platform.messages[0].caption, "Error");
    }
}

// What the start-up reads on a worker before any GL exists: the scene file and each
// animated model its nodes name, once per name (missing files read as empty models),
// but nothing of a scene that does not read.
TEST(SceneLoad, ReadsTheSceneFileAndEachAnimatedModelOnceWithoutGl) {
    test::SceneSpec spec = hallWithDesk();
    spec.nodes.push_back(test::NodeSpec{"animmodel livingplant 02", "hall", 4, 0, {{0, 0, 70}}, {}});
    spec.nodes.push_back(test::NodeSpec{"animmodel fern 01", "hall", 4, 0, {{0, 0, 80}}, {}});
    std::vector<std::uint8_t> media = writeRarArchive(mediaFiles(spec));
    PakArchive archive;
    archive.bind(media, {});
    const SceneFiles files = readSceneFiles(archive);
    ASSERT_TRUE(files.scene.ok);
    EXPECT_EQ(files.scene.records.nodes.size(), 4u);
    std::vector<std::string> names;
    for (const auto& [name, read] : files.animatedModels) {
        names.push_back(name);
        EXPECT_EQ(read.mesh.faceCount, 0) << name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"fern", "livingplant"}));

    std::vector<RarSource> damaged = mediaFiles(spec);
    damaged[0].bytes.resize(damaged[0].bytes.size() / 2);
    std::vector<std::uint8_t> cut = writeRarArchive(damaged);
    archive.bind(cut, {});
    const SceneFiles none = readSceneFiles(archive);
    EXPECT_FALSE(none.scene.ok);
    EXPECT_TRUE(none.animatedModels.empty());
}

}  // namespace
}  // namespace veldmoor
