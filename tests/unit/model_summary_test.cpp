/*
 * Compares the JSON that describes a model file, character by character, with expected text for
 * static models, skinned meshes and animations. The files are generated in memory, and the name
 * passed in selects the format. Damaged files still have to give JSON, with the error inside it
 * and a line on stderr.
 */
#include <gtest/gtest.h>

#include "tests/support/bsa_fixture.h"
#include "tests/support/bsm_fixture.h"
#include "tools/assets/model_summary.h"

namespace veldmoor {
namespace {

TEST(InspectModel, StaticModelSummary) {
    test::BsmMesh hull = test::triangleMesh("Hull", "Scene Root", {0, 0, 0, 2, 0, 0, 0, 4, 0}, {1, 0, 0});
    // The directory and drive are dropped, but the file name keeps its own extension, so bmp must
    // not turn into tga.
    hull.illuminationTexture = "C:\\x\\tex_firewood_i.bmp";
    test::BsmMarker steam;
    steam.name = "emit steam02";
    // The summary gives the position as the file holds it, without subtracting Hull's pivot as an
    // instance does.
    steam.position = {0.5f, 0, -1};
    steam.rotation = {-0.7071068f, 0, 0, 0.7071068f};
    const auto bytes = test::writeBsm({hull}, {steam});
    // The size is twice the extent of the vertices: 2 by 4 by 0 becomes [4,8,0]. Floats are
    // written with up to nine significant digits, enough to restore the exact value, which is why
    // 0.7071068f appears as 0.707106829.
    EXPECT_EQ(inspectModelJson("Models/clock.BSM", bytes),
              "{\"file\":\"Models/clock.BSM\",\"format\":\"bsm\",\"complete\":true,\"error\":null,"
              "\"meshes\":[{\"name\":\"Hull\",\"parent\":\"Scene Root\",\"hasParent\":false,\"vertices\":3,"
              "\"faces\":1,\"uvs\":3,\"baseTexture\":\"Textures/tex_wood.tga\",\"reflectionTexture\":null,"
              "\"illuminationTexture\":\"Textures/tex_firewood_i.bmp\",\"pivot\":[1,0,0]}],"
              "\"markers\":[{\"name\":\"emit steam02\",\"suffix\":\"steam02\",\"parent\":\"Hull\",\"type\":2,"
              "\"position\":[0.5,0,-1],\"rotation\":[-0.707106829,0,0,0.707106829]}],\"size\":[4,8,0]}");
}

TEST(InspectModel, FormatsByNameAndRejectedFiles) {
    test::BsaMesh m;
    m.positions = {0, 0, 0};
    m.weights = {1, 0, 0};
    m.boneIndices = {0, 0, 0};
    m.faces = {0, 0, 0};
    m.uvs = {0, 0, 0};
    m.uvFaces = {0, 0, 0};
    m.normals = std::vector<float>(9, 0.0f);
    // Bone01 names a parent that is not among the bones, which makes it the only root; Bone02
    // hangs from it.
    m.bones = {{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "Bone01", "Scene Root"},
               {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "Bone02", "Bone01"}};
    EXPECT_EQ(inspectModelJson("livingplant.bsa", test::writeBsaMesh(m)),
              "{\"file\":\"livingplant.bsa\",\"format\":\"bsa\",\"complete\":true,\"error\":null,"
              "\"texture\":\"Textures/tex_leaf.tga\",\"vertices\":1,\"faces\":1,\"uvs\":1,"
              "\"bones\":[{\"name\":\"Bone01\",\"parent\":\"Scene Root\"},{\"name\":\"Bone02\",\"parent\":\"Bone01\"}],"
              "\"roots\":[\"Bone01\"]}");
    const std::array<float, 12> frame = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // The animation format is recognised from the file name regardless of case, and tracks keep
    // file order, so 3 stays before 1.
    EXPECT_EQ(inspectModelJson("LivingPlant_ANIM.BSA", test::writeBsaAnimation(2, {{3, {frame, frame}}, {1, {frame, frame}}})),
              "{\"file\":\"LivingPlant_ANIM.BSA\",\"format\":\"bsa-anim\",\"complete\":true,\"error\":null,"
              "\"frames\":2,\"tracks\":[3,1]}");
    // Rejected files also log to stderr; capturing it keeps the test output quiet and lets the
    // lines be compared below.
    testing::internal::CaptureStderr();
    // Three bytes are too few for the first read, and the error gives the offset where that read
    // starts, not where the data ends.
    const std::vector<std::uint8_t> cut = {3, 0, 0};
    EXPECT_EQ(inspectModelJson("desk .bsm", cut),
              "{\"file\":\"desk .bsm\",\"format\":\"bsm\",\"complete\":false,\"error\":\"truncated at byte 0\","
              "\"meshes\":[],\"markers\":[],\"size\":[-3999996,-3999996,-3999996]}");
    // The first 81 characters reach exactly to the end of the error text; the fields after it are
    // left open.
    EXPECT_EQ(inspectModelJson("empty.bsa", {}).substr(0, 81),
              "{\"file\":\"empty.bsa\",\"format\":\"bsa\",\"complete\":false,\"error\":\"truncated at byte 0\"");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "veldmoor3d: models: \"desk .BSM\" truncated at byte 0\n"
              "veldmoor3d: models: \"empty.BSA\" truncated at byte 0\n");
    // An unknown extension gives an empty format name.
    EXPECT_EQ(modelFormat("desk.tga"), "");
    EXPECT_EQ(modelFormat("DESK.BSM"), "bsm");
}

}  // namespace
}  // namespace veldmoor
