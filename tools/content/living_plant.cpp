// Skeleton, skin and sway of the living plant.
#include "tools/content/living_plant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veldmoor::content {

namespace {

// Generates a plant's bones, skinned mesh, sway animation and texture from a seed. Each stem is a
// chain of bones holding a bend and an offset relative to the parent; composing them parent first
// gives the model-space poses that place the vertices. The sway tracks reuse the same bends with
// small turns added. Bone records, poses, vertex bone indices and tracks share one bone order, so
// a change to it must reach all four.
constexpr float kPi = 3.14159265f;
constexpr int kStems = 5;
constexpr int kSegments = 4;
constexpr int kFrames = 300;
constexpr float kSegmentLength[kSegments] = {50, 44, 38, 32};

// The axis must have unit length, or the result is not a pure rotation.
Rotation axisAngle(Float3 axis, float radians) {
    const float s = std::sin(radians * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f)};
}

// Quaternion product, where order matters: with the parent's rotation as a and the child's local
// one as b, the result is the child's rotation in model space.
Rotation multiply(Rotation a, Rotation b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Stores the rotation as the images of the three unit axes, followed by the translation.
BoneFrame frameOf(Rotation q, Float3 translation) {
    return {rotate(q, {1, 0, 0}), rotate(q, {0, 1, 0}), rotate(q, {0, 0, 1}), translation};
}

// Takes a point from a bone's own space to model space, turning it before moving it.
struct Pose {
    Rotation rotation;
    Float3 origin;
    Float3 apply(Float3 p) const { return origin + rotate(rotation, p); }
};

// A parent must come before its children in the list, because the bind poses are computed in one
// forward pass.
struct StemBone {
    Rotation bend;  // bind rotation relative to the parent
    Float3 offset;  // translation relative to the parent
    int parent;     // bone index
    float swayAmplitude, swayX, swayY;  // radians, whole cycles per loop on each axis
};

Picture plantTexture() {
    Picture p(256, 128, 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            const float v = (y + 0.5f) / 128;  // 0 at the tip row, 1 at the base row
            if (x < 128) {
                const float u = (x + 0.5f) / 128 * 2 - 1;  // across the leaf
                const float along = 1 - v;                   // 0 at the base, 1 at the tip
                // Half the leaf's width at this height, as a share of the half tile: the sine
                // closes both ends and the last factor narrows the tip. Halfway up, 0.5^0.8 is
                // 0.574, the sine 0.97, and the half width about 0.78.
                const float half = 0.92f * std::sin(std::pow(along, 0.8f) * kPi) * (1 - 0.25f * along);
                // The limits on along leave the three top and three bottom rows transparent, so
                // the cutout never touches the tile's upper or lower edge.
                const bool inside = std::abs(u) < half && along > 0.02f && along < 0.98f;
                const float vein = std::abs(u) < 0.035f ? 0.25f : 0.0f;
                const float side = 0.85f + 0.15f * std::cos(u * 6 + along * 20);
                const float g = (0.42f + 0.25f * along) * side + vein;
                // Colour is written even where alpha is 0, so blending across the outline mixes
                // green with green.
                p.set(x, y, 0.16f + 0.10f * along + vein * 0.5f, g, 0.08f + vein * 0.2f, inside ? 1.0f : 0.0f);
            } else {
                const float u = (x - 128 + 0.5f) / 128;
                const float stripe = 0.85f + 0.15f * std::sin(u * 40);
                p.set(x, y, 0.25f * stripe, 0.40f * stripe, 0.14f * stripe, 1.0f);
            }
        }
    return p;
}

}  // namespace

