// Static models (".BSM"): a small hierarchy of textured triangle meshes with one
// material each, plus emitter marker points. The reader is pure (bytes in, model out,
// texture references as archive paths); load() adds the archive and texture lookups.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/pak_archive.h"
#include "assets/texture_manager.h"
#include "models/marker_node.h"
#include "models/maths.h"
#include "models/read_report.h"

namespace veldmoor {

// Where model files come from: the archive's openFile, or a stand-in in tests.
using ModelFileSource = std::function<PakFile(std::string_view path)>;
// Turns a texture's archive path ("Textures/" + file name) into its texture name.
using TextureSource = std::function<TextureId(const std::string& path)>;

// The texture source that loads paths from the archive through the texture manager
// (resource number -1); the manager must outlive the source.
inline TextureSource archiveTextures(TextureManager& textures) {
    return [&textures](const std::string& path) { return textures.getTexture(path, -1); };
}

struct MeshMaterial {
    TextureId baseTexture = 0;
    std::uint8_t hasReflection = 0;
    TextureId reflectionTexture = 0;  // 0 when absent
    std::uint8_t hasIllumination = 0;
    TextureId illuminationTexture = 0;  // 0 when absent
};

// One triangle corner as the loader builds it: position relative to the mesh pivot.
struct ModelCorner {
    Vec3 position;
    Vec3 normal;
    float u = 0.0f;
    float v = 0.0f;
};

struct ModelMesh {
    std::vector<ModelCorner> corners;  // 3 per face, face order; freed by unload
    std::vector<Vec3> positions;       // the stored positions, model space
    Vec3 pivot;
    MeshMaterial material;
    // Texture archive paths as read ("Textures/" + file name); empty when absent.
    std::string baseTexturePath;
    std::string reflectionTexturePath;
    std::string illuminationTexturePath;
    std::string name;
    std::string parentName;
    std::uint8_t hasParent = 0;  // 0 exactly when parentName is "Scene Root"
    std::int32_t faceCount = 0;
    std::int32_t vertexCount = 0;
    std::int32_t uvCount = 0;
    // The mesh's range in the vertex pool (set by the model manager):
    // endVertex = firstVertex + 3 * faceCount; indices = firstVertex .. endVertex - 1.
    std::int32_t firstVertex = 0;
    std::int32_t endVertex = 0;
    std::vector<std::uint32_t> indices;
    std::int32_t indexCount = 0;
};

struct StaticModel {
    std::string name;  // the name it was requested by, kept even when loading failed
    std::vector<ModelMesh> meshes;
    std::vector<MarkerNode> markers;
    Vec3 size;  // twice the bounding box extent per axis; -3999996 each when empty
    std::int32_t meshCount = 0;

    // Sets name, reads "Models/" + name + ".BSM" from files and resolves the texture
    // paths of each mesh through textures (base, reflection, illumination, mesh by
    // mesh). A missing file gives an empty model silently; a corrupt one an empty model
    // and one warning line.
    void load(std::string_view modelName, const ModelFileSource& files, const TextureSource& textures);
    // Frees every mesh's corners and indices and sets meshCount to 0.
    void unload();
};

// The model in bytes (a null data pointer: the file is missing). Returns the complete
// model, or the empty model when the file is missing, truncated or inconsistent (a
// face or uv index beyond its array, a uv face count different from the face count),
// with one warning line for a rejected file. Textures are left unresolved (ids 0).
StaticModel readStaticModel(std::string_view modelName, std::span<const std::uint8_t> bytes,
                            ReadReport* report = nullptr);

// The archive path of a model: "Models/" + name + ".BSM".
std::string staticModelPath(std::string_view modelName);

// The name that marks a mesh as having no parent.
inline constexpr std::string_view sceneRootName = "Scene Root";

}  // namespace veldmoor
