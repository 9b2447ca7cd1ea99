// The greenhouse plants as the saver plays them: both files of each read to their ends,
// the skeleton and the weights stay within their limits, frame 0 is the bind pose, and
// the sway is large enough to see at the tips yet smooth, also where the loop wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "models/animated_model.h"
#include "tools/content/props/props.h"

namespace veldmoor {
namespace {

const char* const kPlants[] = {"livingplant", "palm", "fern", "reeds"};

std::map<std::string, std::vector<std::uint8_t>> plantFiles(const std::string& name) {
    std::map<std::string, std::vector<std::uint8_t>> out;
    for (auto& f : content::props::makeProps(5)) {
        if (f.path == "Models/" + name + ".BSA" || f.path == "Models/" + name + "_anim.BSA") out[f.path] = std::move(f.bytes);
    }
    return out;
}

PakFile copyOf(const std::vector<std::uint8_t>& bytes) {
    PakFile f;
    f.data.reset(static_cast<std::uint8_t*>(std::malloc(bytes.size())));
    std::memcpy(f.data.get(), bytes.data(), bytes.size());
    f.size = static_cast<std::uint32_t>(bytes.size());
    return f;
}

float distance(Vec3 a, Vec3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }

TEST(PropLivingPlant, FilesReadToTheirEndsWithinTheSkeletonLimits) {
  for (const std::string name : kPlants) {
    SCOPED_TRACE(name);
    const auto files = plantFiles(name);
    ASSERT_EQ(files.size(), 2u);
    ReadReport meshReport, animReport;
    const AnimatedMeshFile mesh = readAnimatedMesh(name, files.at("Models/" + name + ".BSA"), &meshReport);
    const Animation anim = readAnimation(name, files.at("Models/" + name + "_anim.BSA"), &animReport);
    ASSERT_TRUE(meshReport.complete) << meshReport.error;
    ASSERT_TRUE(animReport.complete) << animReport.error;
    EXPECT_LE(mesh.bones.size(), 40u);
    EXPECT_GE(mesh.bones.size(), 20u);
    EXPECT_EQ(std::count_if(mesh.bones.begin(), mesh.bones.end(), [](const Bone& b) { return b.parentName == "Scene Root"; }), 1);
    EXPECT_EQ(mesh.bones[0].localMatrix[3], 0.0f);  // the root sits at the origin: the placement moves nothing
    EXPECT_EQ(mesh.bones[0].localMatrix[7], 0.0f);
    EXPECT_EQ(mesh.bones[0].localMatrix[11], 0.0f);
    EXPECT_EQ(anim.frameCount, 300);
    ASSERT_EQ(anim.trackCount, static_cast<std::int32_t>(mesh.bones.size()));
    for (std::int32_t k = 0; k < anim.trackCount; ++k) EXPECT_EQ(anim.trackBones[static_cast<std::size_t>(k)], k);
    bool threeBones = false;
    for (std::size_t v = 0; v < mesh.weights.size(); ++v) {
        const Vec3 w = mesh.weights[v];
        EXPECT_NEAR(w.x + w.y + w.z, 1.0f, 1e-5f);
        const Vec3 b = mesh.boneIndices[v];
        for (float index : {b.x, b.y, b.z}) EXPECT_LT(index, static_cast<float>(mesh.bones.size()));
        threeBones = threeBones || (w.x > 0 && w.y > 0 && w.z > 0);
    }
    if (name == "livingplant") {
        EXPECT_TRUE(threeBones);
    }
    // frame 0 is each bone's bind matrix, exactly
    for (std::size_t b = 0; b < mesh.bones.size(); ++b) {
        EXPECT_EQ(anim.frame(static_cast<std::int32_t>(b), 0).m, mesh.bones[b].localMatrix.m) << "bone " << b;
    }
  }
}

TEST(PropLivingPlant, StartsInItsBindPoseAndSwaysVisiblyAndSmoothlyRoundALoop) {
  for (const std::string name : kPlants) {
    SCOPED_TRACE(name);
    const auto files = plantFiles(name);
    AnimatedModel model;
    model.load(name,
               [&](std::string_view path) {
                   const auto it = files.find(std::string(path));
                   return it == files.end() ? PakFile{} : copyOf(it->second);
               },
               [](const std::string&) { return TextureId{1}; });
    ASSERT_GT(model.vertexCount, 100);
    model.startPlayback();
    model.advance(0.0f);
    for (std::int32_t v = 0; v < model.vertexCount; ++v) {
        ASSERT_LT(distance(model.skinnedPositions[static_cast<std::size_t>(v)], model.positions[static_cast<std::size_t>(v)]), 1e-3f)
            << "vertex " << v;
    }
    // play on: after the transition (5 ticks) the frames advance 0.2 per tick
    float largest = 0, largestStep = 0, height = 0;
    // the plant's size: its height or its reach from the stem, whichever is larger
    for (const Vec3& p : model.positions) height = std::max({height, p.z, std::sqrt(p.x * p.x + p.y * p.y)});
    std::vector<Vec3> previous = model.skinnedPositions;
    for (int tick = 0; tick < 1600; ++tick) {
        model.advance(1.0f);
        for (std::int32_t v = 0; v < model.vertexCount; ++v) {
            const auto i = static_cast<std::size_t>(v);
            largest = std::max(largest, distance(model.skinnedPositions[i], model.positions[i]));
            largestStep = std::max(largestStep, distance(model.skinnedPositions[i], previous[i]));
        }
        previous = model.skinnedPositions;
    }
    // the tips swing by more than a tenth of the plant's size (enough to see across a
    // room), less than half of it
    EXPECT_GT(largest, height * 0.1f);
    EXPECT_LT(largest, height * 0.5f);
    // and smoothly, also where the loop wraps: under 0.4 degrees of the size a tick
    EXPECT_LT(largestStep, height * 0.007f);
  }
}

}  // namespace
}  // namespace veldmoor
