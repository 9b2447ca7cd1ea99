// Feeds arbitrary bytes to the scene reader: a refused file leaves no records behind,
// an accepted one has three corners per triangle and face ranges inside their mesh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "scene/scene_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const veldmoor::SceneReadResult read = veldmoor::readSceneFile({data, size}, "fuzz.bss");
    if (read.consumed > size) std::abort();
    if (!read.ok && !read.records.meshes.empty()) std::abort();
    for (const veldmoor::SceneMeshRecord& mesh : read.records.meshes) {
        if (mesh.corners.size() != 3 * static_cast<std::size_t>(mesh.faceCount)) std::abort();
        for (const veldmoor::SceneMaterialEntry& entry : mesh.materials) {
            if (entry.cornerCount >= 1 && entry.firstCorner + entry.cornerCount > 3 * mesh.faceCount) std::abort();
        }
    }
    return 0;
}
