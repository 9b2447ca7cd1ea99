/*
 * Tests loading a scene from bytes to finished objects. A SceneSpec is turned into file bytes by
 * sceneBytes, readSceneFile parses and checks them into plain records, and buildScene turns the
 * records into objects, face groups, portals and lights while appending vertices to a VertexPool.
 * Textures, models, message boxes and the cursor are reached through SceneBuildServices, which
 * RecordingServices replaces with functions that log each call. The reader tests also feed damaged
 * and cut files; the builder tests end with checkSceneFlyable, which needs a scene that has
 * already been built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "scene/scene_builder.h"
#include "scene/scene_reader.h"
#include "tests/support/scene_bytes.h"

namespace veldmoor {
namespace {

using test::boxMesh;
using test::CameraSpec;
using test::LightSpec;
using test::MaterialSpec;
using test::MeshSpec;
using test::NodeSpec;
using test::PortalSpec;
using test::SceneSpec;

// Services that hand out one texture name per distinct path and record every request.
struct RecordingServices {
    // Ids start at 1, so a texture id of 0 in a face group can only mean that no texture was set.
    std::map<std::string, TextureId> ids;
    std::vector<std::string> textureRequests;
    std::vector<std::string> staticModels;
    std::vector<std::string> animatedModels;
    std::vector<std::string> messages;
    int cursorMoves = 0;
    // The functions stored here capture this. A copied or moved RecordingServices would go on
    // writing into the original, so the tests keep it in place and pass services from it.
    SceneBuildServices services;

    RecordingServices() {
        services.getTexture = [this](const std::string& path) {
            textureRequests.push_back(path);
            // A path seen before keeps its first id, because try_emplace leaves an existing entry
            // alone; only a new path takes the next number.
            auto [it, added] = ids.try_emplace(path, static_cast<TextureId>(ids.size() + 1));
            return it->second;
        };
        services.makeStaticInstance = [this](const std::string& name, const Quat&, Vec3& size) {
            staticModels.push_back(name);
            // The model returned is empty, but the size is filled in so that a test can tell
            // whether it reaches the object.
            size = Vec3{10, 20, 30};
            return OwnedModelInstance(nullptr, nullptr);
        };
        services.makeAnimatedModel = [this](const std::string& name, const Quat&) {
            animatedModels.push_back(name);
            return OwnedAnimatedModel(nullptr, nullptr);
        };
        services.messageBox = [this](std::string_view text, std::string_view caption) {
            messages.push_back(std::string(caption) + ": " + std::string(text));
        };
        services.centreCursor = [this] { ++cursorMoves; };
    }
    // Throws for a path that was never requested, so a comparison with id also proves that the
    // builder asked for exactly this path.
    TextureId id(const std::string& path) const { return ids.at(path); }
};

CameraSpec straightCamera(int keys) {
    CameraSpec camera;
    for (int i = 0; i < keys; ++i) camera.positions.push_back({static_cast<float>(i), 0, 0});
    return camera;
}

// One scene that holds the special cases together: a material serving another entry's range, a
// visibility mesh, a parent name with a trailing space, and nodes of types 1 to 4. Several tests
// count its parts, so adding a mesh, node or light here changes their expected numbers.
SceneSpec furnishedScene() {
    SceneSpec scene;
    MeshSpec hall = boxMesh("hall", "Scene Root", {-100, -100, -100}, {100, 100, 100});
    hall.materials = {
        // Entry 0 is "None" and carries the range of material 1.
        MaterialSpec{"None", false, "", "", 0, 3, 1},
        // Entry 1 carries no range but serves entry 0; its authoring path is stripped.
        MaterialSpec{"C:\\art\\maps/tex_bark.tga", true, "", "glow_i.tga", 0, 0, 0},
        // Entry 2 has no texture name: its range gets no texture and no flags.
        MaterialSpec{"", true, "", "", 3, 3, 2},
    };
    hall.lightmapCoords = {{0.5f, 0.25f, 9}, {1, 1, 9}, {0, 1, 9}, {1, 0, 9}};
    hall.lightmapName = "lm_hall.tga";
    scene.meshes.push_back(hall);
    MeshSpec cone = boxMesh("cone", "hall", {-5, -5, -5}, {5, 5, 5}, "add_lightcone.tga");
    // The cone gets a reflection but no lightmap, the reverse of the hall, so a value carried over
    // from one mesh to the next would show.
    cone.materials[0].reflectionName = "tex_reflection.tga";
    scene.meshes.push_back(cone);
    scene.meshes.push_back(boxMesh("vismesh", "Scene Root", {-1, -1, -1}, {1, 1, 1}));
    scene.meshes.push_back(boxMesh("attic", "Scene Root ", {0, 0, 200}, {50, 50, 300}));
    scene.portals.push_back(PortalSpec{"hall", "attic", {{0, 0, 100}, {10, 0, 100}, {10, 10, 100}}, {{0, 1, 2}}, {0, 0, -1}});
    scene.cameras.push_back(straightCamera(3));
    scene.nodes.push_back(NodeSpec{"instance clock", "hall", 3, 0, {{1, 2, 3}}, {{0, 0, 1, 0}}});
    // The two spaces before 03 are deliberate input for the model name rule, and three keys make
    // this node keyframed, unlike the clock with its single key.
    scene.nodes.push_back(NodeSpec{"instance firepillar  03", "hall", 3, 10, {{0, 0, 0}, {0, 0, 50}, {0, 0, 0}}, {}});
    scene.nodes.push_back(NodeSpec{"emit fire", "hall", 2, 0, {{4, 5, 6}}, {}});
    scene.nodes.push_back(NodeSpec{"animmodel livingplant 01", "hall", 4, 0, {{7, 8, 9}}, {}});
    scene.nodes.push_back(NodeSpec{"helper", "hall", 1, 0, {}, {}});
    scene.lights.push_back(LightSpec{{1, 2, 3}, {0.5f, 0.25f, 1}, 4, 1, 2, 5000, {"instance clock", "cone"}});
    return scene;
}

// The reader keeps everything it finds: the visibility mesh is among the 4 meshes and the type 1
// helper among the 5 nodes. Sorting them out is left to the builder.
TEST(SceneReader, ReadsATestBuiltSceneToItsExactEnd) {
    const auto bytes = test::sceneBytes(furnishedScene());
    const SceneReadResult read = readSceneFile(bytes, "test.bss");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.consumed, bytes.size());
    ASSERT_EQ(read.records.meshes.size(), 4u);
    // The folder part, with its mix of both slashes, is already gone in the records; the builder
    // then puts "Textures/" in front.
    EXPECT_EQ(read.records.meshes[0].materials[1].textureName, "tex_bark.tga");
    EXPECT_EQ(read.records.portals.size(), 1u);
    EXPECT_EQ(read.records.cameras.size(), 1u);
    ASSERT_EQ(read.records.nodes.size(), 5u);
    EXPECT_EQ(read.records.nodes[2].nameSuffix, "fire");
    EXPECT_EQ(read.records.lights[0].names.size(), 2u);

    // One byte too many is not an error: ok stays true, and only complete tells that the file went
    // on after the scene.
    auto withTail = bytes;
    withTail.push_back(0);
    const SceneReadResult tail = readSceneFile(withTail, "test.bss");
    EXPECT_TRUE(tail.ok);
    EXPECT_FALSE(tail.complete);
}

TEST(SceneBuilder, BuildsObjectsGroupsInstancesAndLightsFromTheRecords) {
    RecordingServices rec;
    VertexPool pool;
    pool.append(5);  // geometry already in the pool shifts every face group
    SceneFile scene;
    buildScene(scene, readSceneFile(test::sceneBytes(furnishedScene()), "test.bss").records, pool, rec.services);

    std::vector<std::string> names;
    for (const auto& object : scene.objects) names.push_back(object->name);
    // Meshes come first in file order, then the model nodes in theirs. The visibility mesh is
    // taken out of the list, so attic moves up to index 2.
    EXPECT_EQ(names, (std::vector<std::string>{"hall", "cone", "attic", "instance clock", "instance firepillar  03",
                                               "animmodel livingplant 01"}));
    ASSERT_TRUE(scene.visibilityMesh);
    EXPECT_EQ(scene.visibilityMesh->name, "vismesh");
    EXPECT_EQ(pool.size(), 5 + 4 * 6);  // every mesh's corners, the visibility mesh's too

    const SceneObject& hall = *scene.objects[0];
    EXPECT_TRUE(hall.isRoom);
    EXPECT_FALSE(scene.objects[2]->isRoom) << "\"Scene Root \" with a trailing space is no room";
    // Three material entries give two groups, because entry 1 has a corner count of 0 and covers
    // no faces itself.
    ASSERT_EQ(hall.faceGroups.size(), 2u);
    const FaceGroup& served = hall.faceGroups[0];
    // The pool held 5 vertices, so the range starting at corner 0 begins at vertex 5 and the one
    // starting at corner 3 begins at 8.
    EXPECT_EQ(served.firstVertex, 5);
    EXPECT_EQ(served.vertexCount, 3);
    // The range comes from entry 0, but texture, two-sidedness and illumination come from entry 1,
    // which its material index points to.
    EXPECT_EQ(served.materialIndex, 1);
    EXPECT_EQ(served.baseTexture, rec.id("Textures/tex_bark.tga"));
    EXPECT_TRUE(served.twoSided);
    EXPECT_FALSE(served.additive);
    EXPECT_TRUE(served.hasIllumination);
    EXPECT_EQ(served.illuminationTexture, rec.id("Textures/glow_i.tga"));
    EXPECT_FALSE(served.hasReflection);
    EXPECT_EQ(served.reflectionTexture, 0u);
    EXPECT_TRUE(served.hasLightmap);
    EXPECT_EQ(served.lightmapTexture, rec.id("Textures/lm_hall.tga"));
    const FaceGroup& bare = hall.faceGroups[1];
    EXPECT_EQ(bare.firstVertex, 8);
    EXPECT_EQ(bare.baseTexture, 0u);
    // Entry 2 asks for two sides in the file, yet without a texture name that flag is dropped too.
    EXPECT_FALSE(bare.twoSided);
    EXPECT_FALSE(bare.additive);
    EXPECT_TRUE(hall.hasLightmap);
    EXPECT_EQ(hall.center, (Vec3{0, 0, 0}));
    EXPECT_EQ(hall.size, (Vec3{200, 200, 200}));
    // The radius is the whole diagonal of the 200 unit cube, about 346.4, not half of it.
    EXPECT_FLOAT_EQ(hall.radius, std::sqrt(3.0f) * 200.0f);

    const FaceGroup& cone = scene.objects[1]->faceGroups[0];
    EXPECT_TRUE(cone.additive);
    EXPECT_TRUE(cone.hasReflection);
    EXPECT_EQ(cone.reflectionTexture, rec.id("Textures/tex_reflection.tga"));
    EXPECT_FALSE(cone.hasLightmap);

    // The hall's first corner: position of face 0 corner 0, unit normal, both coordinates.
    const Vertex& corner = pool.vertices[5];
    EXPECT_EQ(corner.position, (Vec3{-100, -100, 100}));
    EXPECT_EQ(corner.normal, (Vec3{0, 0, 1}));
    EXPECT_EQ(corner.u, 0.0f);
    EXPECT_EQ(corner.lightmapU, 0.5f);
    EXPECT_EQ(corner.lightmapV, 0.25f);
    // The hall's 6 corners fill vertices 5 to 10, so vertex 11 is the cone's first.
    EXPECT_EQ(pool.vertices[5 + 6].lightmapU, 0.0f) << "a mesh without lightmap leaves its coordinate at 0";

    EXPECT_EQ(rec.staticModels, (std::vector<std::string>{"clock", "firepillar "}));
    EXPECT_EQ(rec.animatedModels, (std::vector<std::string>{"livingplant"}));
    const SceneObject& clock = *scene.objects[3];
    EXPECT_TRUE(clock.isStaticInstance);
    EXPECT_FALSE(clock.hasKeys) << "a node with one key is never keyframed";
    EXPECT_EQ(clock.center, (Vec3{1, 2, 3}));
    // An instance gets a fixed radius of 1000, whatever size its model reports.
    EXPECT_EQ(clock.radius, 1000.0f);
    EXPECT_EQ(clock.size, (Vec3{10, 20, 30}));
    const SceneObject& pillar = *scene.objects[4];
    EXPECT_TRUE(pillar.hasKeys);
    EXPECT_EQ(pillar.keyCount, 3);
    EXPECT_EQ(pillar.holdSteps, 10);
    EXPECT_TRUE(scene.objects[5]->isAnimatedInstance);

    ASSERT_EQ(scene.nodes.size(), 2u);  // the emitter and the type-1 helper stay nodes
    EXPECT_EQ(scene.nodes[0]->nameSuffix, "fire");
    EXPECT_EQ(scene.nodes[0]->worldPosition, (Vec3{4, 5, 6}));

    ASSERT_EQ(scene.portals.size(), 1u);
    // The centroid is the mean of the portal's points: (0 + 10 + 10) / 3 along x.
    EXPECT_FLOAT_EQ(scene.portals[0]->centroid.x, 20.0f / 3.0f);
    EXPECT_EQ(scene.cameras.size(), 1u);
    EXPECT_EQ(rec.cursorMoves, 1);

    const SceneLight& light = *scene.lights[0];
    const float ambient[4] = {3.2f, 3.2f, 3.2f, 2};
    // Diffuse is twice the light's colour, so 0.5, 0.25 and 1 become 1, 0.5 and 2. Specular must
    // be equal to it in all four components.
    const float diffuse[4] = {1, 0.5f, 2, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(light.ambient[i], ambient[i]);
        EXPECT_FLOAT_EQ(light.diffuse[i], diffuse[i]);
        EXPECT_FLOAT_EQ(light.specular[i], diffuse[i]);
    }
    EXPECT_EQ(light.position[3], 1.0f);
    EXPECT_EQ(light.names, (std::vector<std::string>{"instance clock", "cone"}));
    EXPECT_TRUE(rec.messages.empty());
}

// The end request is asked for between models, not only at the start. It turns true once clock has
// been recorded, so neither the firepillar nor the animated plant may be loaded, and stopping
// early must not raise a message.
TEST(SceneBuilder, StopsBetweenModelsOnceTheProcessIsToEnd) {
    RecordingServices rec;
    // The signal arrives while the first model loads.
    rec.services.endRequested = [&rec] { return !rec.staticModels.empty(); };
    VertexPool pool;
    SceneFile scene;
    buildScene(scene, readSceneFile(test::sceneBytes(furnishedScene()), "test.bss").records, pool, rec.services);
    EXPECT_EQ(rec.staticModels, (std::vector<std::string>{"clock"}));
    EXPECT_TRUE(rec.animatedModels.empty());
    EXPECT_TRUE(rec.messages.empty());
}

// With two spaces before the number, the first of them belongs to the name, so "firepillar " keeps
// a trailing space. When there is only one space, the name is all the text after it, and a name
// without spaces is returned whole.
TEST(SceneReader, ModelNameIsTheTextBetweenTheFirstAndTheLastSpace) {
    const std::pair<const char*, const char*> cases[] = {
        {"instance clock", "clock"},
        {"instance firepillar  03", "firepillar "},
        {"animmodel livingplant 01", "livingplant"},
        {"instance desk  02", "desk "},
        {"plain", "plain"},
    };
    for (const auto& [node, model] : cases) EXPECT_EQ(modelNameOf(node), model) << node;
}

TEST(SceneReader, RefusesInconsistentFiles) {
    struct Case {
        const char* what;
        void (*spoil)(SceneSpec&);
    };
    // Each entry breaks one rule, mostly by the smallest step. The box has 2 faces and so 6
    // corners, which makes a count of 7 one too many; the portal has points 0 to 2, so index 3 is
    // the first bad one.
    const Case cases[] = {
        {"texFaceCount below faceCount", [](SceneSpec& s) { s.meshes[0].texFaceCount = 1; }},
        {"face index past the positions", [](SceneSpec& s) { s.meshes[0].faces[1] = {0, 2, 6}; }},
        {"negative face index", [](SceneSpec& s) { s.meshes[0].faces[1] = {0, -1, 2}; }},
        {"face index not a number", [](SceneSpec& s) { s.meshes[0].faces[0][0] = std::numeric_limits<float>::quiet_NaN(); }},
        {"texture face past the coordinates", [](SceneSpec& s) { s.meshes[0].texFaces = {{0, 1, 2}, {0, 2, 4}}; }},
        {"lightmap face past the coordinates", [](SceneSpec& s) {
             // With a single lightmap coordinate only index 0 is valid, so faces that use further
             // indices must be refused.
             s.meshes[0].lightmapName = "lm.tga";
             s.meshes[0].lightmapCoords = {{0, 0, 0}};
         }},
        {"face range past the mesh", [](SceneSpec& s) { s.meshes[0].materials[0].cornerCount = 7; }},
        {"face range before the mesh", [](SceneSpec& s) { s.meshes[0].materials[0].firstCorner = -1; }},
        {"range of a missing material", [](SceneSpec& s) { s.meshes[0].materials[0].materialIndex = 1; }},
        {"portal triangle past its points", [](SceneSpec& s) { s.portals[0].triangles = {{0, 1, 3}}; }},
        {"portal without points", [](SceneSpec& s) { s.portals[0].points.clear(); s.portals[0].triangles.clear(); }},
        {"camera without keys", [](SceneSpec& s) { s.cameras[0].positions.clear(); }},
    };
    for (const Case& c : cases) {
        SceneSpec scene;
        scene.meshes.push_back(boxMesh("hall", "Scene Root", {0, 0, 0}, {10, 10, 10}));
        scene.portals.push_back(PortalSpec{"hall", "hall", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}}});
        scene.cameras.push_back(straightCamera(4));
        SceneSpec sound = scene;
        // The unspoiled scene is read first in each round, so a refusal afterwards can only come
        // from the one change made by spoil.
        ASSERT_TRUE(readSceneFile(test::sceneBytes(sound), "ok.bss").ok);
        c.spoil(scene);
        const SceneReadResult read = readSceneFile(test::sceneBytes(scene), "bad.bss");
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_FALSE(read.error.empty()) << c.what;
        // A refused file hands back no partial records, even when the fault lies in a later part
        // such as the camera and the meshes before it were sound.
        EXPECT_TRUE(read.records.meshes.empty()) << c.what;
    }
}

TEST(SceneReader, RefusesEveryTruncationAndHugeCounts) {
    const auto bytes = test::sceneBytes(furnishedScene());
    // The loop starts at 1 because zero bytes stand for a missing file, which reads as ok. Each
    // longer cut must fail, since the full file is needed to its last byte.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        const SceneReadResult read = readSceneFile(part, "cut.bss");
        ASSERT_FALSE(read.ok) << "cut at " << cut;
        // Even on failure, the reader may not claim to have consumed more bytes than it was given.
        ASSERT_LE(read.consumed, cut);
    }
    // A mesh count of two billion in a 4-byte file: refused before any allocation.
    test::ByteFixture huge;
    huge.i32(2'000'000'000);
    EXPECT_FALSE(readSceneFile(huge.bytes, "huge.bss").ok);
    test::ByteFixture negative;
    // A negative count must be refused as such; taken as an unsigned number it would become a huge
    // one.
    negative.i32(-1);
    EXPECT_FALSE(readSceneFile(negative.bytes, "negative.bss").ok);
    // A missing file reads as an empty scene.
    const SceneReadResult missing = readSceneFile({}, "missing.bss");
    EXPECT_TRUE(missing.ok);
    EXPECT_TRUE(missing.records.meshes.empty());
}

// An oversized table is not a read error: the file is read to its end, and the builder shows a
// message, cuts the table and carries on. Of 41 light names 40 remain, and the range served by
// material 321 yields no face group.
TEST(SceneBuilder, OversizedTablesShowTheMessageAndKeepTheTablesSize) {
    SceneSpec spec;
    MeshSpec mesh = boxMesh("hall", "Scene Root", {0, 0, 0}, {10, 10, 10});
    mesh.materials.clear();
    for (int i = 0; i < 322; ++i) mesh.materials.push_back(MaterialSpec{"tex_wall.tga", false, "", "", 0, 0, 0});
    // Entry 0 covers the first face, so exactly one group is left once the range in entry 321 is
    // dropped.
    mesh.materials[0].cornerCount = 3;
    mesh.materials[321] = MaterialSpec{"tex_far.tga", false, "", "", 3, 3, 321};  // beyond the table: dropped
    spec.meshes.push_back(mesh);
    LightSpec light;
    for (int i = 0; i < 41; ++i) light.names.push_back("name" + std::to_string(i));
    spec.lights.push_back(light);
    spec.lights.push_back(LightSpec{});  // after the long list the file stays in step
    spec.cameras.push_back(straightCamera(2));

    const auto read = readSceneFile(test::sceneBytes(spec), "big.bss");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.complete);
    RecordingServices rec;
    VertexPool pool;
    SceneFile scene;
    // The read result is const, so buildScene is given its own copy of the records.
    buildScene(scene, SceneRecords(read.records), pool, rec.services);
    // One message comes from the material table and one from the light's name list.
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Error: adas", "Error: adas"}));
    ASSERT_EQ(scene.objects[0]->faceGroups.size(), 1u);
    EXPECT_EQ(scene.lights[0]->names.size(), 40u);
    EXPECT_EQ(scene.lights.size(), 2u);

    // Exactly 319 entries and 39 names show nothing.
    spec.meshes[0].materials.resize(319);
    // The shortened material list also loses entry 321, so no range points past the table any
    // more.
    spec.lights[0].names.resize(39);
    RecordingServices quiet;
    SceneFile small;
    buildScene(small, readSceneFile(test::sceneBytes(spec), "ok.bss").records, pool, quiet.services);
    EXPECT_TRUE(quiet.messages.empty());
}

TEST(SceneBuilder, ASceneWithoutCameraOrRoomSaysWhatIsMissing) {
    struct Case {
        bool camera;
        bool room;
        const char* message;
    };
    // The camera is checked before the room: with both missing, only the camera message appears. A
    // null message marks the scene that can be flown.
    const Case cases[] = {
        {false, true, "Error: The scene has no camera path to fly."},
        {true, false, "Error: The scene has no room to show."},
        {false, false, "Error: The scene has no camera path to fly."},
        {true, true, nullptr},
    };
    for (const Case& c : cases) {
        SceneSpec spec;
        // A parent other than "Scene Root" keeps the mesh in the scene but makes it no room.
        spec.meshes.push_back(boxMesh("hall", c.room ? "Scene Root" : "nowhere", {0, 0, 0}, {1, 1, 1}));
        if (c.camera) spec.cameras.push_back(straightCamera(2));
        RecordingServices rec;
        VertexPool pool;
        SceneFile scene;
        buildScene(scene, readSceneFile(test::sceneBytes(spec), "t.bss").records, pool, rec.services);
        EXPECT_EQ(checkSceneFlyable(scene, rec.services), c.message == nullptr);
        if (c.message) {
            // The whole list is compared, so building and checking together may show just this one
            // message.
            EXPECT_EQ(rec.messages, std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(rec.messages.empty());
        }
    }
}

}  // namespace
}  // namespace veldmoor
