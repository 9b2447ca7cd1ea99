// Animated models: the two readers (bounded, limits enforced), the bind pose, playback
// and transition steps, and CPU skinning into per-frame arrays drawn from memory.
#include "models/animated_model.h"

#include <GL/glew.h>

#include <algorithm>
#include <optional>

#include "models/byte_reader.h"

namespace veldmoor {

namespace {

// Truncates towards zero, so 39.9 gives 39 and -0.5 gives 0. The negated comparisons also refuse
// NaN, and they run before the cast, whose result would be undefined for a float outside the int
// range. With a count of 0 nothing passes.
std::optional<std::int32_t> storedIndex(float stored, std::int32_t count) {
    if (!(stored > -1.0f) || !(stored < static_cast<float>(count))) return std::nullopt;
    const auto index = static_cast<std::int32_t>(stored);
    if (index < 0 || index >= count) return std::nullopt;
    return index;
}

void setTranslation(Mat4& m, Vec3 t) {
    m[3] = t.x;
    m[7] = t.y;
    m[11] = t.z;
}

Vec3 translationOf(const Mat4& m) { return {m[3], m[7], m[11]}; }

// Reads 12 floats as a bone matrix.
Mat4 readBoneMatrix(ByteReader& reader) {
    float f[12] = {};
    reader.readWordArray(12, f);
    return boneMatrix(f);
}

}  // namespace

// The twelve floats come as four groups of three, each becoming a column: f[0..2], f[3..5] and
// f[6..8] the rotation part, f[9..11] the translation that translationOf reads back. The last row
// is not stored and is fixed at 0 0 0 1.
Mat4 boneMatrix(const float f[12]) {
    return Mat4{{f[0], f[3], f[6], f[9], f[1], f[4], f[7], f[10], f[2], f[5], f[8], f[11], 0, 0, 0, 1}};
}

// Reads in file order: texture name, counts, seven arrays of 12-byte records, bones. A refused
// file gives an empty mesh and a warning, missing data an empty mesh without one; in both cases
// status.error says why.
AnimatedMeshFile readAnimatedMesh(std::string_view modelName, std::span<const std::uint8_t> bytes,
                                  ReadReport* report) {
    ReadReport local;
    ReadReport& status = report ? *report : local;
    status = {};
    const std::string fileName = std::string(modelName) + ".BSA";
    if (bytes.data() == nullptr) {
        status.error = "not found";
        return {};
    }
    ByteReader reader(bytes);
    std::string why;
    auto reject = [&]() {
        if (why.empty()) why = "truncated at byte " + std::to_string(reader.offset);
        warnRejected("models", fileName, why);
        status.error = why;
        return AnimatedMeshFile{};
    };

    AnimatedMeshFile mesh;
    mesh.texturePath = texturePath(reader.readString());
    const std::int32_t v = reader.readInt32();
    reader.readInt32();  // the first copy of the face count is not used
    const std::int32_t t = reader.readInt32();
    const std::int32_t f = reader.readInt32();
    reader.skip(12);  // pivot, not used
    if (reader.failed()) return reject();
    if (v < 0 || t < 0 || f < 0) {
        why = "has a negative count";
        return reject();
    }
    // positions, weights, boneIndices (V each), faces (F), uvs (T), uvFaces (F), normals (3F).
    const std::int64_t records = 3 * std::int64_t(v) + 5 * std::int64_t(f) + t;
    // Checked before any resize, so a corrupt count cannot ask for memory that the file could not
    // fill. With V = 4, F = 2 and T = 4 that is 12 + 10 + 4 = 26 records, or 312 bytes; the sum is
    // 64-bit because a multiple of a 32-bit count can overflow.
    if (!reader.canRead(records, 12)) {
        why = "truncated at byte " + std::to_string(reader.size());
        return reject();
    }
    mesh.vertexCount = v;
    mesh.faceCount = f;
    mesh.uvCount = t;
    auto readArray = [&](std::vector<Vec3>& out, std::int64_t n) {
        out.resize(static_cast<std::size_t>(n));
        reader.readVec3Array(static_cast<std::int32_t>(n), out.data());
    };
    readArray(mesh.positions, v);
    readArray(mesh.weights, v);
    readArray(mesh.boneIndices, v);
    readArray(mesh.faces, f);
    readArray(mesh.uvs, t);
    readArray(mesh.uvFaces, f);
    readArray(mesh.normals, 3 * std::int64_t(f));

    const std::int32_t storedBones = reader.readInt32();
    if (reader.failed()) return reject();
    if (storedBones < 0) {
        why = "has a negative bone count";
        return reject();
    }
    // Bones past the limit stay unread, and the index check below uses kept, so a mesh with a
    // vertex bound to a dropped bone is refused.
    const std::int32_t kept = std::min(storedBones, AnimatedModel::maxBones);
    mesh.bones.resize(static_cast<std::size_t>(kept));
    for (Bone& bone : mesh.bones) {
        bone.localMatrix = readBoneMatrix(reader);
        bone.name = reader.readString();
        bone.parentName = reader.readString();
    }
    if (reader.failed()) return reject();

    // Every index must select an element of its array.
    for (std::int32_t i = 0; i < v; ++i) {
        const Vec3& b = mesh.boneIndices[static_cast<std::size_t>(i)];
        if (!storedIndex(b.x, kept) || !storedIndex(b.y, kept) || !storedIndex(b.z, kept)) {
            why = "has a bone index beyond its " + std::to_string(kept) + " bones at vertex " + std::to_string(i);
            return reject();
        }
    }
    for (std::int32_t i = 0; i < f; ++i) {
        const Vec3& face = mesh.faces[static_cast<std::size_t>(i)];
        const Vec3& uvFace = mesh.uvFaces[static_cast<std::size_t>(i)];
        if (!storedIndex(face.x, v) || !storedIndex(face.y, v) || !storedIndex(face.z, v) ||
            !storedIndex(uvFace.x, t) || !storedIndex(uvFace.y, t) || !storedIndex(uvFace.z, t)) {
            why = "has a corner index beyond its array at face " + std::to_string(i);
            return reject();
        }
    }
    status.complete = reader.atEnd();
    if (!status.complete) {
        status.error = storedBones > kept ? "bones past the 40th ignored" : "bytes after the last bone";
    }
    return mesh;
}

// Reads tracks, each a bone number followed by one 48-byte matrix per frame, into one table
// indexed by bone number. Excess frames and tracks are trimmed; only missing data, a negative
// count or truncation gives an empty animation.
Animation readAnimation(std::string_view modelName, std::span<const std::uint8_t> bytes, ReadReport* report) {
    ReadReport local;
    ReadReport& status = report ? *report : local;
    status = {};
    const std::string fileName = std::string(modelName) + "_anim.BSA";
    if (bytes.data() == nullptr) {
        status.error = "not found";
        return {};
    }
    ByteReader reader(bytes);
    std::string why;
    auto reject = [&]() {
        if (why.empty()) why = "truncated at byte " + std::to_string(reader.offset);
        warnRejected("models", fileName, why);
        status.error = why;
        return Animation{};
    };

    reader.readInt32();  // header word, not used
    const std::int32_t storedFrames = reader.readInt32();
    const std::int32_t storedTracks = reader.readInt32();
    if (reader.failed()) return reject();
    if (storedFrames < 0 || storedTracks < 0) {
        why = "has a negative count";
        return reject();
    }
    // 4 bytes of bone number plus 12 floats per frame: 100 frames make 4804 bytes per track. The
    // stored frame count is used, not the capped one, because the ignored frames take up bytes in
    // the file too.
    const std::int64_t trackBytes = 4 + std::int64_t(storedFrames) * 48;
    const std::int32_t readTracks = std::min(storedTracks, Animation::maxTracks);
    if (!reader.canRead(readTracks, trackBytes)) {
        why = "truncated at byte " + std::to_string(reader.size());
        return reject();
    }
    Animation animation;
    animation.frameCount = std::min(storedFrames, Animation::maxFrames);
    // One row of frameCount matrices for each possible bone number: with 100 frames, frame 5 of
    // bone 2 is element 205. Rows without a track stay zero matrices, so trackBones tells which
    // rows were filled.
    std::vector<Mat4> frames(static_cast<std::size_t>(Animation::maxTracks * animation.frameCount), zeroMat4);
    bool skippedTrack = false;
    for (std::int32_t k = 0; k < readTracks; ++k) {
        const std::int32_t bone = reader.readInt32();
        const bool usable = bone >= 0 && bone < Animation::maxTracks;
        if (usable) {
            animation.trackBones.push_back(bone);
            for (std::int32_t i = 0; i < animation.frameCount; ++i) {
                frames[static_cast<std::size_t>(bone * animation.frameCount + i)] = readBoneMatrix(reader);
            }
            // Moves past the frames above the cap so that the next read starts at a bone number;
            // 600 stored frames with 500 kept skip 4800 bytes.
            reader.skip(std::int64_t(storedFrames - animation.frameCount) * 48);
        } else {
            skippedTrack = true;
            reader.skip(std::int64_t(storedFrames) * 48);
        }
    }
    if (reader.failed()) return reject();
    animation.frames = std::make_shared<const std::vector<Mat4>>(std::move(frames));
    animation.trackCount = static_cast<std::int32_t>(animation.trackBones.size());
    status.complete = reader.atEnd();
    if (storedFrames > animation.frameCount) status.error = "frames past the 500th ignored";
    else if (storedTracks > readTracks) status.error = "tracks past the 60th ignored";
    else if (skippedTrack) status.error = "track for a bone number outside 0..59 skipped";
    else if (!status.complete) status.error = "bytes after the last track";
    return animation;
}

// Takes over the arrays, then prepares what the frame loops need: scaled weights, integer indices,
// the bone tree and the bind pose. The indices must already be checked, as readAnimatedMesh does,
// because neither this method nor skin() tests them. Animations are left alone.
void AnimatedModel::setMesh(AnimatedMeshFile mesh, TextureId meshTexture) {
    texture = meshTexture;
    vertexCount = mesh.vertexCount;
    faceCount = mesh.faceCount;
    uvCount = mesh.uvCount;
    positions = std::move(mesh.positions);
    weights = std::move(mesh.weights);
    boneIndices = std::move(mesh.boneIndices);
    faces = std::move(mesh.faces);
    uvs = std::move(mesh.uvs);
    uvFaces = std::move(mesh.uvFaces);
    normals = std::move(mesh.normals);
    skinnedPositions.assign(static_cast<std::size_t>(vertexCount), Vec3{});
    skinnedNormals.assign(static_cast<std::size_t>(3 * faceCount), Vec3{});
    drawCorners.assign(static_cast<std::size_t>(3 * faceCount), DrawCorner{});

    // Divides the three weights by their sum, so 2, 1, 1 becomes 0.5, 0.25, 0.25 and skin() can
    // add up weighted positions without dividing.
    for (Vec3& w : weights) {
        const float sum = w.x + w.y + w.z;
        w = {w.x / sum, w.y / sum, w.z / sum};
    }
    // The reader checked every index; keep them truncated for the per-frame loops.
    vertexBones_.resize(static_cast<std::size_t>(3 * vertexCount));
    for (std::size_t i = 0; i < boneIndices.size(); ++i) {
        vertexBones_[3 * i] = static_cast<std::int32_t>(boneIndices[i].x);
        vertexBones_[3 * i + 1] = static_cast<std::int32_t>(boneIndices[i].y);
        vertexBones_[3 * i + 2] = static_cast<std::int32_t>(boneIndices[i].z);
    }
    cornerVertices_.resize(static_cast<std::size_t>(3 * faceCount));
    cornerUvs_.resize(static_cast<std::size_t>(3 * faceCount));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const float* face = &faces[i].x;
        const float* uvFace = &uvFaces[i].x;
        for (int c = 0; c < 3; ++c) {
            cornerVertices_[3 * i + static_cast<std::size_t>(c)] = static_cast<std::int32_t>(face[c]);
            cornerUvs_[3 * i + static_cast<std::size_t>(c)] = static_cast<std::int32_t>(uvFace[c]);
        }
    }

