// Animated model files for tests, written field by field in the order of the mesh
// file's and the animation file's tables.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tests/support/byte_fixture.h"

namespace veldmoor::test {

struct BsaBone {
    // Three axis vectors, then the translation, relative to the parent.
    std::array<float, 12> matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::string name;
    std::string parentName = "Scene Root";
};

struct BsaMesh {
    std::string texture = "C:\\plants\\tex_leaf.tga";
    std::vector<float> positions;    // 3 per vertex
    std::vector<float> weights;      // 3 per vertex
    std::vector<float> boneIndices;  // 3 per vertex
    std::vector<float> faces;        // 3 per face
    std::vector<float> uvs;          // 3 per uv
    std::vector<float> uvFaces;      // 3 per face
    std::vector<float> normals;      // 9 per face
    std::vector<BsaBone> bones;
};

inline std::vector<std::uint8_t> writeBsaMesh(const BsaMesh& m) {
    ByteFixture out;
    out.str(m.texture);
    const int faceCount = static_cast<int>(m.faces.size() / 3);
    out.i32(static_cast<int>(m.positions.size() / 3)).i32(faceCount).i32(static_cast<int>(m.uvs.size() / 3)).i32(faceCount);
    out.floats({7, 7, 7});  // pivot, ignored
    for (const auto* list : {&m.positions, &m.weights, &m.boneIndices, &m.faces, &m.uvs, &m.uvFaces, &m.normals}) {
        for (float v : *list) out.f32(v);
    }
    out.i32(static_cast<int>(m.bones.size()));
    for (const BsaBone& b : m.bones) {
        for (float v : b.matrix) out.f32(v);
        out.str(b.name).str(b.parentName);
    }
    return out.bytes;
}

struct BsaTrack {
    int bone = 0;
    std::vector<std::array<float, 12>> frames;
};

inline std::vector<std::uint8_t> writeBsaAnimation(int frameCount, const std::vector<BsaTrack>& tracks) {
    ByteFixture out;
    out.i32(40).i32(frameCount).i32(static_cast<int>(tracks.size()));
    for (const BsaTrack& t : tracks) {
        out.i32(t.bone);
        for (const auto& frame : t.frames) {
            for (float v : frame) out.f32(v);
        }
    }
    return out.bytes;
}

}  // namespace veldmoor::test
