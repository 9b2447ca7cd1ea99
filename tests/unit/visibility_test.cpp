/*
 * Runs the frustum pass over small hand-built scenes and compares the names in
 * scene.visibleObjects, order included, with what the camera should see. A test fills an Interior
 * with rooms, portals, instances and emitters, then asks for the visible names: that call links
 * the scene the first time, starts a frame and runs the pass. Parents and portals refer to rooms
 * by name, so everything must be added before the first call. The camera may move between calls,
 * and each call computes a new frame on the same linked scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "scene/scene_graph.h"
#include "scene/visibility.h"

namespace veldmoor {
namespace {

// Small synthetic interiors built object by object: rooms are boxes, the camera looks
// along +x with z up and a 60-degree vertical field of view.
struct Interior {
    SceneFile scene;
    CameraPath camera;
    bool linked = false;

    Interior() {
        camera.position = Vec3{0, 0, 0};
        camera.forward = Vec3{1, 0, 0};
        camera.up = Vec3{0, 0, 1};
        camera.fovY = 60.0f;
    }
    // The object lives on the heap, so the returned reference stays good while later additions
    // grow scene.objects. Tests turn the result into a fitting by clearing isRoom and naming a
    // room as its parent.
    SceneObject& room(const std::string& name, Vec3 lo, Vec3 hi) {
        auto object = std::make_unique<SceneObject>();
        object->name = name;
        object->parentName = "Scene Root";
        object->isRoom = true;
        object->boundsMin = lo;
        object->boundsMax = hi;
        object->faceGroups.push_back(FaceGroup{});
        scene.objects.push_back(std::move(object));
        return *scene.objects.back();
    }
    // A static instance, or an animated one (a plant) reaching as far as reach.
    SceneObject& instance(const std::string& name, const std::string& parent, Vec3 at, float reach = 0.0f) {
        auto object = std::make_unique<SceneObject>();
        object->name = name;
        object->parentName = parent;
        // Reach alone picks the kind: 0 gives a static instance of radius 1000, so one centred at
        // x = -3000 ends at -2000; 100 gives an animated one of radius 100.
        object->isStaticInstance = reach == 0.0f;
        object->isAnimatedInstance = reach != 0.0f;
        object->center = at;
        object->radius = reach == 0.0f ? 1000.0f : reach;
        scene.objects.push_back(std::move(object));
        return *scene.objects.back();
    }
    // A square opening of half-size 50 around centre, normal pointing into room.
    void portal(const std::string& room, const std::string& target, Vec3 centre, Vec3 normal) {
        auto p = std::make_unique<Portal>();
        p->roomName = room;
        p->targetName = target;
        // The corners spread in y and z only: a slanted normal is stored but does not turn the
        // square.
        p->points = {centre + Vec3{0, -50, -50}, centre + Vec3{0, 50, -50}, centre + Vec3{0, 50, 50},
                     centre + Vec3{0, -50, 50}};
        p->triangles = {{0, 1, 2}, {0, 2, 3}};
        p->pointCount = 4;
        p->triangleCount = 2;
        p->centroid = centre;
        p->normal = normal;
        scene.portals.push_back(std::move(p));
    }
    void emitter(const std::string& name, const std::string& parent, Vec3 at) {
        auto node = std::make_unique<MarkerNode>();
        node->name = name;
        node->nameSuffix = name;
        node->parentName = parent;
        node->type = 2;
        node->worldPosition = at;
        scene.nodes.push_back(std::move(node));
    }
    // Names are appended to emitted without clearing it, so a list passed over several frames
    // collects them all. A null pointer drops them.
    std::vector<std::string> visibleAfterFrustumPass(std::vector<std::string>* emitted = nullptr) {
        if (!linked) linkScene(scene, false);
        linked = true;
        beginFrame(scene);
        frustumVisibility(scene, camera, [emitted](const MarkerNode& node) {
            if (emitted) emitted->push_back(node.name);
        });
        std::vector<std::string> names;
        for (const SceneObject* object : scene.visibleObjects) names.push_back(object->name);
        return names;
    }
};

using Names = std::vector<std::string>;

// The origin is inside both hall and alcove with no portal between them, so both must be found
// from their bounds; cellar ends at z = -700, below the camera.
TEST(Visibility, ACameraInTwoOverlappingRoomsSeesBoth) {
    Interior interior;
    interior.room("hall", {-500, -500, -100}, {500, 500, 100});
    interior.room("alcove", {-10, -10, -10}, {600, 10, 10});
    interior.room("cellar", {-500, -500, -900}, {500, 500, -700});
    EXPECT_EQ(interior.visibleAfterFrustumPass(), (Names{"hall", "alcove"}));
}

TEST(Visibility, APortalSeenFromBehindIsSkipped) {
    // From the origin, a normal of -x on the portal at x = 400 points back at the camera and study
    // is reached; +x points away and leaves only hall.
    const std::pair<Vec3, bool> cases[] = {{Vec3{-1, 0, 0}, true}, {Vec3{1, 0, 0}, false}};
    for (const auto& [normal, seen] : cases) {
        Interior interior;
        interior.room("hall", {-500, -500, -100}, {500, 500, 100});
        interior.room("study", {500, -500, -100}, {1500, 500, 100});
        interior.portal("hall", "study", {400, 0, 0}, normal);
        EXPECT_EQ(interior.visibleAfterFrustumPass(), (seen ? Names{"hall", "study"} : Names{"hall"}));
    }
}

TEST(Visibility, ADistantDoorwayNarrowsTheViewForTheRoomsBehindIt) {
    // The second doorway lies 27 degrees off the view axis: inside the full view
    // (37.5 degrees to each side) but outside a 30-degree cone aimed ahead.
    const float angle = 27.0f * 3.14159265f / 180.0f;
    // About (2673, 1362, 0). The normal given to this doorway points back at the camera, so it is
    // not skipped as seen from behind.
    const Vec3 far{3000 * std::cos(angle), 3000 * std::sin(angle), 0};
    // Only the first doorway's distance changes. At 300 its half-width of 50 spans about 9.5
    // degrees and the narrowed view misses the second doorway; at 200 it spans about 14 degrees
    // and tower comes into view.
    const std::pair<float, bool> cases[] = {{300.0f, false}, {200.0f, true}};
    for (const auto& [distance, seen] : cases) {
        Interior interior;
        interior.room("hall", {-150, -150, -100}, {150, 150, 100});
        interior.room("gallery", {150, -2000, -100}, {2500, 2000, 100});
        interior.room("tower", {3000, 1000, -100}, {4000, 2000, 100});
        interior.portal("hall", "gallery", {distance, 0, 0}, {-1, 0, 0});
        interior.portal("gallery", "tower", far, Vec3{-std::cos(angle), -std::sin(angle), 0});
        const Names expected = seen ? Names{"hall", "gallery", "tower"} : Names{"hall", "gallery"};
        EXPECT_EQ(interior.visibleAfterFrustumPass(), expected) << distance;
        EXPECT_EQ(interior.scene.counters.portalsPassed, seen ? 2 : 1);
    }
}

TEST(Visibility, InstancesAndEmittersFollowTheirRoomAndTheView) {
    Interior interior;
    interior.room("hall", {-500, -500, -100}, {500, 500, 100});
    interior.room("study", {-2000, -500, -100}, {-1500, 500, 100});  // no portal leads there
    interior.instance("desk", "hall", {200, 0, 0});
    interior.instance("behind", "hall", {-3000, 0, 0});  // more than its radius behind the camera
    // No object has this parent's name, so the instance stays out although it stands ahead of the
    // camera.
    interior.instance("orphan", "nowhere", {200, 0, 0});
    interior.instance("shelf", "study", {200, 0, 0});
    interior.instance("fern", "hall", {300, 0, 0}, 100.0f);
    interior.instance("palm", "hall", {-400, 0, 0}, 100.0f);       // behind the camera
    interior.instance("tall palm", "hall", {-400, 0, 0}, 600.0f);  // behind, its crown reaching into view
    interior.instance("reeds", "study", {300, 0, 0}, 100.0f);
    interior.emitter("candle", "hall", {300, 0, 0});
    interior.emitter("hearth", "hall", {-400, 0, 0});  // behind the camera by more than 175
    interior.emitter("stove", "study", {300, 0, 0});
    Names emitted;
    // The tall palm reaches from x = -400 to 200, past the camera, while palm stops at -300.
    // Shelf, reeds and stove lie ahead but belong to the unseen study.
    EXPECT_EQ(interior.visibleAfterFrustumPass(&emitted), (Names{"hall", "desk", "fern", "tall palm"}));
    EXPECT_EQ(emitted, Names{"candle"});
    // Even candle keeps visible at 0: the pass reports emitters through the callback, not through
    // this flag.
    for (const auto& node : interior.scene.nodes) EXPECT_EQ(node->visible, 0);
}

}  // namespace
}  // namespace veldmoor

namespace veldmoor {
namespace {

// A light shaft writes no depth: the models behind it must be drawn before it, or they
// would cover its light; the opaque rooms still go first, nearest first.
TEST(Visibility, LightShaftsComeAfterTheModelsAndOpaqueRoomsNearestFirst) {
    Interior interior;
    interior.room("hall", {-500, -500, -100}, {500, 500, 100});
    SceneObject& shaft = interior.room("shaft", {100, -50, -100}, {150, 50, 100});
    shaft.isRoom = false;
    shaft.parentName = "hall";
    shaft.faceGroups[0].additive = true;
    interior.room("study", {1500, -500, -100}, {2500, 500, 100});
    interior.portal("hall", "study", {500, 0, 0}, {-1, 0, 0});
    SceneObject& panelling = interior.room("panelling", {20, -400, -100}, {40, 400, 100});
    panelling.isRoom = false;
    panelling.parentName = "hall";
    panelling.faceGroups[0].opaqueBase = true;
    // Index 0 is hall and 2 is study, by the order of the room() calls; shaft holds 1.
    interior.scene.objects[0]->faceGroups[0].opaqueBase = true;
    interior.scene.objects[2]->faceGroups[0].opaqueBase = true;
    interior.instance("fern", "hall", {300, 0, 0}, 100.0f);
    interior.instance("desk", "hall", {200, 0, 0});
    // Panelling at x = 20 precedes study at 1500. Models are not sorted by distance: fern at 300
    // comes before desk at 200. Shaft is last though nearer than both.
    EXPECT_EQ(interior.visibleAfterFrustumPass(), (Names{"hall", "panelling", "study", "fern", "desk", "shaft"}));
}

TEST(Visibility, EachFrameStartsFromNothingVisible) {
    Interior interior;
    interior.room("hall", {-500, -500, -100}, {500, 500, 100});
    interior.room("study", {500, -500, -100}, {1500, 500, 100});
    interior.room("cellar", {-500, -500, -900}, {500, 500, -700});
    interior.portal("hall", "study", {400, 0, 0}, {-1, 0, 0});
    interior.instance("desk", "hall", {200, 0, 0});
    interior.emitter("candle", "hall", {300, 0, 0});
    Names emitted;
    EXPECT_EQ(interior.visibleAfterFrustumPass(&emitted), (Names{"hall", "study", "desk"}));
    // Moves the camera into cellar, which no portal joins to the other rooms, so the first frame's
    // names must all vanish and candle must not be emitted again.
    interior.camera.position = Vec3{0, 0, -800};
    EXPECT_EQ(interior.visibleAfterFrustumPass(&emitted), Names{"cellar"});
    EXPECT_EQ(emitted, Names{"candle"});
    interior.camera.position = Vec3{0, 0, 0};
    EXPECT_EQ(interior.visibleAfterFrustumPass(&emitted), (Names{"hall", "study", "desk"}));
    // With no pass after it, this shows that beginFrame itself clears the marks of the last frame.
    beginFrame(interior.scene);
    for (const auto& object : interior.scene.objects) {
        EXPECT_FALSE(object->visible) << object->name;
        EXPECT_TRUE(object->unprocessed) << object->name;
    }
}

}  // namespace
}  // namespace veldmoor
