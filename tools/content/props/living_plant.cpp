// The plants of the greenhouse. The potted plant: a pot on the root bone, five stems of
// four bones each rising and bending outwards, three leaves on bones of their own along
// each stem. The palm, the fern and the reeds grow chains of bones (a trunk, fronds,
// blades) carrying strips folded along their midrib, so that no leaf is a flat sheet
// seen edge-on. The sway turns every bone about its own x and y axes with whole periods
// over the 300 frames (a few seconds each), each term offset so that it is zero at
// frame 0; the turns add up along a chain to 8-15 degrees at the tips.
#include "tools/content/props/living_plant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/content/props/prop_textures.h"

namespace veldmoor::content::props {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kStems = 5, kSegments = 4, kLeavesPerStem = 3, kSides = 6;

// The frame turned by the small angles ax, ay (radians) about its own x and y axes.
BoneFrame turned(const BoneFrame& f, float ax, float ay) {
    if (ax == 0 && ay == 0) return f;
    const Rotation q = {std::sin(ax * 0.5f) * std::cos(ay * 0.5f), std::cos(ax * 0.5f) * std::sin(ay * 0.5f),
                        -std::sin(ax * 0.5f) * std::sin(ay * 0.5f), std::cos(ax * 0.5f) * std::cos(ay * 0.5f)};
    BoneFrame local;
    local.x = rotate(q, {1, 0, 0});
    local.y = rotate(q, {0, 1, 0});
    local.z = rotate(q, {0, 0, 1});
    BoneFrame rotationOnly = f;
    rotationOnly.translation = {};
    BoneFrame out = compose(rotationOnly, local);
    out.translation = f.translation;
    return out;
}

// A frame whose z axis points along dir.
BoneFrame along(Float3 dir, Float3 translation) {
    BoneFrame f;
    f.z = normalised(dir);
    const Float3 reference = std::abs(f.z.z) < 0.95f ? Float3{0, 0, 1} : Float3{1, 0, 0};
    f.x = normalised(cross(reference, f.z));
    f.y = cross(f.z, f.x);
    f.translation = translation;
    return f;
}

// A frame given in model space, expressed relative to its parent's model-space frame.
BoneFrame relative(const BoneFrame& parentWorld, const BoneFrame& world) {
    auto back = [&](Float3 v) { return Float3{dot(v, parentWorld.x), dot(v, parentWorld.y), dot(v, parentWorld.z)}; };
    return {back(world.x), back(world.y), back(world.z), back(world.translation - parentWorld.translation)};
}

struct Builder {
    AnimatedMeshRecord& mesh;
    std::vector<BoneFrame> world;  // bind pose, model space, per bone

    int addBone(const std::string& name, int parent, const BoneFrame& worldFrame) {
        BoneRecord bone;
        bone.name = name;
        bone.parentName = parent < 0 ? "Scene Root" : mesh.bones[static_cast<std::size_t>(parent)].name;
        bone.local = parent < 0 ? worldFrame : relative(world[static_cast<std::size_t>(parent)], worldFrame);
        mesh.bones.push_back(bone);
        world.push_back(worldFrame);
        return static_cast<int>(mesh.bones.size()) - 1;
    }
    int vertex(Float3 p, float u, float v, std::array<int, 3> bones, Float3 weights) {
        mesh.positions.push_back(p);
        mesh.uvs.push_back({u, v, 0});
        mesh.boneIndices.push_back(bones);
        mesh.weights.push_back(weights);
        return static_cast<int>(mesh.positions.size()) - 1;
    }
    // A triangle with flat normals; twoSided adds the back face too.
    void triangle(int a, int b, int c, bool twoSided = false) {
        const Float3 n = normalised(cross(mesh.positions[static_cast<std::size_t>(b)] - mesh.positions[static_cast<std::size_t>(a)],
                                          mesh.positions[static_cast<std::size_t>(c)] - mesh.positions[static_cast<std::size_t>(a)]));
        mesh.faces.push_back({a, b, c});
        mesh.uvFaces.push_back({a, b, c});
        for (int i = 0; i < 3; ++i) mesh.normals.push_back(n);
        if (twoSided) {
            mesh.faces.push_back({a, c, b});
            mesh.uvFaces.push_back({a, c, b});
            for (int i = 0; i < 3; ++i) mesh.normals.push_back(-n);
        }
    }
};

std::string boneName(int index) {
    char text[16];
    std::snprintf(text, sizeof text, "Bone%02d", index + 1);
    return text;
}

void addPot(Builder& b) {
    const float profile[][2] = {{13, 0}, {17, 30}, {20, 32}, {20, 38}, {17, 38}, {15, 34}, {0, 34}};
    const int rows = 7;
    int base[rows];
    for (int r = 0; r < rows; ++r) {
        base[r] = static_cast<int>(b.mesh.positions.size());
        for (int s = 0; s <= 12; ++s) {
            const float a = 2 * kPi * s / 12;
            b.vertex({std::cos(a) * profile[r][0], std::sin(a) * profile[r][0], profile[r][1]}, atlas::potU1 * s / 12,
                     static_cast<float>(r) / (rows - 1), {0, 0, 0}, {1, 0, 0});
        }
    }
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < 12; ++s) {
            const int i0 = base[r] + s, i1 = i0 + 1, i2 = base[r + 1] + s, i3 = i2 + 1;
            b.triangle(i0, i1, i3);
            b.triangle(i0, i3, i2);
        }
}


