// Animated model encoding, field by field in file order.
#include "tools/content/props/animated_model_writer.h"

#include "tools/content/byte_writer.h"

namespace veldmoor::content::props {

namespace {

// Writes skinned meshes and bone animations as flat byte streams and supplies the arithmetic for
// bone frames. A frame holds the images of the three axes plus a translation; rotateBy sums the
// axes weighted by the vector, and apply then adds the translation. The encoders write records as
// given, so list lengths and bone order are the caller's responsibility.
Float3 rotateBy(const BoneFrame& f, Float3 v) { return f.x * v.x + f.y * v.y + f.z * v.z; }

void writeFrame(ByteWriter& out, const BoneFrame& f) {
    out.vec3(f.x);
    out.vec3(f.y);
    out.vec3(f.z);
    out.vec3(f.translation);
}

void writeTriples(ByteWriter& out, const std::vector<std::array<int, 3>>& triples) {
    for (const auto& t : triples) out.indexTriple(t[0], t[1], t[2]);
}

}  // namespace

// The child acts first, then the parent. With unrotated axes, a parent at height 10 and a child at
// 5 give 15.
BoneFrame compose(const BoneFrame& parent, const BoneFrame& child) {
    return {rotateBy(parent, child.x), rotateBy(parent, child.y), rotateBy(parent, child.z), apply(parent, child.translation)};
}

Float3 apply(const BoneFrame& frame, Float3 p) { return rotateBy(frame, p) + frame.translation; }

std::vector<std::uint8_t> encodeAnimatedMesh(const AnimatedMeshRecord& mesh) {
    ByteWriter out;
    const auto faceCount = static_cast<std::int32_t>(mesh.faces.size());
    out.string(mesh.texture);
    out.int32(static_cast<std::int32_t>(mesh.positions.size()));
    out.int32(faceCount);
    out.int32(static_cast<std::int32_t>(mesh.uvs.size()));
    // The face count serves again as the number of uv faces, so uvFaces must be as long as faces.
    // Weights, bone indices and normals get no count at all.
    out.int32(faceCount);
    out.vec3({0, 0, 0});  // pivot
    for (const Float3& p : mesh.positions) out.vec3(p);
    for (const Float3& w : mesh.weights) out.vec3(w);
    writeTriples(out, mesh.boneIndices);
    writeTriples(out, mesh.faces);
    for (const Float3& uv : mesh.uvs) out.vec3(uv);
    writeTriples(out, mesh.uvFaces);
    for (const Float3& n : mesh.normals) out.vec3(n);
    out.int32(static_cast<std::int32_t>(mesh.bones.size()));
    for (const BoneRecord& bone : mesh.bones) {
        writeFrame(out, bone.local);
        out.string(bone.name);
        out.string(bone.parentName);
    }
    return out.take();
}

std::vector<std::uint8_t> encodeAnimation(std::int32_t boneCount, std::int32_t frameCount,
                                          const std::vector<AnimationTrackRecord>& tracks) {
    ByteWriter out;
    out.int32(boneCount);
    out.int32(frameCount);
    out.int32(static_cast<std::int32_t>(tracks.size()));
    for (const AnimationTrackRecord& track : tracks) {
        out.int32(track.bone);
        // Every track needs at least frameCount frames; further ones are not written.
        for (std::int32_t f = 0; f < frameCount; ++f) writeFrame(out, track.frames[static_cast<std::size_t>(f)]);
    }
    return out.take();
}

}  // namespace veldmoor::content::props
