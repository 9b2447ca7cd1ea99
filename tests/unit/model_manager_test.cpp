/*
 * Checks model loading, instance building and per-frame instance updates, without real files,
 * textures or windows. Most tests put generated BSM bytes into an in-memory archive, have the
 * manager instantiate a model by name, and then inspect the shared model, the vertex pool and the
 * nodes of the instance. Expected pool offsets and texture ids depend on the order in which meshes
 * and textures are handed over, so changing the robot model shifts numbers in several tests. The
 * last test skips the manager and compares built instances with a slow reference on generated
 * models.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

#include "models/model_manager.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/bsm_fixture.h"

namespace veldmoor {
namespace {

using test::BsmMarker;
using test::BsmMesh;

// An in-memory archive that counts reads; lookups ignore letter case like the real one.
struct FakeFiles {
    // Keys have to be stored in lower case, because open folds only the path it is asked for; a
    // key with a capital would not be found.
    std::map<std::string, std::vector<std::uint8_t>> files;  // lower-case path
    std::vector<std::string> reads;

    // The path is recorded before the lookup and in its original spelling, so failed lookups count
    // as reads too and tests can check the exact path the manager builds.
    PakFile open(std::string_view path) {
        reads.emplace_back(path);
        std::string key(path);
        // The cast to unsigned char is needed because tolower has undefined behaviour for negative
        // values other than EOF, which a plain char can hold.
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto found = files.find(key);
        // A path that is not in the map yields a default PakFile, which stands for a missing file.
        return found == files.end() ? PakFile{} : test::pakFileOf(found->second);
    }
};

// The manager is declared last so that it is constructed after, and destroyed before, the members
// it uses: its two callbacks reach files and textureRequests through this, and it is given the
// pool and the platform.
struct ManagerFixture : testing::Test {
    FakeFiles files;
    std::vector<std::string> textureRequests;
    VertexPool pool;
    FakePlatform platform;
    ModelManager manager{[this](std::string_view path) { return files.open(path); },
                         [this](const std::string& path) {
                             // The id is the number of requests so far, so ids start at 1 and a
                             // repeated path gets a new one. In the robot model the illumination
                             // texture is request 2 and the reflection texture is request 4.
                             textureRequests.push_back(path);
                             return static_cast<TextureId>(textureRequests.size());
                         },
                         pool, platform};

    // "Hull" (pivot 1, 0, 0) with two children "Arm" and "Leg" and a grandchild "Hand"
    // under "Arm", plus "CollMesh"; markers on Hull and Arm.
    void addRobot(const std::string& lowerPath) {
        // Each mesh is one triangle given in model space together with its pivot. Pivots are in
        // model space too, not relative to the parent: Hand at (5, 3, 0) sits (0, 3, 0) away from
        // Arm at (5, 0, 0).
        BsmMesh hull = test::triangleMesh("Hull", "Scene Root", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0});
        hull.illuminationTexture = "tex_robot_i.tga";
        BsmMesh arm = test::triangleMesh("Arm", "Hull", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {5, 0, 0});
        // The drive and directory are there to be dropped: the texture is later requested as
        // Textures/tex_reflection.tga.
        arm.reflectionTexture = "x:\\tex_reflection.tga";
        BsmMesh hand = test::triangleMesh("Hand", "Arm", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {5, 3, 0});
        BsmMesh leg = test::triangleMesh("Leg", "Hull", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, -4});
        BsmMesh coll = test::triangleMesh("CollMesh", "Scene Root", {0, 0, 0, 1, 0, 0, 0, 1, 0});
        BsmMarker glow;
        // No parent is named here or for the lamp below, and both markers end up on Hull.
        glow.name = "emit whiteglow";
        glow.position = {2, 0, 1};
        BsmMarker steam;
        steam.name = "emit steam01";
        steam.parentName = "Arm";
        steam.position = {6, 1, 0};
        BsmMarker other;
        other.name = "lamp";
        other.type = 1;
        // The order of this list fixes the node indices that the tests use: Hull 0, Arm 1, Hand 2,
        // Leg 3, CollMesh 4.
        files.files[lowerPath] = test::writeBsm({hull, arm, hand, leg, coll}, {glow, steam, other});
    }
};

TEST_F(ManagerFixture, LoadingRegistersMeshesInThePoolAndRequestsTextures) {
    addRobot("models/robot.bsm");
    // Starting from a pool that is not empty shows that vertex ranges and indices are offsets into
    // the whole pool rather than into the model.
    pool.append(7);  // geometry appended before (the scene's rooms)
    ModelInstance instance;
    ASSERT_TRUE(manager.instantiate(instance, "robot"));
    // The path is the name between Models/ and .BSM, and the archive is read once for the whole
    // model.
    EXPECT_EQ(files.reads, std::vector<std::string>{"Models/robot.BSM"});
    // Requests follow mesh order, with the base texture first and then the mesh's extra one. The
    // shared wood texture is asked for again by each of the five meshes, so the manager leaves any
    // sharing of textures to the callback.
    EXPECT_EQ(textureRequests, (std::vector<std::string>{"Textures/tex_wood.tga", "Textures/tex_robot_i.tga",
                                                         "Textures/tex_wood.tga", "Textures/tex_reflection.tga",
                                                         "Textures/tex_wood.tga", "Textures/tex_wood.tga",
                                                         "Textures/tex_wood.tga"}));
    EXPECT_EQ(pool.size(), 7 + 5 * 3);
    const StaticModel& model = manager.models[0];
    EXPECT_EQ(manager.modelCount, 1);
    // Hull takes vertices 7 to 9, so Arm starts at 7 + 3 = 10. The end is exclusive, hence 13 for
    // three vertices.
    EXPECT_EQ(model.meshes[1].firstVertex, 10);
    EXPECT_EQ(model.meshes[1].endVertex, 13);
    EXPECT_EQ(model.meshes[1].indices, (std::vector<std::uint32_t>{10, 11, 12}));
    EXPECT_EQ(model.meshes[1].indexCount, 3);
    // Corner positions relative to the pivot (5, 0, 0), lightmap coordinate left 0.
    EXPECT_EQ(pool.vertices[11].position, (Vec3{-4, 0, 0}));
    EXPECT_EQ(pool.vertices[11].u, 1.0f);
    EXPECT_EQ(pool.vertices[11].normal, (Vec3{0, 0, 1}));
    EXPECT_EQ(pool.vertices[11].lightmapU, 0.0f);
    // Material ids are the return values of the texture callback, here those of the fourth and the
    // second request.
    EXPECT_EQ(instance.nodes[1].material.reflectionTexture, 4u);
    EXPECT_EQ(instance.nodes[0].material.illuminationTexture, 2u);
    EXPECT_EQ(instance.nodes[1].indices, model.meshes[1].indices.data());  // shared, not copied
}

TEST_F(ManagerFixture, ModelsAreSharedByExactNameAndLoadedOncePerName) {
    // The trailing space is part of the model name and has to survive into the path, or the file
    // would not be found.
    addRobot("models/desk .bsm");
    ModelInstance a, b, c;
    ASSERT_TRUE(manager.instantiate(a, "desk "));
    ASSERT_TRUE(manager.instantiate(b, "desk "));
    EXPECT_EQ(files.reads.size(), 1u);
    EXPECT_EQ(manager.modelCount, 1);
    ASSERT_TRUE(manager.instantiate(c, "Desk "));  // case matters here, not in the archive
    EXPECT_EQ(files.reads.size(), 2u);
    EXPECT_EQ(manager.modelCount, 2);
    EXPECT_EQ(c.nodeCount, 5);
    // The second spelling is a separate model, so its vertices were appended to the pool again and
    // start elsewhere, while a and b point at one range.
    EXPECT_NE(c.nodes[0].firstVertex, a.nodes[0].firstVertex);
    EXPECT_EQ(a.nodes[0].firstVertex, b.nodes[0].firstVertex);
}

// A file that is not found still counts as a successful instantiate: the slot stays taken under
// that name with an empty model. Only running out of slots makes the call return false and shows a
// message.
TEST_F(ManagerFixture, MissingFileHoldsItsSlotSilentlyAndFullSlotsRefuse) {
    ModelInstance missing;
    EXPECT_TRUE(manager.instantiate(missing, "ghost"));
    EXPECT_EQ(missing.nodeCount, 0);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(manager.instantiate(missing, "ghost"));
    EXPECT_EQ(files.reads.size(), 1u);  // never read again
    // A model without geometry has a large negative size on each axis rather than zero, so code
    // that reads the size cannot take zero as the sign of an empty model.
    EXPECT_EQ(manager.models[0].size, (Vec3{-3999996, -3999996, -3999996}));

    // The count starts at 1 because "ghost" already holds slot 0. The 39 further names have no
    // files either, yet each takes a slot, which brings the total to 40.
    for (int i = 1; i < ModelManager::maxModels; ++i) {
        ModelInstance instance;
        manager.instantiate(instance, "model" + std::to_string(i));
    }
    EXPECT_EQ(manager.modelCount, 40);
    ModelInstance refused;
    EXPECT_FALSE(manager.instantiate(refused, "one too many"));
    EXPECT_EQ(refused.nodeCount, 0);
    // The single message comes from the refused call; the 40 missing files before it added none.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Not found one too many");
    EXPECT_EQ(platform.messages[0].caption, "Error");
    EXPECT_EQ(manager.modelCount, 40);

    manager.unloadAll();
    EXPECT_EQ(manager.modelCount, 0);
    EXPECT_EQ(manager.models[0].meshCount, 0);
}

// Child lists come from matching parent names, in rising node index. Marker positions are stored
// in model space in the file and become offsets from the pivot of the node they hang on.
TEST_F(ManagerFixture, InstanceLinksChildrenInIndexOrderAndMovesMarkersToPivots) {
    addRobot("models/robot.bsm");
    ModelInstance instance;
    manager.instantiate(instance, "robot");
    ASSERT_EQ(instance.nodeCount, 5);
    // Hand is missing from this list because only direct children are linked; it appears under
    // Arm.
    EXPECT_EQ(instance.nodes[0].children, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(instance.nodes[0].childCount, 2);
    EXPECT_EQ(instance.nodes[1].children, (std::vector<std::int32_t>{2}));
    EXPECT_TRUE(instance.nodes[4].children.empty());  // CollMesh: nobody's child, no children
    EXPECT_EQ(instance.nodes[0].markerCount, 2);      // whiteglow and lamp
    // The glow at (2, 0, 1) minus Hull's pivot (1, 0, 0) gives (1, 0, 1); the steam at (6, 1, 0)
    // minus Arm's pivot (5, 0, 0) gives (1, 1, 0).
    EXPECT_EQ(instance.nodes[0].markers[0].position, (Vec3{1, 0, 1}));
    EXPECT_EQ(instance.nodes[1].markers[0].position, (Vec3{1, 1, 0}));
    EXPECT_EQ(instance.size, manager.models[0].size);
}

TEST_F(ManagerFixture, ZeroAnglesPlaceNodesAtTheirPivots) {
    addRobot("models/robot.bsm");
    ModelInstance instance;
    manager.instantiate(instance, "robot");
    // CollMesh gets a position that the update would not compute, so any write to it would show.
    instance.nodes[4].position = {9, 9, 9};
    Frustum everything;
    // With a zero normal and d = 1 the plane distance is 1 for any point, so nothing is culled.
    everything.planes.fill(Plane{0, 0, 0, 1});
    // The robot has visible emitter markers here, so this also shows that an update without a
    // callback is allowed.
    instance.updateInstance(everything, nullptr);
    for (int i = 0; i < 4; ++i) {
        const InstanceNode& node = instance.nodes[static_cast<std::size_t>(i)];
        // With no rotation, a node lies at its parent's position plus the difference of their
        // pivots, which adds up to its own pivot: for Hand, (5, 0, 0) + (0, 3, 0) = (5, 3, 0).
        EXPECT_EQ(node.position, node.pivot) << node.name;
        EXPECT_EQ(node.forwardMatrix, identityMat4);
        EXPECT_EQ(node.inverseMatrix, identityMat4);
    }
    EXPECT_EQ(instance.nodes[4].position, (Vec3{9, 9, 9}));  // outside the Hull's subtree
}

TEST_F(ManagerFixture, AnglesRotateChildrenAboutTheirParents) {
    addRobot("models/robot.bsm");
    ModelInstance instance;
    manager.instantiate(instance, "robot");
    // Angles are given in degrees and only recorded here; the rotation and the positions of the
    // children are checked after updateInstance has run.
    instance.setNodeAngleZ("Arm", 90);
    instance.setNodeAngleY("Nothing", 45);  // no such node: nothing happens
    instance.updateInstance(Frustum{}, nullptr);
    const InstanceNode& arm = instance.nodes[1];
    EXPECT_EQ(arm.angleZ, 90.0f);
    // A quaternion holds the half angle, and the conversion uses 3.14 for pi: 90 * 3.14 / 180 / 2
    // = 0.785. A more exact pi would give 0.7071 instead of 0.7068 and fail this comparison.
    EXPECT_FLOAT_EQ(arm.localRotation.z, std::sin(0.785f));
    EXPECT_FLOAT_EQ(arm.localRotation.w, std::cos(0.785f));
    EXPECT_EQ(arm.localRotation.x, 0.0f);
    // Hand's pivot offset (0, 3, 0) from Arm, turned by Arm's rotation (nearly 90
    // degrees about z), lands near (-3, 0, 0) from Arm's position.
    const InstanceNode& hand = instance.nodes[2];
    // The tolerance covers the shortened pi: the turn is 1.57 radians, so y comes out as 3 *
    // cos(1.57), about 0.0024, instead of 0.
    EXPECT_NEAR(hand.position.x, 5 - 3, 0.01f);
    EXPECT_NEAR(hand.position.y, 0, 0.01f);
    Mat4 expected;
    // Hull is not turned, so Arm's matrix depends on its own rotation alone, and it is built from
    // the conjugate of that rotation.
    expected.fromQuat(conjugate(arm.localRotation));
    EXPECT_EQ(arm.forwardMatrix, expected);
}

// A marker is handed on while its signed distance to the plane is greater than -175. The test
// moves one plane across that limit and then turns the instance.
TEST_F(ManagerFixture, VisibleEmitterMarkersAreHandedOnWithWorldPositions) {
    addRobot("models/robot.bsm");
    ModelInstance instance;
    manager.instantiate(instance, "robot");
    instance.position = {1000, 0, 0};
    Frustum frustum;
    frustum.planes.fill(Plane{0, 0, 0, 1});
    std::vector<std::string> emitted;
    auto emit = [&](const MarkerNode& marker) { emitted.push_back(marker.nameSuffix); };
    // Hull's marker lands at x = 1000 + 1 + 1 = 1002, exactly 175 outside x < 827.
    frustum.planes[0] = Plane{-1, 0, 0, 1002 - 175};
    // The glow's distance is -1002 + 827 = -175, exactly on the limit, and the steam at x = 1006
    // is at -179, so neither is handed on.
    instance.updateInstance(frustum, emit);
    EXPECT_EQ(emitted, (std::vector<std::string>{}));  // touching from outside: hidden
    // World positions are brought up to date for hidden markers as well, since the visibility test
    // needs them.
    EXPECT_EQ(instance.nodes[0].markers[0].worldPosition, (Vec3{1002, 0, 1}));
    EXPECT_EQ(instance.nodes[1].markers[0].worldPosition, (Vec3{1006, 1, 0}));
    // Half a unit more puts the glow at -174.5 and inside the limit, while the steam stays hidden
    // at -178.5.
    frustum.planes[0].d = 1002 - 175 + 0.5f;
    instance.updateInstance(frustum, emit);
    EXPECT_EQ(emitted, (std::vector<std::string>{"whiteglow"}));  // the lamp is no emitter
    // Now both distances are positive. The list is cleared first because the callback only appends
    // to it.
    frustum.planes[0].d = 5000;
    emitted.clear();
    instance.updateInstance(frustum, emit);
    // Hull's marker comes before Arm's because a parent is handled before its children.
    EXPECT_EQ(emitted, (std::vector<std::string>{"whiteglow", "steam01"}));

    // The instance rotation turns the marker offsets the way drawing turns the model.
    instance.rotation = {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};
    instance.updateInstance(frustum, emit);
    // Only the offset from the node is turned: (1, 0, 1) becomes (0, -1, 1). Hull's own (1, 0, 0)
    // is added unturned, so x is 1000 + 1 + 0 = 1001 and y is -1.
    const Vec3 w = instance.nodes[0].markers[0].worldPosition;
    EXPECT_NEAR(w.x, 1001, 1e-4f);
    EXPECT_NEAR(w.y, -1, 1e-4f);
    EXPECT_NEAR(w.z, 1, 1e-4f);
}

TEST_F(ManagerFixture, LoopingHierarchiesEnd) {
    // "Hull" claims "Arm" as parent and "Arm" claims "Hull": a corrupt loop.
    files.files["models/loop.bsm"] = test::writeBsm(
        {test::triangleMesh("Hull", "Arm", {0, 0, 0, 1, 0, 0, 0, 1, 0}),
         test::triangleMesh("Arm", "Hull", {0, 0, 0, 1, 0, 0, 0, 1, 0}),
         test::triangleMesh("Arm", "Hull", {0, 0, 0, 1, 0, 0, 0, 1, 0})},
        {});
    ModelInstance instance;
    manager.instantiate(instance, "loop");
    instance.updateInstance(Frustum{}, nullptr);
    // Both meshes named Arm hang from Hull. By name, Hull would in turn be a child of the first
    // Arm, but the walk starts at Hull and drops links to nodes already reached, which leaves that
    // Arm without children and lets the update end.
    EXPECT_EQ(instance.nodes[0].children, (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(instance.nodes[1].children.empty());
}

// Building and updating must keep their own stack or list instead of recursing once per level,
// since 200,000 nested calls could overflow the call stack.
TEST_F(ManagerFixture, AChainDeeperThanTheCallStackIsUpdated) {
    // Each mesh hangs from the one before and sits 1 unit further along x; the marker on
    // the last one ends up 200,000 units out.
    constexpr int kDepth = 200'000;
    std::vector<BsmMesh> chain(kDepth);
    for (int k = 0; k < kDepth; ++k) {
        chain[k].name = k == 0 ? "Hull" : "m" + std::to_string(k);
        // Mesh 0 is called Hull and not m0, so mesh 1 has to name Hull as its parent or the chain
        // would break at its first link.
        chain[k].parentName = k == 0 ? "Scene Root" : k == 1 ? "Hull" : "m" + std::to_string(k - 1);
        chain[k].pivot = {static_cast<float>(k), 0, 0};
    }
    BsmMarker tip;
    tip.name = "emit fire";
    tip.parentName = chain.back().name;
    // The marker lies exactly on the last pivot, so its offset is zero and its world position is
    // that node's position plus the instance position.
    tip.position = {static_cast<float>(kDepth - 1), 0, 0};
    files.files["models/chain.bsm"] = test::writeBsm(chain, {tip});
    ModelInstance instance;
    manager.instantiate(instance, "chain");
    // This has to stop the test on failure, because nodes.back() below needs a node to exist.
    ASSERT_EQ(instance.nodeCount, kDepth);
    instance.position = {0, 0, 5};
    std::vector<Vec3> emitted;
    instance.updateInstance(Frustum{}, [&](const MarkerNode& marker) { emitted.push_back(marker.worldPosition); });
    // Node positions stay in model space, so z is 0 here; the instance's z of 5 shows up only in
    // the marker's world position.
    EXPECT_EQ(instance.nodes.back().position, (Vec3{kDepth - 1.0f, 0, 0}));
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0], (Vec3{kDepth - 1.0f, 0, 5}));
}

TEST(ModelInstance, LinksMatchThePairwiseComparisonOnGeneratedModels) {
    // The pairwise links the instance is defined by, and the pruning of revisits from
    // the Hull, kept here as the reference.
    struct Links {
        // Child indices per node, in the order in which buildInstance has to list them.
        std::vector<std::vector<std::int32_t>> children;
        std::vector<std::vector<std::string>> markers;  // marker names per node
    };
    auto reference = [](const StaticModel& model) {
        const std::size_t n = model.meshes.size();
        Links links{std::vector<std::vector<std::int32_t>>(n), std::vector<std::vector<std::string>>(n)};
        // A marker goes to every mesh that bears its parent's name, so meshes with equal names
        // each get a copy.
        for (std::size_t i = 0; i < n; ++i)
            for (const MarkerNode& marker : model.markers)
                if (marker.parentName == model.meshes[i].name) links.markers[i].push_back(marker.name);
        // Equal names make several meshes the parent of one child at this stage. A mesh is not its
        // own child even when it names itself, and a parent name counts only if hasParent is set.
        for (std::size_t s = 0; s < n; ++s)
            for (std::size_t j = 0; j < n; ++j)
                if (j != s && model.meshes[j].hasParent && model.meshes[j].parentName == model.meshes[s].name)
                    links.children[s].push_back(static_cast<std::int32_t>(j));
        // The first mesh named Hull is the root; later ones with the same name are ordinary nodes.
        std::size_t hull = 0;
        while (hull < n && model.meshes[hull].name != "Hull") ++hull;
        // Without a Hull there is nothing to walk from, so the pairwise links stay as they are,
        // loops included.
        if (hull == n) return links;
        std::vector<bool> reached(n, false);
        std::vector<std::size_t> stack{hull};
        reached[hull] = true;
        while (!stack.empty()) {
            const std::size_t node = stack.back();
            stack.pop_back();
            std::vector<std::int32_t> kept;
            for (std::int32_t child : links.children[node])
                if (!reached[static_cast<std::size_t>(child)]) {
                    // Children are marked when they are listed, not when they are visited, so the
                    // first parent to list a child keeps it and a name that appears twice cannot
                    // claim it again.
                    reached[static_cast<std::size_t>(child)] = true;
                    kept.push_back(child);
                }
            links.children[node] = kept;
            // Pushing in reverse makes the first child come off the stack first. The visiting
            // order decides which of several possible parents gets a child, so it is part of the
            // expected result.
            for (auto it = kept.rbegin(); it != kept.rend(); ++it) stack.push_back(static_cast<std::size_t>(*it));
        }
        return links;
    };
    // So few names make duplicates, self-parents and loops frequent, and "arm" next to "Arm"
    // checks that names are compared with case.
    const std::vector<std::string> names = {"Hull", "Arm", "Leg", "Hand", "Scene Root", "arm"};
    // With a fixed seed, each run tests the same 300 models, so a reported round can be
    // reproduced.
    std::mt19937 random(26);
    for (int round = 0; round < 300; ++round) {
        StaticModel model;
        // The range is 0 to 13 meshes, so models without any mesh come up too.
        model.meshes.resize(random() % 14);
        for (ModelMesh& mesh : model.meshes) {
            mesh.name = names[random() % names.size()];
            mesh.parentName = names[random() % names.size()];
            mesh.hasParent = random() % 4 != 0;
        }
        model.markers.resize(random() % 6);
        for (std::size_t m = 0; m < model.markers.size(); ++m) {
            // Distinct marker names let the comparison below notice a wrong order or a lost
            // marker.
            model.markers[m].name = "marker " + std::to_string(m);
            model.markers[m].parentName = names[random() % names.size()];
        }
        ModelInstance instance;
        buildInstance(instance, model);
        const Links expected = reference(model);
        for (std::size_t i = 0; i < model.meshes.size(); ++i) {
            const InstanceNode& node = instance.nodes[i];
            EXPECT_EQ(node.children, expected.children[i]) << "round " << round << ", node " << i;
            EXPECT_EQ(node.childCount, static_cast<std::int32_t>(node.children.size()));
            std::vector<std::string> markers;
            for (const MarkerNode& marker : node.markers) markers.push_back(marker.name);
            EXPECT_EQ(markers, expected.markers[i]) << "round " << round << ", node " << i;
            EXPECT_EQ(node.markerCount, static_cast<std::int32_t>(markers.size()));
        }
    }
}

}  // namespace
}  // namespace veldmoor
