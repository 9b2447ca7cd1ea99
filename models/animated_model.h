// Skinned animated models (".BSA" mesh and skeleton, "_anim.BSA" animation): a textured
// triangle mesh whose vertices follow up to 40 bones, each vertex blended from three.
// Playback interpolates bone rotations between frames; skinning runs on the CPU every
// frame into the model's own arrays, drawn from client memory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "models/maths.h"
#include "models/read_report.h"
#include "models/static_model.h"

namespace veldmoor {

struct Bone {
    std::string name;
    std::string parentName;
    Vec3 position;      // current world position (translation of worldMatrix)
    Vec3 bindPosition;  // world position in the bind pose
    Quat skinRotation;  // rotation from the bind pose to the current pose
    Quat bindInverseRotation;
    Mat4 localMatrix;  // relative to the parent; translation at m[3], m[7], m[11]
    Mat4 worldMatrix;
    Mat4 inverseBindMatrix;
    std::int32_t childCount = 0;
    std::vector<std::int32_t> children;  // bone indices
};

struct Animation {
    static constexpr std::int32_t maxTracks = 60;    // also: bone numbers stay below this
    static constexpr std::int32_t maxFrames = 500;

    std::int32_t frameCount = 0;
    // Bone-local matrices addressed by (bone number, frame): frames[bone * frameCount +
    // frame]; all zero until filled. Never changed once read, so the instances of one
    // model share one table.
    std::shared_ptr<const std::vector<Mat4>> frames = std::make_shared<const std::vector<Mat4>>();
    std::vector<std::int32_t> trackBones;  // bone numbers, in track order
    std::int32_t trackCount = 0;
    std::int32_t currentFrame = 0;
    std::int32_t step = 0;  // frame advance used for the interpolation target
    float t = 0.0f;         // fraction between frames
    float rate = 0.0f;

    // The matrix of bone at frame (both in range).
    const Mat4& frame(std::int32_t bone, std::int32_t index) const {
        return (*frames)[static_cast<std::size_t>(bone * frameCount + index)];
    }
};

// One corner as drawn: position at byte 0, texture coordinate at byte 24 (32 bytes).
struct DrawCorner {
    Vec3 position;
    Vec3 reserved;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(DrawCorner) == 32);

// The mesh file's content as stored (texture as an archive path, bones with their
// local matrices); the pure part of loading.
struct AnimatedMeshFile {
    std::string texturePath;
    std::int32_t vertexCount = 0;
    std::int32_t faceCount = 0;
    std::int32_t uvCount = 0;
    std::vector<Vec3> positions;
    std::vector<Vec3> weights;      // as stored (not yet normalised)
    std::vector<Vec3> boneIndices;  // whole numbers stored as floats
    std::vector<Vec3> faces;
    std::vector<Vec3> uvs;
    std::vector<Vec3> uvFaces;
    std::vector<Vec3> normals;  // 3 per face
    std::vector<Bone> bones;    // name, parentName, localMatrix; at most 40
};

// The read form of an animated model's two files ("Models/" + name + ".BSA" and
// "Models/" + name + "_anim.BSA"), which every instance of the model is set up from.
struct AnimatedModelFiles {
    AnimatedMeshFile mesh;
    Animation animation;
};

class AnimatedModel {
public:
    static constexpr std::int32_t maxBones = 40;
    static constexpr std::int32_t maxRoots = 11;

    // Reads "Models/" + name + ".BSA" and "Models/" + name + "_anim.BSA" and prepares the
    // bind pose (relative to the rotation already written into worldMatrix). A missing
    // or corrupt mesh file leaves the model empty (draws nothing); a missing or corrupt
    // animation leaves it in its bind pose.
    void load(std::string_view modelName, const ModelFileSource& files, const TextureSource& textures);
    // The same from files read once for every instance of the model: the mesh is copied,
    // the animation's frame table shared.
    void load(const AnimatedModelFiles& files, const TextureSource& textures);
    // The mesh and skeleton from their read form; the bind pose is computed here.
    void setMesh(AnimatedMeshFile mesh, TextureId meshTexture);
    // The playback start values the scene sets after loading.
    void startPlayback();
    // Playback (or transition) for time step d, then pose, skinning, normals and corners.
    void advance(float d);
    // Draws the skinned mesh from client memory (no vertex buffer may be bound); the
    // client arrays are left enabled and pointing here.
    void draw() const;

    std::vector<Bone> bones;
    std::int32_t boneCount = 0;
    std::vector<std::int32_t> rootBones;
    std::int32_t rootCount = 0;
    Mat4 worldMatrix;  // placement: rotation from the scene node, translation per frame

    std::vector<Vec3> positions;
    std::vector<Vec3> weights;  // normalised
    std::vector<Vec3> boneIndices;
    std::vector<Vec3> faces;
    std::vector<Vec3> uvs;
    std::vector<Vec3> uvFaces;
    std::vector<Vec3> normals;
    std::int32_t vertexCount = 0;
    std::int32_t faceCount = 0;
    std::int32_t uvCount = 0;
    TextureId texture = 0;

    std::vector<Vec3> skinnedPositions;  // per vertex
    std::vector<Vec3> skinnedNormals;    // per corner
    std::vector<DrawCorner> drawCorners;

    std::vector<Animation> animations;

    std::uint8_t playing = 0;
    std::int32_t currentAnimation = 0;
    float playbackRate = 0.0f;
    std::uint8_t inTransition = 0;
    std::int32_t transitionTarget = 0;
    float transitionRate = 0.0f;
    float transitionT = 0.0f;
    float delta = 0.0f;

private:
    void computeWorld(std::int32_t bone, const Mat4& parent);
    void playbackStep();
    void transitionStep();
    void skin();

    // Truncated indices, checked at load: 3 bones per vertex, vertex and uv per corner.
    std::vector<std::int32_t> vertexBones_;
    std::vector<std::int32_t> cornerVertices_;
    std::vector<std::int32_t> cornerUvs_;
    // Each bone's skinRotation as a matrix (one per bone, sized at load), refreshed by every skin().
    std::vector<Rotation3> boneRotations_;
};

// The mesh file in bytes (a null data pointer: missing). Complete, or an empty record
// (no vertices, faces or bones) with one warning line when truncated or inconsistent
// (an index beyond its array). Bones past the 40th are ignored.
AnimatedMeshFile readAnimatedMesh(std::string_view modelName, std::span<const std::uint8_t> bytes,
                                  ReadReport* report = nullptr);
// The animation file in bytes: frames limited to 500, tracks to 60 (more are ignored;
// a track for a bone number outside 0..59 is skipped). Empty (no frames, no tracks)
// with one warning line when truncated.
Animation readAnimation(std::string_view modelName, std::span<const std::uint8_t> bytes,
                        ReadReport* report = nullptr);

// Both files of modelName from files, read as readAnimatedMesh and readAnimation do (an
// empty mesh or animation where one is missing or corrupt).
AnimatedModelFiles readAnimatedModelFiles(std::string_view modelName, const ModelFileSource& files);

// A bone record's 12 floats (three axes, then the translation) as a Mat4 with
// R[r][c] at m[4r + c] and the translation at m[3], m[7], m[11].
Mat4 boneMatrix(const float f[12]);

}  // namespace veldmoor
