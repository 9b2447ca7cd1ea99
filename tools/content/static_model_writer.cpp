// Writes ".BSM" static model files.
#include "tools/content/static_model_writer.h"

#include "tools/content/byte_writer.h"

namespace veldmoor::content {

// Meshes and then markers are written in call order, which is the file's layout. Unlike a scene
// mesh, a model mesh has a single set of textures, written before its names, and no material table
// or lightmap. An absent reflection or illumination texture leaves just a zero byte.
std::vector<std::uint8_t> encodeStaticModel(const StaticModelRecord& model) {
    ByteWriter out;
    out.int32(static_cast<std::int32_t>(model.meshes.size()));
    for (const ModelMeshRecord& mesh : model.meshes) {
        out.string(mesh.baseTexture);
        out.byte(mesh.reflectionTexture ? 1 : 0);
        if (mesh.reflectionTexture) out.string(*mesh.reflectionTexture);
        out.byte(mesh.illuminationTexture ? 1 : 0);
        if (mesh.illuminationTexture) out.string(*mesh.illuminationTexture);
        out.string(mesh.name);
        out.string(mesh.parentName);
        out.int32(static_cast<std::int32_t>(mesh.positions.size()));
        out.int32(static_cast<std::int32_t>(mesh.faces.size()));
        out.int32(static_cast<std::int32_t>(mesh.uvs.size()));
        out.int32(static_cast<std::int32_t>(mesh.uvFaces.size()));
        // The pivot sits between the counts and the arrays; positions are written as they stand,
        // without subtracting it.
        out.vec3(mesh.pivot);
        for (Float3 p : mesh.positions) out.vec3(p);
        for (const auto& f : mesh.faces) out.indexTriple(f[0], f[1], f[2]);
        for (Float3 t : mesh.uvs) out.vec3(t);
        for (const auto& f : mesh.uvFaces) out.indexTriple(f[0], f[1], f[2]);
        // No count is stored for the normals, so there must be exactly three per face, in the
        // order of the faces' corners.
        for (Float3 n : mesh.normals) out.vec3(n);
    }
    out.int32(static_cast<std::int32_t>(model.markers.size()));
    for (const ModelMarkerRecord& marker : model.markers) {
        out.vec3(marker.position);
        out.string(marker.name);
        out.string(marker.parentName);
        out.quat(marker.rotation);
        out.int32(marker.type);
    }
    return out.take();
}

}  // namespace veldmoor::content