    bones = std::move(mesh.bones);
    boneCount = static_cast<std::int32_t>(bones.size());
    boneRotations_.assign(bones.size(), Rotation3{});
    rootBones.clear();
    for (std::int32_t i = 0; i < boneCount; ++i) {
        if (bones[static_cast<std::size_t>(i)].parentName == sceneRootName &&
            static_cast<std::int32_t>(rootBones.size()) < maxRoots) {
            rootBones.push_back(i);
        }
    }
    rootCount = static_cast<std::int32_t>(rootBones.size());
    // Links by name: a name held by two bones gives both the same children, and a bone naming
    // itself as parent lists itself. The walk below drops such repeats among the bones it reaches.
    for (Bone& parent : bones) {
        for (std::int32_t j = 0; j < boneCount; ++j) {
            if (bones[static_cast<std::size_t>(j)].parentName == parent.name) parent.children.push_back(j);
        }
    }
    // A bone is reached at most once from the roots: a link that would reach it again
    // (a loop or a shared name in a corrupt file) is dropped, so every walk ends.
    std::vector<bool> reached(bones.size(), false);
    std::vector<std::int32_t> stack;
    for (const std::int32_t root : rootBones) {
        if (reached[static_cast<std::size_t>(root)]) continue;
        reached[static_cast<std::size_t>(root)] = true;
        stack.push_back(root);
        while (!stack.empty()) {
            Bone& bone = bones[static_cast<std::size_t>(stack.back())];
            stack.pop_back();
            std::vector<std::int32_t> kept;
            for (const std::int32_t child : bone.children) {
                if (reached[static_cast<std::size_t>(child)]) continue;
                reached[static_cast<std::size_t>(child)] = true;
                kept.push_back(child);
                stack.push_back(child);
            }
            bone.children = std::move(kept);
            bone.childCount = static_cast<std::int32_t>(bone.children.size());
        }
    }
    for (Bone& bone : bones) bone.childCount = static_cast<std::int32_t>(bone.children.size());

