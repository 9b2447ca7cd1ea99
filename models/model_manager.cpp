// The model manager: one slot per distinct model name, filled in order and kept until
// shutdown; a model whose file is missing still holds its slot, so it is never re-read.
#include "models/model_manager.h"

#include "platform/platform.h"

namespace veldmoor {

// Scans just the used slots, so names left behind by unloadAll are not matched. The returned
// pointer stays good across later loads, because the slots sit in a fixed array.
const StaticModel* ModelManager::find(std::string_view modelName) const {
    for (std::int32_t i = 0; i < modelCount; ++i) {
        if (models[static_cast<std::size_t>(i)].name == modelName) return &models[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

bool ModelManager::loadIntoSlot(const std::string& modelName) {
    if (modelCount >= maxModels) return false;
    StaticModel& model = models[static_cast<std::size_t>(modelCount)];
    model.load(modelName, files_, textures_);
    for (auto& mesh : model.meshes) {
        const std::int32_t cornerCount = 3 * mesh.faceCount;
        // Corners are stored unshared, three per face. With 2 faces and append returning 300,
        // firstVertex is 300, endVertex 306 and the indices run 300 to 305, counted from the start
        // of the pool.
        mesh.firstVertex = pool_.append(cornerCount);
        for (std::int32_t i = 0; i < cornerCount; ++i) {
            const ModelCorner& corner = mesh.corners[static_cast<std::size_t>(i)];
            Vertex& vertex = pool_.vertices[static_cast<std::size_t>(mesh.firstVertex + i)];
            vertex.position = corner.position;
            vertex.normal = corner.normal;
            vertex.u = corner.u;
            vertex.v = corner.v;
        }
        mesh.endVertex = mesh.firstVertex + cornerCount;
        mesh.indices.resize(static_cast<std::size_t>(cornerCount));
        for (std::int32_t i = 0; i < cornerCount; ++i) {
            mesh.indices[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(mesh.firstVertex + i);
        }
        mesh.indexCount = mesh.endVertex - mesh.firstVertex;
    }
    // Raised last, so find sees the slot once its meshes are registered.
    modelCount += 1;
    return true;
}

bool ModelManager::instantiate(ModelInstance& instance, const std::string& modelName) {
    const StaticModel* model = find(modelName);
    // A missing or corrupt file still leaves a named, empty model in the slot, so the second find
    // succeeds and the message appears just when the slots are full.
    if (model == nullptr && loadIntoSlot(modelName)) model = find(modelName);
    if (model == nullptr) {
        platform_.messageBox("Not found " + modelName, "Error");
        return false;
    }
    buildInstance(instance, *model);
    return true;
}

// Instances point into the models' index lists, so none may be drawn after this.
void ModelManager::unloadAll() {
    for (std::int32_t i = 0; i < modelCount; ++i) models[static_cast<std::size_t>(i)].unload();
    modelCount = 0;
}

}  // namespace veldmoor
