// The inspect JSON of a scene file: the keys of the shared contract, face groups as
// the builder makes them, and a refused file.
#include <gtest/gtest.h>

#include "tests/support/scene_bytes.h"
#include "tools/assets/file_summary.h"
#include "tools/assets/scene_summary.h"

namespace veldmoor {
namespace {

// inspectScene writes only members, so the caller has to open and close the object around them.
std::string inspect(const std::vector<std::uint8_t>& bytes) {
    JsonWriter json;
    json.beginObject();
    inspectScene(json, bytes);
    json.endObject();
    return json.text();
}

TEST(SceneInspect, DescribesMeshesGroupsPortalsCamerasNodesAndLights) {
    test::SceneSpec spec;
    // The visibility mesh is not listed under "meshes"; it only sets "visibilityMesh". Its corners
    // still count, so hall's first group starts at vertex 6.
    spec.meshes.push_back(test::boxMesh("vismesh", "Scene Root", {0, 0, 0}, {1, 1, 1}));
    test::MeshSpec hall = test::boxMesh("hall", "Scene Root", {0, 0, 0}, {10, 10, 10}, "add_glow.tga");
    // The box has two faces, six corners. Cutting its first material to three corners leaves the
    // other three to the material added next, which gives groups at vertices 6 and 9.
    hall.materials[0].cornerCount = 3;
    // The directory part is dropped from the texture path: the JSON has "Textures/tex_oak.tga".
    hall.materials.push_back(test::MaterialSpec{"D:\\maps\\tex_oak.tga", true, "tex_reflection.tga", "", 3, 3, 1});
    hall.lightmapCoords = {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}};
    hall.lightmapName = "lm_hall.tga";
    spec.meshes.push_back(hall);
    spec.portals.push_back(test::PortalSpec{"hall", "study", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}}});
    spec.cameras.push_back(test::CameraSpec{{{0, 0, 0}, {1, 0, 0}}, {}, {}});
    // The model is the node name without "instance " and without the final " 03". Of the two
    // spaces before the number one therefore remains, giving "firepillar ". A node without that
    // prefix, like the next one, has a null model.
    spec.nodes.push_back(test::NodeSpec{"instance firepillar  03", "hall", 3, 10, {{0, 0, 0}, {0, 0, 1}}, {}});
    spec.nodes.push_back(test::NodeSpec{"emit fire", "hall", 2, 0, {{1, 2, 3}}, {}});
    spec.lights.push_back(test::LightSpec{{1, 2, 3}, {0.5f, 0.25f, 1}, 4, 1, 2, 5000, {"instance firepillar  03"}});
    // The whole text is compared, so the order of the keys and the way numbers are printed (0.5,
    // but 1 and not 1.0) are part of what is checked.
    EXPECT_EQ(inspect(test::sceneBytes(spec)),
              R"({"complete":true,"error":null,"meshes":[{"name":"hall","parent":"Scene Root","room":true,)"
              R"("positions":6,"faces":2,"lightmap":"Textures/lm_hall.tga","faceGroups":[)"
              R"({"firstVertex":6,"vertexCount":3,"materialIndex":0,"baseTexture":"Textures/add_glow.tga",)"
              R"("additive":true,"twoSided":false,"reflection":null,"illumination":null},)"
              R"({"firstVertex":9,"vertexCount":3,"materialIndex":1,"baseTexture":"Textures/tex_oak.tga",)"
              R"("additive":false,"twoSided":true,"reflection":"Textures/tex_reflection.tga","illumination":null}]}],)"
              R"("visibilityMesh":true,"portals":[{"room":"hall","target":"study","points":3,"triangles":1}],)"
              R"("cameras":[{"keys":2}],"nodes":[)"
              R"({"name":"instance firepillar  03","parent":"hall","type":3,"keys":2,"keyParam":10,"model":"firepillar "},)"
              R"({"name":"emit fire","parent":"hall","type":2,"keys":1,"keyParam":0,"model":null}],)"
              R"("lights":[{"position":[1,2,3],"colour":[0.5,0.25,1],"reach":4,"intensity":2,"range":5000,)"
              R"("names":["instance firepillar  03"]}]})");
}

TEST(SceneInspect, TheToolFramesSceneFilesByTheirName) {
    // The extension is matched whatever its case, and the directory does not matter.
    EXPECT_EQ(inspectFormat("Models/TEST.BSS"), "bss");
    test::SceneSpec spec;
    spec.cameras.push_back(test::CameraSpec{{{0, 0, 0}}, {}, {}});
    const auto json = inspectFile("test.bss", test::sceneBytes(spec));
    ASSERT_TRUE(json.has_value());
    // rfind with position 0 can match only at the start, so this is a prefix test: the file name
    // and format come before the scene's own members.
    EXPECT_EQ(json->rfind(R"({"file":"test.bss","format":"bss","complete":true,"error":null,"meshes":[])", 0), 0u) << *json;
}

TEST(SceneInspect, ARefusedFileReportsTheReadersError) {
    test::SceneSpec spec;
    spec.meshes.push_back(test::boxMesh("hall", "Scene Root", {0, 0, 0}, {10, 10, 10}));
    auto bytes = test::sceneBytes(spec);
    // Losing the last seven bytes is enough to refuse the file as a whole: "meshes" comes out
    // empty instead of listing what was read before the cut. The byte offset in the error is left
    // open.
    bytes.resize(bytes.size() - 7);
    const std::string json = inspect(bytes);
    EXPECT_EQ(json.rfind(R"({"complete":false,"error":"truncated at byte )", 0), 0u) << json;
    EXPECT_NE(json.find(R"("meshes":[],"visibilityMesh":false,"portals":[])"), std::string::npos) << json;
}

}  // namespace
}  // namespace veldmoor
