#include "tests/support/fake_media.h"

#include "tests/support/picture_files.h"
#include "tests/support/scene_bytes.h"
#include "tools/assets/rar_writer.h"

namespace veldmoor::test {

void addLoadingPictures(FakePlatform& platform) {
    platform.resources[{"CustomData", 156}] = makeJpeg(16, 16, Bytes(16 * 16 * 3, 90));
    platform.resources[{"CustomData", 158}] = solidTarga(256, 128, 4, 200, 190, 160, 255);
    // Alpha 0 makes each corner picture a single fully transparent pixel.
    for (int n : {159, 160, 161}) platform.resources[{"CustomData", n}] = solidTarga(1, 1, 4, 255, 255, 255, 0);
}

std::vector<std::uint8_t> defaultTextureArchive() {
    // One room and a camera path of three keys inside it: the smallest scene that flies.
    test::SceneSpec scene;
    scene.meshes.push_back(test::boxMesh("room", "Scene Root", {-500, -500, 0}, {500, 500, 300}));
    // The keys run along y from -100 to 100 at height 150, within the room's 500 either way and
    // 300 of height.
    scene.cameras.push_back(test::CameraSpec{{{0, -100, 150}, {0, 0, 150}, {0, 100, 150}}, {}, {}});
    const std::vector<RarSource> entries = {
        {"Textures/tex_default.tga", solidTarga(64, 64, 3, 128, 128, 128)},
        {"Models/test.bss", test::sceneBytes(scene)},
    };
    return writeRarArchive(entries);
}

}  // namespace veldmoor::test
