// The generated interior through the saver's own loader and render passes: it loads
// without a message, and every camera path shows a filled picture (no black frame,
// no view into the void) at its start, middle and end.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/pak_archive.h"
#include "assets/texture_manager.h"
#include "models/model_manager.h"
#include "platform/fake/fake_platform.h"
#include "resources/embedded_resources.h"
#include "scene/render_scene.h"
#include "scene/scene_graph.h"
#include "scene/scene_loader.h"
#include "tests/support/gl_test_context.h"

namespace veldmoor {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

std::span<const std::uint8_t> embeddedMedia() {
    for (const EmbeddedResource& r : embeddedResources())
        if (std::string(r.type) == "MediaData" && r.number == 148) return {r.data, r.size};
    return {};
}

TEST(GeneratedSceneGl, LoadsSilentlyAndEveryPathShowsAFilledPicture) {
    test::GlTestContext gl{kWidth, kHeight};
    VELDMOOR_REQUIRE_GL(gl);
    FakePlatform platform;
    PakArchive archive;
    archive.bind(embeddedMedia(), {});
    VertexPool pool;
    RandomGenerator random{7};
    TextureManager textures(archive, platform, [](int) { FAIL() << "a texture could not be decoded"; });
    ModelManager models(archive, [&](const std::string& path) { return textures.getTexture(path, -1); }, pool, platform);
    SceneFile scene;
    SceneLoadContext context{platform, archive, textures, models, pool, random, ScreenMode{800, 600, 32},
                             GLEW_ARB_vertex_buffer_object != 0, GLEW_ARB_occlusion_query != 0};
    ASSERT_TRUE(loadScene(scene, "Models/test.bss", context));
    for (const auto& m : platform.messages) ADD_FAILURE() << m.caption << ": " << m.text;
    ASSERT_GE(scene.cameras.size(), 10u);

    SceneFrameContext frameContext{pool, random, platform, {}};
    FrameState frame;
    frame.delta = 0.0f;  // the camera holds the key it is put on
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (std::size_t c = 0; c < scene.cameras.size(); ++c) {
        const int last = static_cast<int>(scene.cameras[c].keyPositions.size()) - 3;
        for (int key : {0, last / 2, last}) {
            scene.currentCamera = static_cast<std::int32_t>(c);
            // a few frames, so visibility by occlusion queries has its previous results
            for (int i = 0; i < 3; ++i) {
                scene.cameras[c].currentKey = key;
                scene.cameraKeyT = 0;
                glClearColor(1, 0, 1, 1);  // a colour no lit surface shows
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                beginFrame(scene);
                renderScene(scene, frame, frameContext);
            }
            const std::vector<std::uint8_t> pixels = gl.readPixels();
            // the void shows the clear colour; a shadowed corner may be nearly black, but
            // not a fifth of the view
            int voids = 0, black = 0;
            for (std::size_t p = 0; p + 3 < pixels.size(); p += 4) {
                if (pixels[p] == 255 && pixels[p + 1] == 0 && pixels[p + 2] == 255) ++voids;
                if (pixels[p] + pixels[p + 1] + pixels[p + 2] < 24) ++black;
            }
            EXPECT_LT(voids, kWidth * kHeight / 50) << "camera " << c << " key " << key;
            EXPECT_LT(black, kWidth * kHeight / 5) << "camera " << c << " key " << key;
        }
    }
}

}  // namespace
}  // namespace veldmoor