    // The bind pose, in model space.
    for (const std::int32_t root : rootBones) computeWorld(root, identityMat4);
    for (Bone& bone : bones) {
        bone.bindPosition = translationOf(bone.worldMatrix);
        bone.inverseBindMatrix = inverse(bone.worldMatrix);
        bone.bindInverseRotation = fromMat4(bone.inverseBindMatrix);
    }
    // Must follow the bind pose: bindPosition keeps the first root's stored offset, while later
    // poses start from a translation of zero.
    if (!rootBones.empty()) setTranslation(bones[static_cast<std::size_t>(rootBones[0])].localMatrix, {});
}

AnimatedModelFiles readAnimatedModelFiles(std::string_view modelName, const ModelFileSource& files) {
    AnimatedModelFiles read;
    {
        const PakFile meshFile = files("Models/" + std::string(modelName) + ".BSA");
        read.mesh = readAnimatedMesh(modelName, meshFile.bytes());
    }
    const PakFile animationFile = files("Models/" + std::string(modelName) + "_anim.BSA");
    read.animation = readAnimation(modelName, animationFile.bytes());
    return read;
}

void AnimatedModel::load(std::string_view modelName, const ModelFileSource& files, const TextureSource& textures) {
    load(readAnimatedModelFiles(modelName, files), textures);
}

