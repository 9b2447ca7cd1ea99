// Feeds arbitrary bytes to readStaticModel: it must give a model whose meshes hold three
// corners per face (or the empty model), and never read outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "models/static_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t none = 0;
    const auto model = veldmoor::readStaticModel("fuzz", {size ? data : &none, size});
    if (model.meshCount != static_cast<std::int32_t>(model.meshes.size())) std::abort();
    for (const auto& mesh : model.meshes) {
        if (mesh.corners.size() != 3 * static_cast<std::size_t>(mesh.faceCount)) std::abort();
        if (mesh.positions.size() != static_cast<std::size_t>(mesh.vertexCount)) std::abort();
    }
    return 0;
}
