// The animated model files: the skinned mesh with its skeleton (".BSA") and the bone
// animation ("_anim.BSA"). Bone matrices are given as three axes and a translation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/content_math.h"

namespace veldmoor::content::props {

// A bone-local transform: the images of the x, y, z axes, then the translation, all
// relative to the parent bone.
struct BoneFrame {
    Float3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    Float3 translation;
};

// The parent's frame followed by the child's (child in parent space -> model space).
BoneFrame compose(const BoneFrame& parent, const BoneFrame& child);
// The point p of the frame's space in its parent's space.
Float3 apply(const BoneFrame& frame, Float3 p);

struct BoneRecord {
    std::string name;
    std::string parentName;  // "Scene Root" for a root
    BoneFrame local;
};

struct AnimatedMeshRecord {
    std::string texture;
    std::vector<Float3> positions;         // bind pose, model space
    std::vector<Float3> weights;           // three per vertex
    std::vector<std::array<int, 3>> boneIndices;
    std::vector<std::array<int, 3>> faces;
    std::vector<Float3> uvs;               // u, v, w
    std::vector<std::array<int, 3>> uvFaces;
    std::vector<Float3> normals;           // three per face, corner order
    std::vector<BoneRecord> bones;
};

struct AnimationTrackRecord {
    std::int32_t bone = 0;
    std::vector<BoneFrame> frames;  // one per frame
};

// The mesh file's bytes.
std::vector<std::uint8_t> encodeAnimatedMesh(const AnimatedMeshRecord& mesh);
// The animation file's bytes; the header word holds the bone count, every track holds
// frameCount frames.
std::vector<std::uint8_t> encodeAnimation(std::int32_t boneCount, std::int32_t frameCount,
                                          const std::vector<AnimationTrackRecord>& tracks);

}  // namespace veldmoor::content::props