LivingPlant makeLivingPlant(std::uint32_t seed) {
    LivingPlant plant;
    // Every random draw below comes from this one generator in code order, so adding, removing or
    // moving a draw changes the plant a given seed produces.
    Random random(seed * 2654435761u + 11);
    AnimatedMeshRecord& mesh = plant.mesh;
    mesh.texture = "tex_plant.tga";

    // bone 0 is the root at the soil; then kSegments bones per stem
    std::vector<StemBone> bones;
    bones.push_back({Rotation{}, {0, 0, 0}, -1, 0, 0, 0});
    std::vector<Float3> tiltAxes;
    for (int s = 0; s < kStems; ++s) {
        // Stems stand 72 degrees apart, shifted by up to 0.3 radians (17 degrees) each, so
        // neighbours stay at least about 38 degrees apart.
        const float azimuth = 2 * kPi * s / kStems + random.range(-0.3f, 0.3f);
        const Float3 axis{-std::sin(azimuth), std::cos(azimuth), 0};  // tilting about it leans towards the azimuth
        tiltAxes.push_back(axis);
        const float lean = random.range(0.22f, 0.42f);
        for (int j = 0; j < kSegments; ++j) {
            StemBone b;
            // Relies on push_back ending each pass: the newest bone is then the segment below. For
            // the second stem, j = 0 gets parent 0, and j = 1 sees six bones and gets parent 5.
            b.parent = j == 0 ? 0 : static_cast<int>(bones.size()) - 1;
            // Each joint sits at the end of the previous segment, hence the length at j - 1; the
            // first is 6 above the root.
            b.offset = j == 0 ? Float3{0, 0, 6} : Float3{0, 0, kSegmentLength[j - 1]};
            // All bends of a stem share one axis, so they add up to an outward curve of at most
            // 0.42 + 3 * 0.22 = 1.08 radians.
            b.bend = axisAngle(axis, j == 0 ? lean : random.range(0.10f, 0.22f));
            // Grows from 2 degrees at the lowest segment to 6.8 at the highest.
            b.swayAmplitude = (2.0f + 1.6f * j) * kPi / 180;
            b.swayX = static_cast<float>(1 + (s + j) % 2);
            b.swayY = static_cast<float>(1 + (s * 2 + j) % 3);
            bones.push_back(b);
        }
    }

    char name[16];
    for (std::size_t i = 0; i < bones.size(); ++i) {
        BoneRecord record;
        // Names count from 1 while indices count from 0; the parent's name below needs the same
        // shift to match.
        std::snprintf(name, sizeof name, "Bone%02zu", i + 1);
        record.name = name;
        if (bones[i].parent < 0) {
            record.parentName = "Scene Root";
        } else {
            std::snprintf(name, sizeof name, "Bone%02d", bones[i].parent + 1);
            record.parentName = name;
        }
        record.local = frameOf(bones[i].bend, bones[i].offset);
        mesh.bones.push_back(record);
    }

    // bind pose in model space
    std::vector<Pose> bind(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].parent < 0) {
            bind[i] = {bones[i].bend, bones[i].offset};
        } else {
            const Pose& p = bind[bones[i].parent];
            bind[i] = {multiply(p.rotation, bones[i].bend), p.apply(bones[i].offset)};
        }
    }

    // Two bones share the vertex with weights that sum to 1; the third slot has weight 0 but still
    // names a valid bone.
    auto addVertex = [&](Float3 position, int boneA, int boneB, float weightA) {
        mesh.positions.push_back(position);
        mesh.weights.push_back({weightA, 1 - weightA, 0});
        mesh.boneIndices.push_back({boneA, boneB, boneA});
        return static_cast<int>(mesh.positions.size() - 1);
    };
    auto addUv = [&](float u, float v) {
        mesh.uvs.push_back({u, v, 0});
        return static_cast<int>(mesh.uvs.size() - 1);
    };
    // Adds one flat normal three times, so normals run parallel to face corners, not to positions.
    // The corner order sets its direction, and the vertices must already exist.
    auto addFace = [&](std::array<int, 3> f, std::array<int, 3> t) {
        mesh.faces.push_back(f);
        mesh.uvFaces.push_back(t);
        const Float3 n = normalised(cross(mesh.positions[f[1]] - mesh.positions[f[0]], mesh.positions[f[2]] - mesh.positions[f[0]]));
        for (int i = 0; i < 3; ++i) mesh.normals.push_back(n);
    };

    for (int s = 0; s < kStems; ++s)
        for (int j = 0; j < kSegments; ++j) {
            const int bone = 1 + s * kSegments + j;
            // The lower ring is shared half and half with the segment below, which softens the
            // joint; the first segment has none below and follows its own bone alone.
            const int below = j == 0 ? bone : bone - 1;
            // The upper half width equals the next segment's lower one, so the taper continues
            // across joints: 3.6 to 3.0, and finally 1.8 to 1.2.
            const float w0 = 3.6f - 0.6f * j, w1 = 3.6f - 0.6f * (j + 1);
            const float len = kSegmentLength[j];
            int ring0[4], ring1[4];
            for (int k = 0; k < 4; ++k) {
                const float a = kPi / 2 * k + kPi / 4;
                ring0[k] = addVertex(bind[bone].apply({w0 * std::cos(a), w0 * std::sin(a), 0}), below, bone, j == 0 ? 1.0f : 0.5f);
                ring1[k] = addVertex(bind[bone].apply({w1 * std::cos(a), w1 * std::sin(a), len}), bone, bone, 1.0f);
            }
            for (int k = 0; k < 4; ++k) {
                const int k1 = (k + 1) % 4;
                // Each side has its own UV entries, so the last one ends at u = 1 instead of
                // wrapping back to 0.5.
                const int t0 = addUv(0.5f + 0.125f * k, 1), t1 = addUv(0.5f + 0.125f * (k + 1), 1);
                const int t2 = addUv(0.5f + 0.125f * (k + 1), 0), t3 = addUv(0.5f + 0.125f * k, 0);
                addFace({ring0[k], ring0[k1], ring1[k1]}, {t0, t1, t2});
                addFace({ring0[k], ring1[k1], ring1[k]}, {t0, t2, t3});
            }
            // leaves: two per segment above the first, one larger at the tip
            const int leafCount = j == 0 ? 0 : (j == kSegments - 1 ? 3 : 2);
            for (int l = 0; l < leafCount; ++l) {
                const bool tip = j == kSegments - 1 && l == 2;
                const float turn = random.range(0, 2 * kPi);
                const Float3 out{std::cos(turn), std::sin(turn), tip ? 1.6f : random.range(0.2f, 0.7f)};
                const Float3 dir = normalised(out);
                const Float3 side = normalised(cross(dir, Float3{0, 0, 1.0f}) + Float3{0, 0, 0.001f});
                const float length = tip ? 44 : random.range(32, 44), width = length * 0.45f;
                const Float3 base{0, 0, tip ? len : len * random.range(0.4f, 0.9f)};
                const Float3 c0 = bind[bone].apply(base - side * (width * 0.5f));
                const Float3 c1 = bind[bone].apply(base + side * (width * 0.5f));
                const Float3 c2 = bind[bone].apply(base + dir * length + side * (width * 0.5f));
                const Float3 c3 = bind[bone].apply(base + dir * length - side * (width * 0.5f));
                // All four corners follow one bone fully, so a leaf swings with its segment
                // without deforming.
                const int v0 = addVertex(c0, bone, bone, 1), v1 = addVertex(c1, bone, bone, 1);
                const int v2 = addVertex(c2, bone, bone, 1), v3 = addVertex(c3, bone, bone, 1);
                const int u0 = addUv(0, 1), u1 = addUv(0.5f, 1), u2 = addUv(0.5f, 0), u3 = addUv(0, 0);
                // both sides, since the model is drawn with back faces culled
                addFace({v0, v1, v2}, {u0, u1, u2});
                // The last two faces repeat these vertices in reverse order, which also gives them
                // opposite normals.
                addFace({v0, v2, v3}, {u0, u2, u3});
                addFace({v0, v2, v1}, {u0, u2, u1});
                addFace({v0, v3, v2}, {u0, u3, u2});
            }
        }

    // the sway: each stem bone turns a little about its own x and y axes; whole cycles
    // per loop, and zero at frame 0 so the first frame is the bind pose
    plant.animation.frameCount = kFrames;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        std::vector<BoneFrame> track;
        for (int f = 0; f < kFrames; ++f) {
            // Frame 299 stops one step short of the full turn, so looping back to frame 0 does not
            // show the same pose twice.
            const float phase = 2 * kPi * f / kFrames;
            Rotation q = bones[i].bend;
            if (bones[i].parent >= 0) {
                const float ax = bones[i].swayAmplitude * std::sin(phase * bones[i].swayX);
                const float ay = bones[i].swayAmplitude * 0.7f * std::sin(phase * bones[i].swayY);
                // Multiplying on the right turns the bone about its own axes after the bend; on
                // the left it would turn about the parent's.
                q = multiply(q, multiply(axisAngle({1, 0, 0}, ax), axisAngle({0, 1, 0}, ay)));
            }
            // Frame 0 copies the stored bind frame, so the two match exactly, without rounding
            // differences.
            track.push_back(f == 0 ? mesh.bones[i].local : frameOf(q, bones[i].offset));
        }
        plant.animation.tracks.push_back(std::move(track));
    }
    plant.texture = plantTexture();
    return plant;
}

}  // namespace veldmoor::content