// files stays unchanged and setMesh gets a copy, so one read can serve several models. An empty
// mesh gets texture 0 without a call to textures. Each call appends an animation, so loading again
// adds to the list instead of replacing it.
void AnimatedModel::load(const AnimatedModelFiles& files, const TextureSource& textures) {
    const AnimatedMeshFile& mesh = files.mesh;
    const bool empty = mesh.vertexCount == 0 && mesh.faceCount == 0 && mesh.bones.empty();
    const TextureId meshTexture = empty ? 0 : textures(mesh.texturePath);
    setMesh(mesh, meshTexture);
    // Read-only once read: the copy shares the frame table and starts its own playback.
    animations.push_back(files.animation);
}

void AnimatedModel::startPlayback() {
    playing = 1;
    playbackRate = 0.2f;
    inTransition = 1;
    transitionTarget = 0;
    transitionRate = 0.2f;
}

// Works parent first, because a child's world matrix builds on its parent's; the recursion ends
// because setMesh has removed loops. skinRotation is the turn away from the bind pose. During
// setMesh bindInverseRotation is not filled yet, so skinRotation is of use only after the next
// advance().
void AnimatedModel::computeWorld(std::int32_t index, const Mat4& parent) {
    Bone& bone = bones[static_cast<std::size_t>(index)];
    bone.worldMatrix = multiply(bone.localMatrix, parent);
    bone.position = translationOf(bone.worldMatrix);
    bone.skinRotation = multiply(fromMat4(bone.worldMatrix), bone.bindInverseRotation);
    for (const std::int32_t child : bone.children) computeWorld(child, bone.worldMatrix);
}

