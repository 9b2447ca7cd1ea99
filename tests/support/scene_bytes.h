// Builds scene files (".bss") byte by byte from the format's record tables, so tests
// feed the reader fixtures that do not come from our own scene code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/byte_fixture.h"

namespace veldmoor::test {

using F3 = std::array<float, 3>;
using F4 = std::array<float, 4>;

// One material record of a mesh. The two optional names go into the file behind a presence byte,
// so an empty name costs a single 0 and no string at all.
struct MaterialSpec {
    std::string textureName;
    bool twoSided = false;
    std::string reflectionName;    // empty: no reflection
    std::string illuminationName;  // empty: no illumination
    // The range counts corners, three to a face, so a material that covers faces 2 and 3 has
    // firstCorner 6 and cornerCount 6. The numbers are written as given and not compared with the
    // faces.
    std::int32_t firstCorner = 0;
    std::int32_t cornerCount = 0;
    std::int32_t materialIndex = 0;
};

// One mesh record. The stored counts are taken from the vector sizes, so they match the data by
// construction; texFaceCount is the one count a test can set by hand.
struct MeshSpec {
    std::string name;
    std::string parentName = "Scene Root";
    std::vector<MaterialSpec> materials;
    std::vector<F3> positions;
    std::vector<F3> faces;  // position indices, stored as floats
    std::vector<F3> texCoords;
    std::vector<F3> lightmapCoords;
    std::vector<F3> texFaces;       // default: faces
    std::vector<F3> lightmapFaces;  // default: texFaces
    std::vector<F3> normals;        // one per corner; default (0, 0, 2)
    std::string lightmapName;       // empty: no lightmap
    // Zero or more replaces the stored count and also sets how many entries are written for
    // texFaces and lightmapFaces alike. It must not exceed the size of either list after defaults
    // are applied.
    std::int32_t texFaceCount = -1;  // -1: the number of texFaces
};

// A box from lo to hi covered by two triangles of its front (z = hi) face, with one
// material entry of the given texture covering all six corners.
inline MeshSpec boxMesh(const std::string& name, const std::string& parent, F3 lo, F3 hi,
                        const std::string& texture = "tex_wall.tga") {
    MeshSpec mesh;
    mesh.name = name;
    mesh.parentName = parent;
    // Positions 0 to 3 go round the front face; 4 and 5 are used by no face and only stretch the
    // mesh's extent back to z = lo. For lo (0, 0, 0) and hi (2, 3, 4) they are (0, 0, 0) and (2,
    // 3, 0).
    mesh.positions = {{lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]},
                      {lo[0], hi[1], hi[2]}, {lo[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}};
    mesh.faces = {{0, 1, 2}, {0, 2, 3}};
    // One entry for each front corner, in the order of positions 0 to 3. texFaces stays empty, so
    // writeMesh reuses the position indices of the faces to select these.
    mesh.texCoords = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.materials = {MaterialSpec{texture, false, "", "", 0, 6, 0}};
    return mesh;
}

// Appends one mesh record to out. The order of the calls is the file layout: names, materials, all
// the counts together, the optional lightmap name, then the arrays in the order of their counts.
inline void writeMesh(ByteFixture& out, const MeshSpec& mesh) {
    out.str(mesh.name).str(mesh.parentName);
    out.i32(static_cast<std::int32_t>(mesh.materials.size()));
    for (const MaterialSpec& m : mesh.materials) {
        out.str(m.textureName).u8(m.twoSided ? 1 : 0);
        out.u8(m.reflectionName.empty() ? 0 : 1);
        if (!m.reflectionName.empty()) out.str(m.reflectionName);
        out.u8(m.illuminationName.empty() ? 0 : 1);
        if (!m.illuminationName.empty()) out.str(m.illuminationName);
        out.i32(m.firstCorner).i32(m.cornerCount).i32(m.materialIndex);
    }
    // The defaults chain: with both lists empty the lightmap uses the position faces, with only
    // texFaces set it uses those. Both names are references into mesh, so nothing is copied.
    const auto& texFaces = mesh.texFaces.empty() ? mesh.faces : mesh.texFaces;
    const auto& lightmapFaces = mesh.lightmapFaces.empty() ? texFaces : mesh.lightmapFaces;
    const std::int32_t texFaceCount =
        mesh.texFaceCount >= 0 ? mesh.texFaceCount : static_cast<std::int32_t>(texFaces.size());
    out.i32(static_cast<std::int32_t>(mesh.positions.size()));
    out.i32(static_cast<std::int32_t>(mesh.faces.size()));
    out.i32(static_cast<std::int32_t>(mesh.texCoords.size()));
    out.i32(static_cast<std::int32_t>(mesh.lightmapCoords.size()));
    // The only count stored for both index lists; there is none for lightmapFaces, which is why
    // the two loops below share this limit.
    out.i32(texFaceCount);
    out.u8(mesh.lightmapName.empty() ? 0 : 1);
    if (!mesh.lightmapName.empty()) out.str(mesh.lightmapName);
    for (const F3& p : mesh.positions) out.floats({p[0], p[1], p[2]});
    for (const F3& f : mesh.faces) out.floats({f[0], f[1], f[2]});
    for (const F3& t : mesh.texCoords) out.floats({t[0], t[1], t[2]});
    for (const F3& t : mesh.lightmapCoords) out.floats({t[0], t[1], t[2]});
    // Entries are read without a bounds check. With two faces and texFaceCount 1, only the first
    // triple of each list is written, while 0 writes neither list.
    for (std::int32_t i = 0; i < texFaceCount; ++i) {
        const F3& f = texFaces[static_cast<std::size_t>(i)];
        out.floats({f[0], f[1], f[2]});
    }
    for (std::int32_t i = 0; i < texFaceCount; ++i) {
        const F3& f = lightmapFaces[static_cast<std::size_t>(i)];
        out.floats({f[0], f[1], f[2]});
    }
    // The number of normals follows from the faces and is not stored. Two faces need six: with
    // four given, the last two become (0, 0, 2), and a seventh would be dropped. The default has
    // length 2, so it is not a unit vector.
    for (std::size_t i = 0; i < 3 * mesh.faces.size(); ++i) {
        if (i < mesh.normals.size()) {
            out.floats({mesh.normals[i][0], mesh.normals[i][1], mesh.normals[i][2]});
        } else {
            out.floats({0, 0, 2});
        }
    }
}

// One portal record. Points and triangles carry a count each; the normal is written as given and
// not worked out from the points.
struct PortalSpec {
    std::string roomName;
    std::string targetName;
    std::vector<F3> points;
    std::vector<F3> triangles;
    F3 normal{1, 0, 0};
};

// One camera path. The number of positions is the only key count, so rotations and fovs may be
// shorter and are then filled up; entries beyond the last position are ignored.
struct CameraSpec {
    std::vector<F3> positions;
    std::vector<F4> rotations;  // default: identity for every key
    std::vector<float> fovs;    // default: 2.0944 (60 degrees) for every key
};

// One node with its keys, counted by positions as for a camera but without fovs. type and keyParam
// are written unchanged and do not affect what else is stored.
struct NodeSpec {
    std::string name;
    std::string parentName;
    std::int32_t type = 0;
    std::int32_t keyParam = 0;
    std::vector<F3> positions;
    std::vector<F4> rotations;  // default: identity for every key
};

struct LightSpec {
    F3 position{0, 0, 0};
    F3 colour{1, 1, 1};
    float reach = 10;
    float reserved = 1;
    float intensity = 1;
    float range = 1000;
    std::vector<std::string> names;
};

// The whole scene, its lists in file order. A default SceneSpec still gives a valid sequence of
// five zero counts, so a test fills in only the lists it needs.
struct SceneSpec {
    std::vector<MeshSpec> meshes;
    std::vector<PortalSpec> portals;
    std::vector<CameraSpec> cameras;
    std::vector<NodeSpec> nodes;
    std::vector<LightSpec> lights;
};

// Writes each list as a count followed by its records, with no separators or offsets. Changing the
// order or width of one value therefore shifts everything a reader sees after it.
inline std::vector<std::uint8_t> sceneBytes(const SceneSpec& scene) {
    ByteFixture out;
    out.i32(static_cast<std::int32_t>(scene.meshes.size()));
    for (const MeshSpec& mesh : scene.meshes) writeMesh(out, mesh);
    out.i32(static_cast<std::int32_t>(scene.portals.size()));
    for (const PortalSpec& p : scene.portals) {
        out.str(p.roomName).str(p.targetName);
        out.i32(static_cast<std::int32_t>(p.points.size()));
        for (const F3& q : p.points) out.floats({q[0], q[1], q[2]});
        out.i32(static_cast<std::int32_t>(p.triangles.size()));
        for (const F3& t : p.triangles) out.floats({t[0], t[1], t[2]});
        out.floats({p.normal[0], p.normal[1], p.normal[2]});
    }
    out.i32(static_cast<std::int32_t>(scene.cameras.size()));
    for (const CameraSpec& c : scene.cameras) {
        out.i32(static_cast<std::int32_t>(c.positions.size()));
        for (const F3& q : c.positions) out.floats({q[0], q[1], q[2]});
        // Keys are stored as separate arrays, all positions and then all rotations, not key by
        // key. With three positions and one rotation, keys 1 and 2 get the identity (0, 0, 0, 1).
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            const F4 r = i < c.rotations.size() ? c.rotations[i] : F4{0, 0, 0, 1};
            out.floats({r[0], r[1], r[2], r[3]});
        }
        for (std::size_t i = 0; i < c.positions.size(); ++i) out.f32(i < c.fovs.size() ? c.fovs[i] : 2.0944f);
    }
    out.i32(static_cast<std::int32_t>(scene.nodes.size()));
    for (const NodeSpec& n : scene.nodes) {
        out.str(n.name).str(n.parentName).i32(n.type).i32(n.keyParam);
        out.i32(static_cast<std::int32_t>(n.positions.size()));
        for (const F3& q : n.positions) out.floats({q[0], q[1], q[2]});
        // Bounded by positions, not rotations, because the count written above has to hold for
        // both arrays.
        for (std::size_t i = 0; i < n.positions.size(); ++i) {
            const F4 r = i < n.rotations.size() ? n.rotations[i] : F4{0, 0, 0, 1};
            out.floats({r[0], r[1], r[2], r[3]});
        }
    }
    out.i32(static_cast<std::int32_t>(scene.lights.size()));
    for (const LightSpec& l : scene.lights) {
        out.floats({l.position[0], l.position[1], l.position[2]});
        out.floats({l.colour[0], l.colour[1], l.colour[2]});
        out.f32(l.reach).f32(l.reserved).f32(l.intensity).f32(l.range);
        out.i32(static_cast<std::int32_t>(l.names.size()));
        for (const std::string& name : l.names) out.str(name);
    }
    return out.bytes;
}

}  // namespace veldmoor::test
