/*
 * Builds small scenes in memory and checks what three functions make of them: linkScene reorders
 * the objects for blending and resolves names into pointers, assignLights hands lights to objects,
 * and updateKeyframes moves an object along its keys. The helpers fill in just the fields these
 * tests depend on, so no scene file is read. linkScene may move objects, so the tests look at
 * positions in scene.objects after the call. The light tests call assignLights on a scene that was
 * never linked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scene/scene_graph.h"

namespace veldmoor {
namespace {

// A mesh is given one face group, whose additive flag decides its place in the blending order. It
// counts as a room when its parent is exactly "Scene Root".
std::unique_ptr<SceneObject> mesh(const std::string& name, const std::string& parent, bool additive = false) {
    auto object = std::make_unique<SceneObject>();
    object->name = name;
    object->parentName = parent;
    object->isRoom = parent == "Scene Root";
    FaceGroup group;
    group.additive = additive;
    object->faceGroups.push_back(group);
    object->boundsMin = Vec3{0, 0, 0};
    object->boundsMax = Vec3{10, 10, 10};
    return object;
}

// An instance gets no face groups, so for the blending order it is neither opaque nor additive and
// must keep its position.
std::unique_ptr<SceneObject> instance(const std::string& name, const std::string& parent) {
    auto object = std::make_unique<SceneObject>();
    object->name = name;
    object->parentName = parent;
    object->isStaticInstance = true;
    return object;
}

std::vector<std::string> objectNames(const SceneFile& scene) {
    std::vector<std::string> names;
    for (const auto& object : scene.objects) names.push_back(object->name);
    return names;
}

// The order is not a stable partition. B swaps with A, giving B A C D; then D swaps with A, the
// first additive mesh it meets, giving B D C A. The two additive meshes end up reversed, and E
// stays last.
TEST(SceneGraph, AdditiveFirstMeshesMoveBehindTheOthersAndInstancesStay) {
    SceneFile scene;
    scene.objects.push_back(mesh("A", "Scene Root", true));
    scene.objects.push_back(mesh("B", "Scene Root"));
    scene.objects.push_back(mesh("C", "Scene Root", true));
    scene.objects.push_back(mesh("D", "Scene Root"));
    scene.objects.push_back(instance("E", "B"));
    linkScene(scene, false);
    EXPECT_EQ(objectNames(scene), (std::vector<std::string>{"B", "D", "C", "A", "E"}));
}

TEST(SceneGraph, BlendingOrderMatchesThePairwiseSwapsOnGeneratedLists) {
    // The pairwise pass the order is defined by, kept here as the reference.
    auto pairwise = [](std::vector<int> kinds) {  // 0 none, 1 opaque, 2 additive; the result holds positions
        // The lambda takes kinds by value, so the swaps leave the caller's list as it was.
        std::vector<int> order(kinds.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
        for (std::size_t i = 0; i < kinds.size(); ++i)
            for (std::size_t j = 0; j < kinds.size(); ++j)
                if (kinds[i] == 1 && kinds[j] == 2) {
                    // Both lists are swapped together so that order keeps naming the original
                    // position of each kind. After the swap kinds[i] is additive, so the inner
                    // loop does nothing more for this i.
                    std::swap(kinds[i], kinds[j]);
                    std::swap(order[i], order[j]);
                }
        return order;
    };
    std::mt19937 random(26);
    for (int round = 0; round < 400; ++round) {
        // The count can be 0, so an empty scene is covered as well.
        const std::size_t count = random() % 40;
        std::vector<int> kinds(count);
        for (int& kind : kinds) kind = static_cast<int>(random() % 3);
        SceneFile scene;
        for (std::size_t k = 0; k < count; ++k) {
            // The name is the original position, which lets the order be read back with stoi after
            // linkScene has moved the objects.
            const std::string name = std::to_string(k);
            scene.objects.push_back(kinds[k] == 0 ? instance(name, "Scene Root") : mesh(name, "Scene Root", kinds[k] == 2));
        }
        linkScene(scene, false);
        std::vector<int> order;
        for (const auto& object : scene.objects) order.push_back(std::stoi(object->name));
        EXPECT_EQ(order, pairwise(kinds)) << "round " << round;
    }
}

TEST(SceneGraph, LinksChildrenPortalsAndNodesByExactName) {
    SceneFile scene;
    scene.objects.push_back(mesh("hall", "Scene Root"));
    scene.objects.push_back(mesh("study", "Scene Root"));
    scene.objects.push_back(mesh("rug", "hall"));
    scene.objects.push_back(instance("lost", "Hall"));  // case differs: no parent
    for (const auto& [room, target] : {std::pair{"hall", "study"}, std::pair{"study", "hall"}, std::pair{"hall", "void"}}) {
        auto portal = std::make_unique<Portal>();
        portal->roomName = room;
        portal->targetName = target;
        scene.portals.push_back(std::move(portal));
    }
    // The types run against their indices: type 2 is node 0, type 1 is node 1 and type 0 is node
    // 2. Leaving out type 1 therefore gives childNodes 0 and 2.
    for (const int type : {2, 1, 0}) {
        auto node = std::make_unique<MarkerNode>();
        node->parentName = "hall";
        node->type = type;
        scene.nodes.push_back(std::move(node));
    }
    linkScene(scene, false);

    SceneObject& hall = *scene.objects[0];
    SceneObject& study = *scene.objects[1];
    ASSERT_EQ(hall.childObjects.size(), 1u);
    EXPECT_EQ(hall.childObjects[0]->name, "rug");
    EXPECT_EQ(scene.objects[2]->parentVisible, &hall);
    EXPECT_EQ(scene.objects[3]->parentVisible, nullptr);
    ASSERT_EQ(hall.childNodes.size(), 2u) << "nodes of type 1 are never linked";
    EXPECT_EQ(hall.childNodes, (std::vector<std::int32_t>{0, 2}));
    ASSERT_EQ(hall.portals.size(), 2u);
    EXPECT_EQ(hall.portals[0]->targetRoom, &study);
    // A portal whose target name matches no room is still linked to its own room, with a null
    // target that users of the portal must expect.
    EXPECT_EQ(hall.portals[1]->targetRoom, nullptr);
    EXPECT_EQ(study.portals[0]->targetRoom, &hall);
    EXPECT_EQ(scene.rooms.size(), 2u);
    // The others are the rug and the object whose parent was not found; a failed parent lookup
    // does not drop an object.
    EXPECT_EQ(scene.others.size(), 2u);
}

// The widened box runs from -10 to 20, and its boundary counts as outside: -9.5 and 19.5 reach the
// mesh, -10 and 21 do not. The instance is lit only in the case that names it.
TEST(SceneGraph, LightsReachByWidenedBoxOrByName) {
    struct Case {
        const char* what;
        Vec3 position;
        std::vector<std::string> names;
        bool reachesMesh;
        bool reachesInstance;
    };
    // The mesh box is 0..10 on every axis; reach 5 widens it by 10 on each side.
    const Case cases[] = {
        {"inside the box", {5, 5, 5}, {}, true, false},
        {"inside the widened box", {-9.5f, 5, 19.5f}, {}, true, false},
        {"exactly on the widened boundary", {-10, 5, 5}, {}, false, false},
        {"outside on one axis", {5, 21, 5}, {}, false, false},
        {"far away but naming both", {500, 500, 500}, {"wall", "desk"}, true, true},
    };
    for (const Case& c : cases) {
        SceneFile scene;
        scene.objects.push_back(mesh("wall", "Scene Root"));
        scene.objects.push_back(instance("desk", "wall"));
        auto lit = mesh("lightmapped", "Scene Root");
        lit->hasLightmap = true;
        scene.objects.push_back(std::move(lit));
        auto light = std::make_unique<SceneLight>();
        light->position[0] = c.position.x;
        light->position[1] = c.position.y;
        light->position[2] = c.position.z;
        light->reach = 5;
        light->names = c.names;
        // The lightmapped mesh is named by the light in each case, so its empty list shows that
        // the lightmap overrides even a match by name.
        light->names.push_back("lightmapped");
        scene.lights.push_back(std::move(light));
        assignLights(scene);
        EXPECT_EQ(scene.objects[0]->lights.size(), c.reachesMesh ? 1u : 0u) << c.what;
        EXPECT_EQ(scene.objects[1]->lights.size(), c.reachesInstance ? 1u : 0u) << c.what;
        EXPECT_TRUE(scene.objects[2]->lights.empty()) << "lightmapped objects take no lights";
    }
}

TEST(SceneGraph, AnObjectTakesAtMostEightLightsInFileOrder) {
    SceneFile scene;
    scene.objects.push_back(instance("desk", "hall"));
    for (int i = 0; i < 11; ++i) {
        auto light = std::make_unique<SceneLight>();
        light->range = static_cast<float>(i);
        light->names = {"desk"};
        scene.lights.push_back(std::move(light));
    }
    assignLights(scene);
    ASSERT_EQ(scene.objects[0]->lights.size(), 8u);
    // The range holds the light's index, so 7 in the last slot means lights 0 to 7 were kept and 8
    // to 10 dropped.
    EXPECT_EQ(scene.objects[0]->lights[7]->range, 7.0f);
}

// The count is read before keys is moved away, and the rotations are sized from the object's own
// positions afterwards; reading keys after the move would be unreliable.
SceneObject keyed(std::vector<Vec3> keys, int holdSteps) {
    SceneObject object;
    object.hasKeys = true;
    object.keyCount = static_cast<std::int32_t>(keys.size());
    object.keyPositions = std::move(keys);
    object.keyRotations.resize(object.keyPositions.size());
    object.holdSteps = holdSteps;
    return object;
}

TEST(SceneGraph, KeyframesHoldThenLoopWithoutTheLastKey) {
    // Keys 0, 1, 2, 3 along x; key 3 is never shown (the run blends 2 back to 0).
    SceneObject held = keyed({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}, 10);
    // firstMove stays at -1 if the object never moves, which then fails the lower bound below.
    float ticks = 0.0f, maxX = 0.0f, firstMove = -1.0f;
    for (int frame = 0; frame < 2000; ++frame) {
        updateKeyframes(held, 0.5f);
        ticks += 0.5f;
        if (held.center.x != 0.0f && firstMove < 0.0f) firstMove = ticks;
        maxX = std::max(maxX, held.center.x);
    }
    // 10 held segments of 20 ticks each (21 frames of 0.05 * 0.5 ... one step past 1).
    EXPECT_GT(firstMove, 200.0f);
    EXPECT_LT(firstMove, 212.0f);
    // The two bounds together show that the blend gets close to key 2 at x 200 but never heads for
    // key 3 at 300.
    EXPECT_LT(maxX, 200.0f + 1e-3f);
    EXPECT_GT(maxX, 190.0f);

    // With two keys the last one is again left out, so only key 0 remains and the object must
    // stand still.
    SceneObject two = keyed({{0, 0, 0}, {100, 0, 0}}, 0);
    for (int frame = 0; frame < 100; ++frame) {
        updateKeyframes(two, 1.0f);
        EXPECT_EQ(two.center, (Vec3{0, 0, 0}));
    }
}


}  // namespace
}  // namespace veldmoor
