#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "models/animated_model.h"
#include "tests/support/bsa_fixture.h"

namespace veldmoor {
namespace {

using test::BsaBone;
using test::BsaMesh;
using test::BsaTrack;
using Frame = std::array<float, 12>;

constexpr Frame rotZ90(float tx, float ty, float tz) { return {0, 1, 0, -1, 0, 0, 0, 0, 1, tx, ty, tz}; }
constexpr Frame plain(float tx, float ty, float tz) { return {1, 0, 0, 0, 1, 0, 0, 0, 1, tx, ty, tz}; }

void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A stem: root "Bone01" stored 10 units along x, "Bone02" 5 up its y and turned 90
// degrees about z. Three vertices: on the root, on Bone02, and blended (2, 1, 1).
BsaMesh stem() {
    BsaMesh m;
    m.positions = {10, 0, 0, 10, 5, 0, 11, 5, 0};
    m.weights = {1, 0, 0, 0, 1, 0, 2, 1, 1};
    m.boneIndices = {0, 0, 0, 1, 1, 1, 1.9f, 0, 0.5f};
    m.faces = {0, 1, 2};
    m.uvs = {0, 0, 0, 1, 0, 0, 0.5f, 1, 0};
    m.uvFaces = {0, 1, 2.7f};
    m.normals = {1, 0, 0, 1, 0, 0, 1, 0, 0};
    m.bones = {{plain(10, 0, 0), "Bone01", "Scene Root"}, {rotZ90(0, 5, 0), "Bone02", "Bone01"}};
    return m;
}

// An animation of frameCount frames whose frame 0 equals the bind pose and whose later
// frames move Bone02's translation along z by the frame number.
std::vector<std::uint8_t> stemAnimation(int frameCount) {
    BsaTrack root{0, {}}, tip{1, {}};
    for (int f = 0; f < frameCount; ++f) {
        root.frames.push_back(plain(10, 0, 0));
        tip.frames.push_back(rotZ90(0, 5, static_cast<float>(f)));
    }
    return test::writeBsaAnimation(frameCount, {root, tip});
}

struct Files {
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::vector<std::string> textures;
    ModelFileSource source() {
        return [this](std::string_view path) {
            const auto found = files.find(std::string(path));
            return found == files.end() ? PakFile{} : test::pakFileOf(found->second);
        };
    }
    TextureSource textureSource() {
        return [this](const std::string& path) {
            textures.push_back(path);
            return TextureId{9};
        };
    }
};

AnimatedModel loaded(Files& files, const std::string& name = "plant") {
    AnimatedModel model;
    model.load(name, files.source(), files.textureSource());
    return model;
}

TEST(AnimatedModel, ReadsMeshAndSkeletonToTheExactEnd) {
    const auto bytes = test::writeBsaMesh(stem());
    ReadReport report;
    const AnimatedMeshFile mesh = readAnimatedMesh("plant", bytes, &report);
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(mesh.texturePath, "Textures/tex_leaf.tga");
    EXPECT_EQ(mesh.vertexCount, 3);
    EXPECT_EQ(mesh.faceCount, 1);
    EXPECT_EQ(mesh.uvCount, 3);
    ASSERT_EQ(mesh.bones.size(), 2u);
    EXPECT_EQ(mesh.bones[1].parentName, "Bone01");
    // Axis vectors become columns; the translation goes to m[3], m[7], m[11].
    const Mat4 expected{{0, -1, 0, 0, 1, 0, 0, 5, 0, 0, 1, 0, 0, 0, 0, 1}};
    EXPECT_EQ(mesh.bones[1].localMatrix, expected);

    Files files;
    files.files["Models/plant.BSA"] = bytes;
    files.files["Models/plant_anim.BSA"] = stemAnimation(3);
    AnimatedModel model = loaded(files);
    EXPECT_EQ(files.textures, std::vector<std::string>{"Textures/tex_leaf.tga"});
    EXPECT_EQ(model.texture, 9u);
    EXPECT_EQ(model.rootBones, std::vector<std::int32_t>{0});
    EXPECT_EQ(model.bones[0].children, std::vector<std::int32_t>{1});
    // Weights (2, 1, 1) are blended as (0.5, 0.25, 0.25).
    EXPECT_EQ(model.weights[2], (Vec3{0.5f, 0.25f, 0.25f}));
    // Bind pose: Bone02 sits at (10, 5, 0) in model space; the root's stored offset is
    // cleared after the bind pose was taken.
    EXPECT_EQ(model.bones[1].bindPosition, (Vec3{10, 5, 0}));
    EXPECT_EQ(model.bones[0].localMatrix[3], 0.0f);
    ASSERT_EQ(model.animations.size(), 1u);
    EXPECT_EQ(model.animations[0].frameCount, 3);
    EXPECT_EQ(model.animations[0].trackBones, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(model.animations[0].frame(1, 2)[11], 2.0f);
}

TEST(AnimatedModel, BindPoseFrameSkinsToBindPositionsMinusTheRootOffset) {
    Files files;
    files.files["Models/plant.BSA"] = test::writeBsaMesh(stem());
    files.files["Models/plant_anim.BSA"] = stemAnimation(300);
    AnimatedModel model = loaded(files);
    model.startPlayback();
    for (int frame = 0; frame < 8; ++frame) {
        model.advance(1.0f);
        for (int v = 0; v < 3; ++v) {
            const Vec3& p = model.positions[static_cast<std::size_t>(v)];
            expectNear(model.skinnedPositions[static_cast<std::size_t>(v)], {p.x - 10, p.y, p.z});
        }
    }
    // Corners: positions by face index, texture coordinates by truncated uv index.
    expectNear(model.drawCorners[1].position, {0, 5, 0});
    EXPECT_EQ(model.drawCorners[2].u, 0.5f);  // uv index 2.7 selects uv 2 = (0.5, 1)
    EXPECT_EQ(model.drawCorners[2].v, 1.0f);
    // Normals turn with the first bone of the corner's vertex (identity in the bind pose).
    expectNear(model.skinnedNormals[1], {1, 0, 0});
}

TEST(AnimatedModel, InstancesSetUpFromOneReadingShareItsFrameTable) {
    Files files;
    files.files["Models/plant.BSA"] = test::writeBsaMesh(stem());
    files.files["Models/plant_anim.BSA"] = stemAnimation(300);
    const AnimatedModelFiles read = readAnimatedModelFiles("plant", files.source());
    AnimatedModel first, second;
    first.load(read, files.textureSource());
    second.load(read, files.textureSource());
    EXPECT_EQ(first.animations[0].frames, read.animation.frames);
    EXPECT_EQ(second.animations[0].frames, read.animation.frames);
    EXPECT_EQ(first.vertexCount, loaded(files).vertexCount);
    // Playback stays each instance's own: the second runs ahead, the first is untouched.
    first.startPlayback();
    second.startPlayback();
    for (int frame = 0; frame < 40; ++frame) second.advance(1.0f);
    first.advance(1.0f);
    EXPECT_LT(first.skinnedPositions[1].z + 1, second.skinnedPositions[1].z);
    EXPECT_EQ(first.animations[0].frame(1, 2)[11], 2.0f);
    EXPECT_EQ(read.animation.currentFrame, 0);
}

TEST(AnimatedModel, SkinningFollowsTheBonesWithTruncatedIndices) {
    BsaMesh m;
    for (int i = 0; i < 26; ++i) {
        m.bones.push_back({plain(0, 0, static_cast<float>(i)), "Bone" + std::to_string(i), i == 0 ? "Scene Root" : "Bone0"});
    }
    m.positions = {0, 0, 24, 0, 0, 25};
    m.weights = {1, 1, 1, 1, 0, 0};
    m.boneIndices = {24.9f, 24.9f, 24.9f, 25, 25, 25};
    m.faces = {0, 1, 1};
    m.uvs = {0, 0, 0};
    m.uvFaces = {0, 0, 0};
    m.normals = {1, 0, 0, 1, 0, 0, 1, 0, 0};
    Files files;
    files.files["Models/tree.BSA"] = test::writeBsaMesh(m);
    AnimatedModel model = loaded(files, "tree");
    ASSERT_EQ(model.boneCount, 26);
    // Turn bone 24 by 90 degrees about z and move it up 3; no playback runs.
    const Frame turned = rotZ90(0, 0, 27);
    model.bones[24].localMatrix = boneMatrix(turned.data());
    model.advance(0);
    // Vertex 0 follows bone 24 only (24.9 truncates to 24): it sits at the bone, so it
    // moves with the bone's translation but not with the turn.
    expectNear(model.skinnedPositions[0], {0, 0, 27});
    expectNear(model.skinnedPositions[1], {0, 0, 25});
    // The first corner's normal turns with bone 24.
    expectNear(model.skinnedNormals[0], {0, 1, 0});
}

TEST(AnimatedModel, TwoRootsAreBothClearedBeforeEveryUpdate) {
    BsaMesh m;
    m.bones = {{plain(10, 0, 0), "RootA", "Scene Root"}, {plain(0, 20, 0), "RootB", "Scene Root"}};
    m.positions = {10, 0, 0, 1, 20, 0};
    m.weights = {1, 0, 0, 1, 0, 0};
    m.boneIndices = {0, 0, 0, 1, 1, 1};
    m.faces = {0, 1, 0};
    m.uvs = {0, 0, 0};
    m.uvFaces = {0, 0, 0};
    m.normals = std::vector<float>(9, 0.0f);
    Files files;
    files.files["Models/twin.BSA"] = test::writeBsaMesh(m);
    // The animation keeps writing RootB's stored translation back.
    files.files["Models/twin_anim.BSA"] =
        test::writeBsaAnimation(2, {{1, {plain(0, 20, 0), plain(0, 20, 0)}}});
    AnimatedModel model = loaded(files, "twin");
    EXPECT_EQ(model.rootCount, 2);
    model.playing = 1;
    model.playbackRate = 0.5f;
    for (int i = 0; i < 4; ++i) {
        model.advance(1);
        expectNear(model.skinnedPositions[0], {0, 0, 0});
        expectNear(model.skinnedPositions[1], {1, 0, 0});
        EXPECT_EQ(model.bones[1].localMatrix[7], 0.0f);
    }
    // The placement translation moves everything.
    model.worldMatrix[3] = 100;
    model.advance(0);
    expectNear(model.skinnedPositions[1], {101, 0, 0});
}

struct PlaybackFixture : testing::Test {
    Files files;
    AnimatedModel model;
    void SetUp() override {
        files.files["Models/plant.BSA"] = test::writeBsaMesh(stem());
        files.files["Models/plant_anim.BSA"] = stemAnimation(300);
        model = loaded(files);
        model.playing = 1;
        model.playbackRate = 1.0f;
    }
    const Animation& animation() const { return model.animations[0]; }
    // Bone02's local z translation: the frame number it was taken from.
    float tipFrame() const { return model.bones[1].localMatrix[11]; }
};

TEST_F(PlaybackFixture, ZeroDeltaKeepsCountersButRecomputesThePose) {
    model.advance(0.5f);
    model.bones[1].localMatrix[7] = 99;  // overwritten by the pose
    model.skinnedPositions[0] = {55, 55, 55};
    model.advance(0);
    EXPECT_EQ(animation().t, 0.5f);
    EXPECT_EQ(animation().currentFrame, 0);
    EXPECT_EQ(animation().step, 0);
    EXPECT_EQ(model.bones[1].localMatrix[7], 5.0f);
    expectNear(model.skinnedPositions[0], {0, 0, 0});
}

TEST_F(PlaybackFixture, WholeStepsAdvanceAndAimThatFarAhead) {
    model.advance(2.4f);  // t 0 -> 2.4
    EXPECT_EQ(animation().currentFrame, 2);
    EXPECT_EQ(animation().step, 2);
    EXPECT_EQ(animation().t, 0.0f);
    EXPECT_EQ(tipFrame(), 0.0f);  // this step still showed frame 0 (step was 0)
    model.advance(0.5f);
    EXPECT_EQ(tipFrame(), 4.0f);  // translation of the frame being approached: 2 + 2
    // Interpolation at t = 0.5 of two equal rotations keeps the rotation.
    EXPECT_NEAR(model.bones[1].localMatrix[1], -1.0f, 1e-5f);
}

TEST_F(PlaybackFixture, TheLastFrameWrapsToTheFirst) {
    model.animations[0].currentFrame = 299;
    model.animations[0].step = 1;
    model.advance(0.5f);
    EXPECT_EQ(tipFrame(), 0.0f);  // the target after frame 299 is frame 0
    EXPECT_EQ(animation().currentFrame, 299);
    model.advance(0.6f);  // t passes 1: frame 300 does not exist, back to 0
    EXPECT_EQ(animation().currentFrame, 0);
    model.advance(0.5f);
    EXPECT_EQ(tipFrame(), 1.0f);
}

TEST_F(PlaybackFixture, TransitionHoldsFrameZeroUntilItEnds) {
    model.startPlayback();
    model.animations[0].currentFrame = 0;
    int steps = 0;
    while (model.inTransition != 0 && steps < 20) {
        model.advance(1.0f);
        ++steps;
        EXPECT_EQ(tipFrame(), 0.0f);
        EXPECT_EQ(animation().currentFrame, 0);
    }
    EXPECT_EQ(model.inTransition, 0);
    EXPECT_GE(steps, 5);  // transitionT grows by 0.2 per step and must pass 1
    EXPECT_LE(steps, 6);
    EXPECT_EQ(model.transitionT, 0.0f);
    EXPECT_EQ(model.currentAnimation, 0);
    EXPECT_EQ(animation().t, 0.0f);
    // Normal playback at rate 0.2 follows.
    for (int i = 0; i < 6; ++i) model.advance(1.0f);
    EXPECT_EQ(animation().currentFrame, 1);
}

TEST(AnimatedModel, LimitsAreEnforcedAndExtraDataIgnored) {
    // 42 bones, the first 12 of them roots: 40 bones and 11 roots are kept.
    BsaMesh m = stem();
    m.bones.clear();
    for (int i = 0; i < 42; ++i) m.bones.push_back({plain(0, 0, 0), "B" + std::to_string(i), i < 12 ? "Scene Root" : "B0"});
    ReadReport meshReport;
    const auto meshBytes = test::writeBsaMesh(m);
    EXPECT_EQ(readAnimatedMesh("big", meshBytes, &meshReport).bones.size(), 40u);
    EXPECT_FALSE(meshReport.complete);
    Files files;
    files.files["Models/big.BSA"] = meshBytes;
    // 61 tracks of 501 frames, the first for bone number 60 (outside the table).
    std::vector<BsaTrack> tracks;
    for (int k = 0; k < 61; ++k) tracks.push_back({k == 0 ? 60 : k - 1, std::vector<Frame>(501, plain(0, 0, 1))});
    files.files["Models/big_anim.BSA"] = test::writeBsaAnimation(501, tracks);
    AnimatedModel model = loaded(files, "big");
    EXPECT_EQ(model.boneCount, 40);
    EXPECT_EQ(model.rootCount, 11);
    const Animation& a = model.animations[0];
    EXPECT_EQ(a.frameCount, 500);
    ASSERT_EQ(a.trackCount, 59);  // 60 tracks read, the one for bone 60 skipped
    EXPECT_EQ(a.trackBones.front(), 0);
    EXPECT_EQ(a.trackBones.back(), 58);
    model.playing = 1;
    model.playbackRate = 1;
    model.animations[0].currentFrame = 499;
    model.advance(1.5f);
    EXPECT_EQ(model.animations[0].currentFrame, 0);
}

TEST(AnimatedModel, MissingFilesGiveAnEmptyModelOrTheBindPose) {
    Files files;
    AnimatedModel nothing = loaded(files, "ghost");
    EXPECT_EQ(nothing.vertexCount, 0);
    EXPECT_EQ(nothing.boneCount, 0);
    EXPECT_TRUE(files.textures.empty());
    nothing.startPlayback();
    nothing.advance(1);

    files.files["Models/plant.BSA"] = test::writeBsaMesh(stem());
    AnimatedModel still = loaded(files);
    ASSERT_EQ(still.animations.size(), 1u);
    EXPECT_EQ(still.animations[0].trackCount, 0);
    still.startPlayback();
    for (int i = 0; i < 10; ++i) still.advance(1);
    expectNear(still.skinnedPositions[2], {1, 5, 0});
}

TEST(AnimatedModel, EveryTruncationGivesAnEmptyModelOrTheBindPose) {
    const auto mesh = test::writeBsaMesh(stem());
    const auto anim = stemAnimation(4);
    testing::internal::CaptureStderr();
    for (std::size_t length = 0; length < mesh.size(); ++length) {
        Files files;
        files.files["Models/plant.BSA"].assign(mesh.begin(), mesh.begin() + static_cast<long>(length));
        files.files["Models/plant_anim.BSA"] = anim;
        AnimatedModel model = loaded(files);
        SCOPED_TRACE(length);
        EXPECT_EQ(model.vertexCount, 0);
        EXPECT_EQ(model.faceCount, 0);
        EXPECT_EQ(model.boneCount, 0);
        model.startPlayback();
        model.advance(3);
    }
    for (std::size_t length = 0; length < anim.size(); ++length) {
        Files files;
        files.files["Models/plant.BSA"] = mesh;
        files.files["Models/plant_anim.BSA"].assign(anim.begin(), anim.begin() + static_cast<long>(length));
        AnimatedModel model = loaded(files);
        SCOPED_TRACE(length);
        EXPECT_EQ(model.animations[0].trackCount, 0);
        EXPECT_EQ(model.animations[0].frameCount, 0);
        model.startPlayback();
        for (int i = 0; i < 8; ++i) model.advance(1);
        expectNear(model.skinnedPositions[1], {0, 5, 0});
    }
    testing::internal::GetCapturedStderr();
}

TEST(AnimatedModel, InconsistentIndicesRejectTheMesh) {
    struct Case { const char* what; void (*spoil)(BsaMesh&); };
    const Case cases[] = {
        {"bone index at the bone count", [](BsaMesh& m) { m.boneIndices[4] = 2; }},
        {"negative bone index", [](BsaMesh& m) { m.boneIndices[0] = -1; }},
        {"vertex index at the count", [](BsaMesh& m) { m.faces[2] = 3; }},
        {"uv index at the count", [](BsaMesh& m) { m.uvFaces[0] = 3; }},
        {"vertices without bones", [](BsaMesh& m) { m.bones.clear(); }},
    };
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        BsaMesh m = stem();
        c.spoil(m);
        ReadReport report;
        const AnimatedMeshFile mesh = readAnimatedMesh("bad", test::writeBsaMesh(m), &report);
        EXPECT_EQ(mesh.vertexCount, 0) << c.what;
        EXPECT_TRUE(mesh.bones.empty()) << c.what;
        EXPECT_NE(report.error, "") << c.what;
    }
    testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace veldmoor
