// Feeds arbitrary bytes to the animated mesh and animation readers (the first byte
// chooses which), then poses and skins what was read for a few frames: nothing may read
// or write outside its arrays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "models/animated_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> bytes{data + 1, size - 1};
    veldmoor::AnimatedModel model;
    if (data[0] & 1) {
        model.setMesh(veldmoor::readAnimatedMesh("fuzz", bytes), 0);
        model.animations.push_back({});
    } else {
        // A fixed two-bone skeleton under an arbitrary animation.
        veldmoor::AnimatedMeshFile mesh;
        mesh.vertexCount = 1;
        mesh.positions = {{0, 0, 0}};
        mesh.weights = {{1, 1, 1}};
        mesh.boneIndices = {{0, 1, 1}};
        mesh.bones.resize(2);
        mesh.bones[0].parentName = "Scene Root";
        mesh.bones[0].name = "a";
        mesh.bones[1].parentName = "a";
        model.setMesh(std::move(mesh), 0);
        model.animations.push_back(veldmoor::readAnimation("fuzz", bytes));
    }
    model.startPlayback();
    for (int i = 0; i < 12; ++i) model.advance(static_cast<float>(i % 4));
    if (model.skinnedPositions.size() != static_cast<std::size_t>(model.vertexCount)) std::abort();
    return 0;
}