// The sway of every bone: whole-period terms per axis (periods of 60 to 150 frames, and
// slow ones), each shifted to vanish at frame 0, so that the loop starts in the bind pose
// and wraps without a jump.
void addSway(LivingPlant& plant, const std::vector<float>& amplitude, Random& random, int slowest = 3) {
    const std::size_t boneCount = plant.mesh.bones.size();
    for (std::size_t bone = 0; bone < boneCount; ++bone) {
        AnimationTrackRecord track;
        track.bone = static_cast<std::int32_t>(bone);
        const float phase[4] = {random.range(0, 2 * kPi), random.range(0, 2 * kPi), random.range(0, 2 * kPi),
                                random.range(0, 2 * kPi)};
        const int fast = slowest + static_cast<int>(random.unit() * 3);  // 3, 4 or 5 periods a loop (the palm 2 to 4)
        const float a = amplitude[bone];
        for (int f = 0; f < kPlantFrameCount; ++f) {
            const float t = 2 * kPi * static_cast<float>(f) / kPlantFrameCount;
            auto term = [&](int harmonic, float p) { return std::sin(harmonic * t + p) - std::sin(p); };
            const float ax = f == 0 ? 0 : a * (0.7f * term(fast, phase[0]) + 0.3f * term(1, phase[1]));
            const float ay = f == 0 ? 0 : a * (0.55f * term(fast + 1, phase[2]) + 0.3f * term(2, phase[3]));
            track.frames.push_back(turned(plant.mesh.bones[bone].local, ax, ay));
        }
        plant.tracks.push_back(std::move(track));
    }
}

// A chain of bones from `start`, heading `heading` (radians about z) at `elevation` above
// the horizontal and bending down by `bend` at each joint; the joints and the tip.
struct Chain {
    std::vector<int> bones;
    std::vector<Float3> points;  // one more than bones: the tip
};

Chain growChain(Builder& b, int parent, Float3 start, float heading, float elevation, float bend, int segments,
                float length, std::vector<float>& amplitude, float amplitudeBase, float amplitudeStep) {
    Chain c;
    Float3 position = start;
    for (int k = 0; k < segments; ++k) {
        const Float3 dir{std::cos(heading) * std::cos(elevation), std::sin(heading) * std::cos(elevation),
                         std::sin(elevation)};
        parent = b.addBone(boneName(static_cast<int>(b.mesh.bones.size())), parent, along(dir, position));
        amplitude.push_back(amplitudeBase + amplitudeStep * k);
        c.bones.push_back(parent);
        c.points.push_back(position);
        position = position + dir * length;
        elevation -= bend;
    }
    c.points.push_back(position);
    return c;
}

// The bone a point of a chain at `s` (0..1 along it) follows, half and half near a joint.
void chainWeights(const Chain& c, float s, std::array<int, 3>& bones, Float3& weights) {
    const int n = static_cast<int>(c.bones.size());
    const float at = s * n;
    const int k = std::min(n - 1, static_cast<int>(at));
    const float f = at - k;
    bones = {c.bones[static_cast<std::size_t>(k)], c.bones[static_cast<std::size_t>(k)], c.bones[static_cast<std::size_t>(k)]};
    weights = {1, 0, 0};
    if (k > 0 && f < 0.2f) {
        bones[1] = c.bones[static_cast<std::size_t>(k - 1)];
        weights = {0.5f + 2.5f * f, 0.5f - 2.5f * f, 0};
    }
}

Float3 chainPoint(const Chain& c, float s, Float3& tangent) {
    const int n = static_cast<int>(c.bones.size());
    const float at = s * n;
    const int k = std::min(n - 1, static_cast<int>(at));
    const Float3 a = c.points[static_cast<std::size_t>(k)], b2 = c.points[static_cast<std::size_t>(k) + 1];
    tangent = normalised(b2 - a);
    return lerp(a, b2, at - k);
}

