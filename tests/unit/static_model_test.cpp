/*
 * Builds model files in memory, passes them to readStaticModel and checks the resulting model
 * together with its ReadReport. One well-formed cabinet file serves three purposes: it is compared
 * field by field, cut at each possible length, and extended by a stray byte. Other tests spoil a
 * single triangle mesh or overwrite a count to show that inconsistent data yields the empty model.
 * A rejected file gives an error text and a warning on stderr, while a file that is absent gives
 * the empty model silently. Tests that expect warnings capture stderr first and must fetch it
 * again before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "models/static_model.h"
#include "tests/support/bsm_fixture.h"

namespace veldmoor {
namespace {

using test::BsmMarker;
using test::BsmMesh;

// Hull (illumination only) with a two-face box side, a Lid under it with a reflection,
// a CollMesh hanging from the root, and two emitter markers.
std::vector<std::uint8_t> cabinetFile() {
    BsmMesh hull;
    // The two paths mix backslashes and a forward slash. The reader keeps what follows the last
    // separator of either kind and puts "Textures/" in front.
    hull.baseTexture = "D:\\art\\maps/tex_cabinet.tga";
    hull.illuminationTexture = "D:\\art\\tex_cabinet_i.tga";
    hull.name = "Hull";
    hull.pivot = {1, 2, 3};
    hull.positions = {0, 0, 0, 10, 0, 0, 10, 20, 0, 0, 20, -5};
    // Indices are stored as floats, three to a face, and the fractions here and in uvFaces show
    // that they are truncated.
    hull.faces = {0, 1, 2.9f, 0, 2, 3};
    // Three floats per entry: u, v and a third value, 9 here, that must not turn up in the
    // corners.
    hull.uvs = {0, 0, 9, 1, 0, 9, 1, 1, 9, 0, 1, 9};
    hull.uvFaces = {0, 1, 2, 0, 2.5f, 3};
    // One normal per face corner, six in all, and not one per vertex. Their values show which
    // corner each ended up in.
    hull.normals = {0, 0, 1, 0, 0, 2, 0, 0, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The last argument is the pivot. Subtracting z 30 brings the lid's corners to z 0, as corner
    // 1 shows below.
    BsmMesh lid = test::triangleMesh("Lid", "Hull", {0, 0, 30, 10, 0, 30, 0, 10, 30}, {0, 0, 30});
    lid.reflectionTexture = "tex_reflection.tga";
    // These extremes set the box except for its lowest z, which is Hull's -5. The box measures 12
    // by 22 by 36, and the expected size is twice that: {24, 44, 72}.
    BsmMesh coll = test::triangleMesh("CollMesh", "Scene Root", {-1, -1, -1, 11, 21, 31, 0, 0, 0});
    BsmMarker flame;
    flame.position = {5, 5, 5};
    flame.name = "emit smcandleflame";
    flame.rotation = {-0.7071068f, 0, 0, 0.7071068f};
    BsmMarker steam;
    steam.name = "emit steam01";
    steam.parentName = "Lid";
    return test::writeBsm({hull, lid, coll}, {flame, steam});
}

TEST(StaticModel, ReadsEveryFieldToTheExactEnd) {
    const auto bytes = cabinetFile();
    ReadReport report;
    const StaticModel model = readStaticModel("cabinet ", bytes, &report);
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(model.name, "cabinet ");
    ASSERT_EQ(model.meshCount, 3);
    ASSERT_EQ(model.meshes.size(), 3u);

    const ModelMesh& hull = model.meshes[0];
    EXPECT_EQ(hull.baseTexturePath, "Textures/tex_cabinet.tga");
    EXPECT_EQ(hull.material.hasReflection, 0);
    EXPECT_EQ(hull.reflectionTexturePath, "");
    EXPECT_EQ(hull.material.hasIllumination, 1);
    EXPECT_EQ(hull.illuminationTexturePath, "Textures/tex_cabinet_i.tga");
    EXPECT_EQ(hull.hasParent, 0);
    EXPECT_EQ(hull.vertexCount, 4);
    EXPECT_EQ(hull.faceCount, 2);
    EXPECT_EQ(hull.uvCount, 4);
    EXPECT_EQ(hull.pivot, (Vec3{1, 2, 3}));
    // Two faces of three corners are expanded to six entries, so a vertex shared by both faces
    // appears twice.
    ASSERT_EQ(hull.corners.size(), 6u);
    // Corner 2 of face 0: stored index 2.9 truncates to vertex 2; position minus pivot.
    EXPECT_EQ(hull.corners[2].position, (Vec3{9, 18, -3}));
    EXPECT_EQ(hull.corners[2].normal, (Vec3{0, 0, 3}));
    EXPECT_EQ(hull.corners[2].u, 1.0f);
    EXPECT_EQ(hull.corners[2].v, 1.0f);
    // Corner 1 of face 1: uv index 2.5 selects uv 2.
    EXPECT_EQ(hull.corners[4].position, (Vec3{9, 18, -3}));
    // Corner 4 uses vertex 2 again, so its position equals that of corner 2, but its normal is the
    // fifth one stored. Normals follow the corner number, not the vertex index.
    EXPECT_EQ(hull.corners[4].normal, (Vec3{0, 1, 0}));
    // Vertex 3 is (0, 20, -5); less the pivot (1, 2, 3) that is (-1, 18, -8).
    EXPECT_EQ(hull.corners[5].position, (Vec3{-1, 18, -8}));
    EXPECT_EQ(hull.corners[5].u, 0.0f);

    const ModelMesh& lid = model.meshes[1];
    EXPECT_EQ(lid.parentName, "Hull");
    EXPECT_EQ(lid.hasParent, 1);
    EXPECT_EQ(lid.material.hasReflection, 1);
    EXPECT_EQ(lid.reflectionTexturePath, "Textures/tex_reflection.tga");
    EXPECT_EQ(lid.corners[1].position, (Vec3{10, 0, 0}));
    EXPECT_EQ(model.meshes[2].name, "CollMesh");
    EXPECT_EQ(model.meshes[2].hasParent, 0);

    ASSERT_EQ(model.markers.size(), 2u);
    const MarkerNode& flame = model.markers[0];
    EXPECT_EQ(flame.name, "emit smcandleflame");
    // The suffix is the part after "emit "; the full name is kept beside it.
    EXPECT_EQ(flame.nameSuffix, "smcandleflame");
    EXPECT_EQ(flame.parentName, "Hull");
    EXPECT_EQ(flame.position, (Vec3{5, 5, 5}));
    EXPECT_EQ(flame.rotation, (Quat{-0.7071068f, 0, 0, 0.7071068f}));
    EXPECT_EQ(flame.type, 2);
    EXPECT_EQ(flame.visible, 0);
    EXPECT_EQ(model.markers[1].parentName, "Lid");

    // Box over every stored position of every mesh, CollMesh included: x -1..11,
    // y -1..21, z -5..31.
    EXPECT_EQ(model.size, (Vec3{24, 44, 72}));
}

// The size of an empty model is negative on each axis, not zero, so a caller must look at
// meshCount before using it as an extent.
void expectEmpty(const StaticModel& model) {
    EXPECT_EQ(model.meshCount, 0);
    EXPECT_TRUE(model.meshes.empty());
    EXPECT_TRUE(model.markers.empty());
    EXPECT_EQ(model.size, (Vec3{-3999996, -3999996, -3999996}));
}

TEST(StaticModel, EveryTruncationGivesTheEmptyModel) {
    const auto bytes = cabinetFile();
    // Capturing keeps one warning per length out of the test output and lets them be counted
    // afterwards.
    testing::internal::CaptureStderr();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // An exact-size copy, so an over-read shows under the address sanitizer.
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
        ReadReport report;
        // For length 0 the span still points at real memory, because data() of an empty vector may
        // be null. A null span stands for a missing file, which gives no warning, whereas an empty
        // file has to be reported as truncated at byte 0.
        const StaticModel model = readStaticModel("cabinet ", {cut.empty() ? bytes.data() : cut.data(), length}, &report);
        SCOPED_TRACE(length);
        expectEmpty(model);
        EXPECT_EQ(model.name, "cabinet ");
        EXPECT_FALSE(report.complete);
        EXPECT_NE(report.error, "");
    }
    const std::string warnings = testing::internal::GetCapturedStderr();
    // One warning line per rejected file.
    EXPECT_EQ(static_cast<std::size_t>(std::count(warnings.begin(), warnings.end(), '\n')), bytes.size());
    // The first warning belongs to length 0, and 55 is the length of that whole line with its
    // newline. The space before ".BSM" comes from the name "cabinet ", which is used unchanged.
    EXPECT_EQ(warnings.substr(0, 55), "veldmoor3d: models: \"cabinet .BSM\" truncated at byte 0\n");
}

TEST(StaticModel, InconsistentFilesAreRejected) {
    struct Case {
        const char* what;
        void (*spoil)(BsmMesh&);
    };
    // The mesh has three vertices and three uvs, so 3 is the first index out of range.
    // Not-a-number and 3e9 do not fit a 32-bit integer, and converting such a float is undefined
    // in C++, so the range has to be tested before the conversion.
    const Case cases[] = {
        {"uv face count differs", [](BsmMesh& m) { m.uvFaceCount = 0; m.uvFaces.clear(); }},
        {"vertex index at the count", [](BsmMesh& m) { m.faces[1] = 3; }},
        {"negative vertex index", [](BsmMesh& m) { m.faces[1] = -1; }},
        {"uv index at the count", [](BsmMesh& m) { m.uvFaces[2] = 3; }},
        {"not-a-number index", [](BsmMesh& m) { m.faces[0] = std::numeric_limits<float>::quiet_NaN(); }},
        {"huge index", [](BsmMesh& m) { m.faces[0] = 3e9f; }},
    };
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        // A fresh valid mesh for each case, so that just one rule is broken at a time.
        BsmMesh mesh = test::triangleMesh("Hull", "Scene Root", {0, 0, 0, 1, 0, 0, 0, 1, 0});
        c.spoil(mesh);
        const auto bytes = test::writeBsm({mesh}, {});
        ReadReport report;
        expectEmpty(readStaticModel("bad", bytes, &report));
        EXPECT_NE(report.error, "") << c.what;
    }
    // Counts that cannot fit in the file.
    test::ByteFixture hugeMeshCount;
    // Eight bytes that announce 2147483647 meshes: the count has to be weighed against the bytes
    // left before storage is set aside for it.
    hugeMeshCount.i32(0x7fffffff).i32(0);
    expectEmpty(readStaticModel("bad", hugeMeshCount.bytes));
    auto hugeVertices = test::writeBsm({test::triangleMesh("Hull", "Scene Root", {0, 0, 0, 1, 0, 0, 0, 1, 0})}, {});
    // vertexCount sits after the count (4), texture string (4 + 19), two flags, "Hull"
    // (8) and "Scene Root" (14).
    const std::size_t vertexCountAt = 4 + 4 + 19 + 2 + 8 + 14;
    // At 12 bytes per position, 0x40000000 vertices need exactly three times 2^32 bytes. In 32-bit
    // arithmetic that product wraps to 0, so a size check done that way would let the count
    // through.
    const std::int32_t huge = 0x40000000;
    std::memcpy(&hugeVertices[vertexCountAt], &huge, 4);
    expectEmpty(readStaticModel("bad", hugeVertices));
    // Ends the capture; the text itself is not examined here.
    testing::internal::GetCapturedStderr();
}

TEST(StaticModel, OnlyTheExactRootNameMeansNoParent) {
    struct Case { const char* parent; std::uint8_t hasParent; };
    // A trailing space, a missing letter or a different case each make the name an ordinary
    // parent. A mesh that names itself also counts as having one.
    const Case cases[] = {{"Scene Root", 0}, {"Scene Root ", 1}, {"Scene Roo", 1}, {"scene root", 1}, {"Hull", 1}};
    for (const auto& c : cases) {
        const auto bytes = test::writeBsm({test::triangleMesh("Hull", c.parent, {0, 0, 0, 1, 0, 0, 0, 1, 0})}, {});
        const StaticModel model = readStaticModel("m", bytes);
        ASSERT_EQ(model.meshes.size(), 1u);
        EXPECT_EQ(model.meshes[0].hasParent, c.hasParent) << c.parent;
    }
}

TEST(StaticModel, MissingFileIsEmptyWithoutWarning) {
    testing::internal::CaptureStderr();
    ReadReport report;
    // An empty span with a null pointer stands for the missing file. The report still says
    // incomplete, so the caller can tell without a warning.
    const StaticModel model = readStaticModel("desk ", {}, &report);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectEmpty(model);
    EXPECT_EQ(model.name, "desk ");
    EXPECT_FALSE(report.complete);
}

TEST(StaticModel, TrailingBytesAreKeptButNotComplete) {
    auto bytes = cabinetFile();
    // One byte more than the format needs. The meshes are kept, unlike after a truncation, and
    // complete alone shows the mismatch.
    bytes.push_back(0);
    ReadReport report;
    const StaticModel model = readStaticModel("cabinet ", bytes, &report);
    EXPECT_EQ(model.meshCount, 3);
    EXPECT_FALSE(report.complete);
}

}  // namespace
}  // namespace veldmoor
