// Static model files for tests, written field by field in the order of the format's
// mesh and marker tables.
#pragma once

#include <string>
#include <vector>

#include "tests/support/byte_fixture.h"

namespace veldmoor::test {

struct BsmMesh {
    std::string baseTexture = "C:\\art\\tex_wood.tga";
    std::string reflectionTexture;    // empty: hasReflection 0
    std::string illuminationTexture;  // empty: hasIllumination 0
    std::string name;
    std::string parentName = "Scene Root";
    std::vector<float> pivot = {0, 0, 0};
    std::vector<float> positions;  // 3 per vertex
    std::vector<float> faces;      // 3 per face (vertex indices as floats)
    std::vector<float> uvs;        // 3 per uv (u, v, w)
    std::vector<float> uvFaces;    // 3 per face
    std::vector<float> normals;    // 9 per face
    int uvFaceCount = -1;          // -1: the number of uv faces stored
};

struct BsmMarker {
    std::vector<float> position = {0, 0, 0};
    std::string name;
    std::string parentName = "Hull";
    std::vector<float> rotation = {0, 0, 0, 1};
    int type = 2;
};

inline ByteFixture& floatList(ByteFixture& out, const std::vector<float>& values) {
    for (float v : values) out.f32(v);
    return out;
}

inline std::vector<std::uint8_t> writeBsm(const std::vector<BsmMesh>& meshes, const std::vector<BsmMarker>& markers) {
    ByteFixture out;
    out.i32(static_cast<int>(meshes.size()));
    for (const BsmMesh& m : meshes) {
        out.str(m.baseTexture);
        out.u8(m.reflectionTexture.empty() ? 0 : 1);
        if (!m.reflectionTexture.empty()) out.str(m.reflectionTexture);
        out.u8(m.illuminationTexture.empty() ? 0 : 1);
        if (!m.illuminationTexture.empty()) out.str(m.illuminationTexture);
        out.str(m.name).str(m.parentName);
        out.i32(static_cast<int>(m.positions.size() / 3));
        out.i32(static_cast<int>(m.faces.size() / 3));
        out.i32(static_cast<int>(m.uvs.size() / 3));
        out.i32(m.uvFaceCount >= 0 ? m.uvFaceCount : static_cast<int>(m.uvFaces.size() / 3));
        floatList(out, m.pivot);
        floatList(out, m.positions);
        floatList(out, m.faces);
        floatList(out, m.uvs);
        floatList(out, m.uvFaces);
        floatList(out, m.normals);
    }
    out.i32(static_cast<int>(markers.size()));
    for (const BsmMarker& k : markers) {
        floatList(out, k.position);
        out.str(k.name).str(k.parentName);
        floatList(out, k.rotation);
        out.i32(k.type);
    }
    return out.bytes;
}

// A one-face mesh: the triangle (a, b, c) given as 9 floats, normals all (0, 0, 1).
inline BsmMesh triangleMesh(const std::string& name, const std::string& parent, std::vector<float> corners,
                            std::vector<float> pivot = {0, 0, 0}) {
    BsmMesh m;
    m.name = name;
    m.parentName = parent;
    m.pivot = std::move(pivot);
    m.positions = std::move(corners);
    m.faces = {0, 1, 2};
    m.uvs = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    m.uvFaces = {0, 1, 2};
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    return m;
}

}  // namespace veldmoor::test