// A leaf strip along the chain: `width` at its widest (shape: sin of pi s to the power
// `fullness`), every other row narrower by `serration` (the leaflets of a frond), the
// edges `fold` times the width below the midrib, both faces drawn.
void addBlade(Builder& b, const Chain& c, float width, float fullness, float serration, float fold, int rows) {
    std::vector<int> mid, left, right;
    for (int i = 0; i <= rows; ++i) {
        const float s = static_cast<float>(i) / rows;
        Float3 tangent;
        const Float3 p = chainPoint(c, s, tangent);
        Float3 side = cross(tangent, Float3{0, 0, 1});
        side = length(side) < 1e-3f ? Float3{1, 0, 0} : normalised(side);
        const Float3 up = cross(side, tangent);
        float w = width * std::pow(std::max(0.0f, std::sin(kPi * (0.08f + 0.92f * s))), fullness);
        if (i % 2 == 1) w *= 1 - serration;
        if (i == rows) w = 0;
        std::array<int, 3> bones;
        Float3 weights;
        chainWeights(c, s, bones, weights);
        mid.push_back(b.vertex(p + up * (w * 0.15f), atlas::leafU0 + (1 - atlas::leafU0) * 0.5f, s, bones, weights));
        left.push_back(b.vertex(p - side * w - up * (fold * w), atlas::leafU0, s, bones, weights));
        right.push_back(b.vertex(p + side * w - up * (fold * w), 1.0f, s, bones, weights));
    }
    for (int i = 0; i < rows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        b.triangle(mid[k], left[k], left[k + 1], true);
        b.triangle(mid[k], left[k + 1], mid[k + 1], true);
        b.triangle(mid[k], mid[k + 1], right[k + 1], true);
        b.triangle(mid[k], right[k + 1], right[k], true);
    }
}

// A tapering tube along the chain, `sides` round, u from u0 to u1 round it and v
// repeating `vRepeat` times along it.
void addTube(Builder& b, const Chain& c, float radius0, float radius1, int rows, int sides, float u0, float u1,
             float vRepeat) {
    std::vector<int> start;
    for (int i = 0; i <= rows; ++i) {
        const float s = static_cast<float>(i) / rows;
        Float3 tangent;
        const Float3 p = chainPoint(c, s, tangent);
        const BoneFrame frame = along(tangent, p);
        std::array<int, 3> bones;
        Float3 weights;
        chainWeights(c, s, bones, weights);
        const float radius = radius0 + (radius1 - radius0) * s;
        start.push_back(static_cast<int>(b.mesh.positions.size()));
        for (int k = 0; k <= sides; ++k) {
            const float a = 2 * kPi * k / sides;
            b.vertex(apply(frame, {std::cos(a) * radius, std::sin(a) * radius, 0}), u0 + (u1 - u0) * k / sides,
                     s * vRepeat, bones, weights);
        }
    }
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < sides; ++k) {
            const int i0 = start[static_cast<std::size_t>(i)] + k, i1 = i0 + 1;
            const int i2 = start[static_cast<std::size_t>(i) + 1] + k, i3 = i2 + 1;
            b.triangle(i0, i1, i3);
            b.triangle(i0, i3, i2);
        }
}

LivingPlant makePalm(std::uint32_t seed) {
    LivingPlant plant;
    plant.mesh.texture = "tex_plant.tga";
    Builder b{plant.mesh, {}};
    Random random(seed * 37u + 11u);
    std::vector<float> amplitude{0};
    const int root = b.addBone(boneName(0), -1, BoneFrame{});
    const Chain trunk = growChain(b, root, {0, 0, 2}, random.range(0, 2 * kPi), 1.5f, 0.03f, 4, 48, amplitude, 0.02f,
                                  0.01f);
    addTube(b, trunk, 9, 5.5f, 8, 8, 0, atlas::potU1, 6);
    const Float3 crown = trunk.points.back();
    const int fronds = 9;
    for (int i = 0; i < fronds; ++i) {
        const float heading = 2 * kPi * (i + random.range(-0.25f, 0.25f)) / fronds;
        const float elevation = (i % 3 == 0) ? random.range(0.9f, 1.1f) : random.range(0.45f, 0.7f);
        const Chain frond = growChain(b, trunk.bones.back(), crown, heading, elevation, random.range(0.35f, 0.5f), 3,
                                      random.range(34, 42), amplitude, 0.04f, 0.02f);
        addBlade(b, frond, random.range(15, 19), 0.6f, 0.55f, 0.35f, 18);
    }
    addSway(plant, amplitude, random, 2);
    return plant;
}

