// Writes the scene file.
#include "tools/content/scene_writer.h"

#include "tools/content/byte_writer.h"

namespace veldmoor::content {

namespace {

// Records are flattened into one byte stream whose layout is simply the order of the calls, so
// moving, adding or dropping a write changes the format for whatever reads it. Lists are preceded
// by their counts, and an optional name by a byte telling whether it follows. Some arrays have no
// count of their own and lean on a sibling's, which the caller must keep equal in length, as
// nothing here checks it. encodeScene writes the meshes through writeMesh and the other lists
// inline.
void writeMesh(ByteWriter& out, const SceneMeshRecord& mesh) {
    out.string(mesh.name);
    out.string(mesh.parentName);
    out.int32(static_cast<std::int32_t>(mesh.materials.size()));
    for (const SceneMaterialRecord& m : mesh.materials) {
        out.string(m.textureName);
        out.byte(m.twoSided ? 1 : 0);
        // The flag is written even when there is no name; without it the next bytes could not be
        // told apart from a string.
        out.byte(m.reflectionName ? 1 : 0);
        if (m.reflectionName) out.string(*m.reflectionName);
        out.byte(m.illuminationName ? 1 : 0);
        if (m.illuminationName) out.string(*m.illuminationName);
        out.int32(m.firstCorner);
        out.int32(m.cornerCount);
        out.int32(m.materialIndex);
    }
    // The five counts stand together ahead of the arrays, in an order that differs from the
    // arrays' own: texFaces is counted last, yet its data comes before the lightmap faces.
    out.int32(static_cast<std::int32_t>(mesh.positions.size()));
    out.int32(static_cast<std::int32_t>(mesh.faces.size()));
    out.int32(static_cast<std::int32_t>(mesh.texCoords.size()));
    out.int32(static_cast<std::int32_t>(mesh.lightmapCoords.size()));
    out.int32(static_cast<std::int32_t>(mesh.texFaces.size()));
    out.byte(mesh.lightmapName ? 1 : 0);
    if (mesh.lightmapName) out.string(*mesh.lightmapName);
    for (Float3 p : mesh.positions) out.vec3(p);
    for (const auto& f : mesh.faces) out.indexTriple(f[0], f[1], f[2]);
    for (Float3 t : mesh.texCoords) out.vec3(t);
    for (Float3 t : mesh.lightmapCoords) out.vec3(t);
    for (const auto& f : mesh.texFaces) out.indexTriple(f[0], f[1], f[2]);
    // Neither these triples nor the normals have a count in the file: there must be as many
    // triples as `faces`, and three normals for each face, so 2 faces need 2 triples and 6
    // normals.
    for (const auto& f : mesh.lightmapFaces) out.indexTriple(f[0], f[1], f[2]);
    for (Float3 n : mesh.normals) out.vec3(n);
}

}  // namespace

std::vector<std::uint8_t> encodeScene(const SceneRecord& scene) {
    ByteWriter out;
    out.int32(static_cast<std::int32_t>(scene.meshes.size()));
    for (const SceneMeshRecord& mesh : scene.meshes) writeMesh(out, mesh);

    out.int32(static_cast<std::int32_t>(scene.portals.size()));
    for (const PortalRecord& p : scene.portals) {
        out.string(p.roomName);
        out.string(p.targetName);
        out.int32(static_cast<std::int32_t>(p.points.size()));
        for (Float3 v : p.points) out.vec3(v);
        out.int32(static_cast<std::int32_t>(p.triangles.size()));
        for (const auto& t : p.triangles) out.indexTriple(t[0], t[1], t[2]);
        out.vec3(p.normal);
    }

    out.int32(static_cast<std::int32_t>(scene.cameras.size()));
    for (const CameraRecord& c : scene.cameras) {
        // One count covers three arrays: with 4 positions, 4 rotations and 4 fields of view must
        // follow, or everything after them is read out of place.
        out.int32(static_cast<std::int32_t>(c.positions.size()));
        for (Float3 v : c.positions) out.vec3(v);
        for (Rotation q : c.rotations) out.quat(q);
        for (float f : c.fieldsOfView) out.float32(f);
    }

    out.int32(static_cast<std::int32_t>(scene.nodes.size()));
    for (const NodeRecord& n : scene.nodes) {
        out.string(n.name);
        out.string(n.parentName);
        out.int32(n.type);
        out.int32(n.keyParam);
        // Also stands for the number of rotations, so a node needs one rotation per position.
        out.int32(static_cast<std::int32_t>(n.positions.size()));
        for (Float3 v : n.positions) out.vec3(v);
        for (Rotation q : n.rotations) out.quat(q);
    }

    out.int32(static_cast<std::int32_t>(scene.lights.size()));
    for (const LightRecord& l : scene.lights) {
        out.vec3(l.position);
        out.vec3(l.colour);
        out.float32(l.reach);
        out.float32(l.reserved);
        out.float32(l.intensity);
        out.float32(l.range);
        out.int32(static_cast<std::int32_t>(l.names.size()));
        for (const std::string& name : l.names) out.string(name);
    }
    return out.take();
}

}  // namespace veldmoor::content