// Poses first and moves the clock afterwards, so each call shows the t left by the one before. The
// blend runs from currentFrame to currentFrame + step, or to frame 0 when that lies past the end.
void AnimatedModel::playbackStep() {
    if (currentAnimation < 0 || currentAnimation >= static_cast<std::int32_t>(animations.size())) return;
    Animation& a = animations[static_cast<std::size_t>(currentAnimation)];
    a.rate = playbackRate;
    std::int32_t next = a.currentFrame + a.step;
    if (next > a.frameCount - 1) next = 0;
    if (a.frameCount > 0) {
        for (const std::int32_t b : a.trackBones) {
            if (b >= boneCount) continue;  // a track for a bone the mesh does not have
            // m starts as the frame being approached; only the rotation is slerped, and whatever
            // fromQuat leaves untouched comes from that frame unblended.
            Mat4 m = a.frame(b, next);
            const Quat q = slerp(fromMat4(a.frame(b, a.currentFrame)), fromMat4(m), a.t);
            m.fromQuat(q);
            bones[static_cast<std::size_t>(b)].localMatrix = m;
        }
    }
    a.t += a.rate * delta;
    if (a.t > 1.0f) {
        // Any advance of frameCount or more wraps to frame 0 alike, so the whole part is
        // capped there (which keeps the conversion in range for absurd time steps).
        const float cap = static_cast<float>(std::max(a.frameCount, 1));
        // With t at 0.8 and rate * delta at 1.6, t becomes 2.4: currentFrame moves on by 2, and
        // step makes the next blend aim 2 frames ahead as well.
        const std::int32_t whole = a.t < cap ? static_cast<std::int32_t>(a.t) : static_cast<std::int32_t>(cap);
        a.step = whole;
        a.currentFrame += whole;
        a.t = 0.0f;  // the fraction above the whole number is dropped
    }
    // Goes to 0, not to the remainder: with 10 frames, 8 + 3 = 11 restarts at 0 and not at 1. With
    // no frames it holds currentFrame at 0.
    if (a.currentFrame > a.frameCount - 1) a.currentFrame = 0;
}