LivingPlant makeFern(std::uint32_t seed) {
    LivingPlant plant;
    plant.mesh.texture = "tex_plant.tga";
    Builder b{plant.mesh, {}};
    Random random(seed * 41u + 13u);
    std::vector<float> amplitude{0};
    const int root = b.addBone(boneName(0), -1, BoneFrame{});
    const int fronds = 11;
    for (int i = 0; i < fronds; ++i) {
        const float heading = 2 * kPi * (i + random.range(-0.3f, 0.3f)) / fronds;
        const Float3 start{std::cos(heading) * 3, std::sin(heading) * 3, 2};
        const Chain frond = growChain(b, root, start, heading, random.range(0.9f, 1.25f), random.range(0.4f, 0.55f), 3,
                                      random.range(20, 27), amplitude, 0.05f, 0.03f);
        addBlade(b, frond, random.range(9, 12), 0.8f, 0.6f, 0.45f, 16);
    }
    addSway(plant, amplitude, random);
    return plant;
}

LivingPlant makeReeds(std::uint32_t seed) {
    LivingPlant plant;
    plant.mesh.texture = "tex_plant.tga";
    Builder b{plant.mesh, {}};
    Random random(seed * 43u + 17u);
    std::vector<float> amplitude{0};
    const int root = b.addBone(boneName(0), -1, BoneFrame{});
    const int blades = 12;
    for (int i = 0; i < blades; ++i) {
        const float heading = random.range(0, 2 * kPi);
        const float r = random.range(0, 12);
        const Float3 start{std::cos(heading) * r, std::sin(heading) * r, 2};
        const Chain blade = growChain(b, root, start, heading, random.range(1.3f, 1.5f), random.range(0.12f, 0.3f), 3,
                                      random.range(38, 55), amplitude, 0.04f, 0.03f);
        addBlade(b, blade, random.range(3.5f, 5), 0.5f, 0, 0.6f, 9);
    }
    addSway(plant, amplitude, random);
    return plant;
}
}  // namespace

