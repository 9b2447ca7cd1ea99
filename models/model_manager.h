// Owns every loaded static model (at most 40, each loaded once by its exact name) and
// turns model names into instances. Loading appends each mesh's corners to the shared
// vertex pool; textures are requested through the texture source.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "assets/pak_archive.h"
#include "models/model_instance.h"
#include "models/static_model.h"
#include "models/vertex_pool.h"

namespace veldmoor {

class Platform;

class ModelManager {
public:
    static constexpr std::int32_t maxModels = 40;

    // Reads model files through files and textures through textures, appends geometry to
    // pool and shows messages through platform; all must outlive the manager.
    ModelManager(ModelFileSource files, TextureSource textures, VertexPool& pool, Platform& platform)
        : files_(std::move(files)), textures_(std::move(textures)), pool_(pool), platform_(platform) {}
    // Reads model files through archive.openFile.
    ModelManager(const PakArchive& archive, TextureSource textures, VertexPool& pool, Platform& platform)
        : ModelManager([&archive](std::string_view path) { return archive.openFile(path); }, std::move(textures),
                       pool, platform) {}
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

    // Fills the empty instance from the model named exactly modelName, loading it into
    // the next slot first if needed. When it cannot be had (all 40 slots taken) shows
    // "Not found " + name (caption "Error"), leaves the instance empty and returns false.
    bool instantiate(ModelInstance& instance, const std::string& modelName);
    // Unloads every used slot in order, then modelCount = 0 (after the textures are gone).
    void unloadAll();

    std::array<StaticModel, maxModels> models;
    std::int32_t modelCount = 0;

private:
    // The used slot holding modelName exactly, or nullptr.
    const StaticModel* find(std::string_view modelName) const;
    // Loads modelName into slot modelCount and registers its meshes in the pool; false
    // when every slot is taken.
    bool loadIntoSlot(const std::string& modelName);

    ModelFileSource files_;
    TextureSource textures_;
    VertexPool& pool_;
    Platform& platform_;
};

}  // namespace veldmoor