// Blends from the current animation's present frame, which stands still meanwhile, to frame 0 of
// the target. Bones without a track in the target keep their local matrix. An index out of range
// returns early and leaves inTransition set.
void AnimatedModel::transitionStep() {
    const auto count = static_cast<std::int32_t>(animations.size());
    if (currentAnimation < 0 || currentAnimation >= count || transitionTarget < 0 || transitionTarget >= count) return;
    const Animation& from = animations[static_cast<std::size_t>(currentAnimation)];
    const Animation& to = animations[static_cast<std::size_t>(transitionTarget)];
    if (from.frameCount > 0 && to.frameCount > 0) {
        for (const std::int32_t b : to.trackBones) {
            if (b >= boneCount) continue;
            Mat4 m = from.frame(b, from.currentFrame);
            const Quat q = slerp(fromMat4(m), fromMat4(to.frame(b, 0)), transitionT);
            m.fromQuat(q);
            bones[static_cast<std::size_t>(b)].localMatrix = m;
        }
    }
    transitionT += transitionRate * delta;
    if (transitionT > 1.0f) {
        inTransition = 0;
        transitionT = 0.0f;
        currentAnimation = transitionTarget;
        Animation& target = animations[static_cast<std::size_t>(currentAnimation)];
        // Frame 0 with t at 0 is the pose the blend was heading for, so playback continues from
        // there.
        target.t = 0.0f;
        target.currentFrame = 0;
    }
}

// Expects computeWorld to have run for this frame. Each vertex is taken relative to a bone's bind
// position, turned, and moved to the bone's current position; the three results are then summed by
// weight. A bone still in its bind pose gives the vertex back in place.
void AnimatedModel::skin() {
    // Each bone's rotation once as a matrix; every vertex and normal it moves uses that.
    for (std::size_t b = 0; b < bones.size(); ++b) boneRotations_[b] = rotationOf(bones[b].skinRotation);
    const std::size_t v = static_cast<std::size_t>(vertexCount);
    for (std::size_t i = 0; i < v; ++i) {
        const float* w = &weights[i].x;
        Vec3 sum{};
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t b = static_cast<std::size_t>(vertexBones_[3 * i + k]);
            const Bone& bone = bones[b];
            const Vec3 r = boneRotations_[b].apply(positions[i] - bone.bindPosition);
            sum = sum + (r + bone.position) * w[k];
        }
        skinnedPositions[i] = sum;
    }
    const std::size_t corners = static_cast<std::size_t>(3 * faceCount);
    for (std::size_t i = 0; i < corners; ++i) {
        const std::size_t vertex = static_cast<std::size_t>(cornerVertices_[i]);
        // A normal follows just the first of its vertex's three bones, without weights. Normals
        // are stored per corner, so i indexes them directly.
        skinnedNormals[i] = boneRotations_[static_cast<std::size_t>(vertexBones_[3 * vertex])].apply(normals[i]);
        DrawCorner& corner = drawCorners[i];
        corner.position = skinnedPositions[vertex];
        const Vec3& uv = uvs[static_cast<std::size_t>(cornerUvs_[i])];
        corner.u = uv.x;
        corner.v = uv.y;
    }
}

// Steps either the transition or the playback, then poses and skins even when nothing is playing,
// so a changed worldMatrix still takes effect.
void AnimatedModel::advance(float d) {
    delta = d;
    if (!animations.empty() && playing != 0) {
        if (inTransition != 0) transitionStep();
        else playbackStep();
    }
    for (const std::int32_t root : rootBones) {
        // The steps above may have written a keyframe's offset into the root; clearing it each
        // time leaves the placement to worldMatrix.
        setTranslation(bones[static_cast<std::size_t>(root)].localMatrix, {});
        computeWorld(root, worldMatrix);
    }
    skin();
}

// Draws the arrays filled by the last advance(); until the first one they hold the defaults from
// setMesh. Needs a current GL context with no buffer bound to GL_ARRAY_BUFFER, or the pointers
// would be taken as offsets into it. The states enabled here are still on at return.
void AnimatedModel::draw() const {
    if (faceCount == 0) return;
    glEnable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const auto* corners = reinterpret_cast<const std::uint8_t*>(drawCorners.data());
    glVertexPointer(3, GL_FLOAT, sizeof(DrawCorner), corners);
    glNormalPointer(GL_FLOAT, sizeof(Vec3), skinnedNormals.data());
    glTexCoordPointer(2, GL_FLOAT, sizeof(DrawCorner), corners + offsetof(DrawCorner, u));
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 3 * faceCount);
}

}  // namespace veldmoor