LivingPlant makeLivingPlant(std::uint32_t seed) {
    LivingPlant plant;
    plant.mesh.texture = "tex_plant.tga";
    Builder b{plant.mesh, {}};
    Random random(seed * 31u + 5u);
    const int root = b.addBone(boneName(0), -1, BoneFrame{});
    addPot(b);

    std::vector<float> amplitude{0};  // sway amplitude per bone, radians
    for (int s = 0; s < kStems; ++s) {
        const float heading = 2 * kPi * (s + random.range(-0.2f, 0.2f)) / kStems;
        const float lean = s == 0 ? 0.12f : random.range(0.3f, 0.5f);
        const Float3 out{std::cos(heading), std::sin(heading), 0};
        Float3 position = out * 5.0f + Float3{0, 0, 33};
        float tilt = lean;
        const float segment = random.range(20, 27) * (s == 0 ? 1.25f : 1.0f);
        int parent = root;
        std::vector<int> chain;
        for (int k = 0; k < kSegments; ++k) {
            const Float3 dir = Float3{0, 0, std::cos(tilt)} + out * std::sin(tilt);
            const int bone = b.addBone(boneName(static_cast<int>(b.mesh.bones.size())), parent, along(dir, position));
            amplitude.push_back(0.04f + 0.012f * k);
            chain.push_back(bone);
            position = position + normalised(dir) * segment;
            tilt += random.range(0.12f, 0.22f);
            parent = bone;
        }
        // the stem: a tapering tube, rings at each joint and halfway along each bone
        const int ringCount = kSegments * 2 + 1;
        std::vector<int> ringStart;
        for (int ring = 0; ring < ringCount; ++ring) {
            const int k = std::min(ring / 2, kSegments - 1);
            const BoneFrame& frame = b.world[static_cast<std::size_t>(chain[static_cast<std::size_t>(k)])];
            const float along = ring == ringCount - 1 ? segment : (ring % 2) * segment * 0.5f;
            const float radius = 2.2f * (1.0f - 0.2f * static_cast<float>(ring) / ringCount);
            std::array<int, 3> bones{chain[static_cast<std::size_t>(k)], chain[static_cast<std::size_t>(k)], chain[static_cast<std::size_t>(k)]};
            Float3 weights{1, 0, 0};
            if (ring % 2 == 0 && ring > 0 && ring < ringCount - 1) {
                // a joint: half on each bone, a little on the one below when there is one
                bones = {chain[static_cast<std::size_t>(k - 1)], chain[static_cast<std::size_t>(k)],
                         k >= 2 ? chain[static_cast<std::size_t>(k - 2)] : chain[static_cast<std::size_t>(k)]};
                weights = k >= 2 ? Float3{0.45f, 0.45f, 0.1f} : Float3{0.5f, 0.5f, 0};
            } else if (ring % 2 == 1 && k > 0) {
                bones = {chain[static_cast<std::size_t>(k)], chain[static_cast<std::size_t>(k - 1)], chain[static_cast<std::size_t>(k)]};
                weights = {0.8f, 0.2f, 0};
            }
            ringStart.push_back(static_cast<int>(b.mesh.positions.size()));
            for (int side = 0; side <= kSides; ++side) {
                const float a = 2 * kPi * side / kSides;
                const Float3 p = apply(frame, {std::cos(a) * radius, std::sin(a) * radius, along});
                b.vertex(p, atlas::stemU0 + (atlas::stemU1 - atlas::stemU0) * side / kSides,
                         static_cast<float>(ring) / (ringCount - 1), bones, weights);
            }
        }
        for (int ring = 0; ring + 1 < ringCount; ++ring)
            for (int side = 0; side < kSides; ++side) {
                const int i0 = ringStart[static_cast<std::size_t>(ring)] + side, i1 = i0 + 1;
                const int i2 = ringStart[static_cast<std::size_t>(ring) + 1] + side, i3 = i2 + 1;
                b.triangle(i0, i1, i3);
                b.triangle(i0, i3, i2);
            }
        // leaves on bones of their own, from the upper joints and the tip
        for (int l = 0; l < kLeavesPerStem; ++l) {
            const int stemBone = chain[static_cast<std::size_t>(kSegments - kLeavesPerStem + l)];
            const BoneFrame& frame = b.world[static_cast<std::size_t>(stemBone)];
            const float side = (l % 2 == 0 ? 1.0f : -1.0f);
            const Float3 at = apply(frame, {0, 0, l == kLeavesPerStem - 1 ? segment : segment * 0.6f});
            const Float3 dir = normalised(frame.z * 0.6f + frame.x * side + Float3{0, 0, -0.25f});
            const int leaf = b.addBone(boneName(static_cast<int>(b.mesh.bones.size())), stemBone, along(dir, at));
            amplitude.push_back(0.11f);
            const BoneFrame& lf = b.world.back();
            const float length = random.range(26, 36), width = length * 0.36f;
            // midrib points and edge points; the leaf droops a little towards its tip
            auto point = [&](float t, float across) {
                const float w = width * std::sin(kPi * std::pow(t, 0.8f)) * across;
                // folded along the midrib: the edges lie below it
                return apply(lf, {w, -6.0f * t * t - 0.4f * std::abs(w), t * length});
            };
            auto leafVertex = [&](float t, float across) {
                const std::array<int, 3> bones{leaf, stemBone, leaf};
                const Float3 weights = t < 0.01f ? Float3{0.5f, 0.5f, 0} : Float3{1, 0, 0};
                return b.vertex(point(t, across), atlas::leafU0 + (1 - atlas::leafU0) * (0.5f + 0.5f * across), t, bones,
                                weights);
            };
            const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
            int mid[5], left[5], right[5];
            for (int i = 0; i < 5; ++i) {
                mid[i] = leafVertex(ts[i], 0);
                left[i] = i > 0 && i < 4 ? leafVertex(ts[i], -1) : mid[i];
                right[i] = i > 0 && i < 4 ? leafVertex(ts[i], 1) : mid[i];
            }
            for (int i = 0; i < 4; ++i) {
                if (left[i] != left[i + 1]) b.triangle(mid[i], left[i + 1], mid[i + 1], true);
                if (left[i] != mid[i]) b.triangle(mid[i], left[i], left[i + 1], true);
                if (right[i] != right[i + 1]) b.triangle(mid[i], mid[i + 1], right[i + 1], true);
                if (right[i] != mid[i]) b.triangle(mid[i], right[i + 1], right[i], true);
            }
        }
    }

    addSway(plant, amplitude, random);
    return plant;
}

std::vector<NamedPlant> makeGreenhousePlants(std::uint32_t seed) {
    std::vector<NamedPlant> out;
    out.push_back({"livingplant", makeLivingPlant(seed)});
    out.push_back({"palm", makePalm(seed)});
    out.push_back({"fern", makeFern(seed)});
    out.push_back({"reeds", makeReeds(seed)});
    return out;
}

}  // namespace veldmoor::content::props
