// Animated models: the skinned mesh with its skeleton (".BSA") and the animation of
// per-bone local matrices (NAME + "_anim.BSA").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/content_math.h"

namespace veldmoor::content {

// A bone-local transform: three axis vectors and a translation, relative to the parent.
struct BoneFrame {
    Float3 xAxis{1, 0, 0}, yAxis{0, 1, 0}, zAxis{0, 0, 1};
    Float3 translation;
};

struct BoneRecord {
    BoneFrame local;
    std::string name;
    std::string parentName;  // "Scene Root" for a root
};

struct AnimatedMeshRecord {
    std::string texture;
    std::vector<Float3> positions;                // bind pose, model space
    std::vector<Float3> weights;                  // three per vertex
    std::vector<std::array<int, 3>> boneIndices;  // three per vertex
    std::vector<std::array<int, 3>> faces;
    std::vector<Float3> uvs;
    std::vector<std::array<int, 3>> uvFaces;
    std::vector<Float3> normals;  // three per face
    std::vector<BoneRecord> bones;
};

struct AnimationRecord {
    int frameCount = 0;
    // one track per bone in bone order: frameCount local transforms each
    std::vector<std::vector<BoneFrame>> tracks;
};

std::vector<std::uint8_t> encodeAnimatedMesh(const AnimatedMeshRecord& mesh);
std::vector<std::uint8_t> encodeAnimation(const AnimationRecord& animation);

}  // namespace veldmoor::content
