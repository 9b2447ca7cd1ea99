// Writes ".BSA" meshes with skeletons and "_anim.BSA" animations.
#include "tools/content/animated_model_writer.h"

#include "tools/content/byte_writer.h"

namespace veldmoor::content {

namespace {
// Serialises a skinned mesh with its bones, and the bone tracks of an animation, into byte
// vectors. Both encoders append to a local ByteWriter in file order and give up its buffer at the
// end, sharing one layout of twelve floats per bone frame. Fields carry no tags, so a change of
// order changes the format.
void writeFrame(ByteWriter& out, const BoneFrame& f) {
    out.vec3(f.xAxis);
    out.vec3(f.yAxis);
    out.vec3(f.zAxis);
    out.vec3(f.translation);
}
}  // namespace

std::vector<std::uint8_t> encodeAnimatedMesh(const AnimatedMeshRecord& mesh) {
    ByteWriter out;
    out.string(mesh.texture);
    out.int32(static_cast<std::int32_t>(mesh.positions.size()));
    out.int32(static_cast<std::int32_t>(mesh.faces.size()));  // first face count, not used by readers
    out.int32(static_cast<std::int32_t>(mesh.uvs.size()));
    out.int32(static_cast<std::int32_t>(mesh.faces.size()));
    out.vec3({0, 0, 0});  // pivot
    for (Float3 p : mesh.positions) out.vec3(p);
    // Weights and bone indices have no count of their own: both lists need one entry per position.
    // In the same way uvFaces must match the face count.
    for (Float3 w : mesh.weights) out.vec3(w);
    for (const auto& b : mesh.boneIndices) out.indexTriple(b[0], b[1], b[2]);
    for (const auto& f : mesh.faces) out.indexTriple(f[0], f[1], f[2]);
    for (Float3 t : mesh.uvs) out.vec3(t);
    for (const auto& f : mesh.uvFaces) out.indexTriple(f[0], f[1], f[2]);
    for (Float3 n : mesh.normals) out.vec3(n);
    out.int32(static_cast<std::int32_t>(mesh.bones.size()));
    for (const BoneRecord& bone : mesh.bones) {
        writeFrame(out, bone.local);
        out.string(bone.name);
        out.string(bone.parentName);
    }
    return out.take();
}

std::vector<std::uint8_t> encodeAnimation(const AnimationRecord& animation) {
    ByteWriter out;
    out.int32(static_cast<std::int32_t>(animation.tracks.size()));  // header word: the bone count
    out.int32(animation.frameCount);
    out.int32(static_cast<std::int32_t>(animation.tracks.size()));
    // Each track needs exactly frameCount frames, as its length is not written. Two tracks of 30
    // frames take 2 * (4 + 30 * 48) = 2888 bytes after the 12-byte header.
    for (std::size_t b = 0; b < animation.tracks.size(); ++b) {
        out.int32(static_cast<std::int32_t>(b));
        for (const BoneFrame& f : animation.tracks[b]) writeFrame(out, f);
    }
    return out.take();
}

}  // namespace veldmoor::content
