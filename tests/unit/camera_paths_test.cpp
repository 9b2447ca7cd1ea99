// The generator's camera path rules: a small world of a room and a corridor shows that each
// rule catches its fault (a path that ends on a wall, a subject behind a wall, a path that
// hugs a wall, too many paths starting in a passage), and the interior's own paths keep
// them all, with orbits that circle the centrepieces while looking at them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/content/camera_checks.h"
#include "tools/content/camera_paths.h"
#include "tools/content/interior_builder.h"
#include "tools/content/scene_assembly.h"
#include "tools/content/world_builder.h"

namespace veldmoor::content {
namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

SceneRecord sceneOf(const WorldSpec& world, const std::vector<PathPlan>& plans) {
    BakedLightmaps none;
    none.cornerUvs.resize(world.meshes.size());
    std::vector<CameraRecord> cameras;
    for (std::size_t i = 0; i < plans.size(); ++i) cameras.push_back(makeCameraPath(plans[i], 300, 0.137f * i));
    return assembleScene(world, none, std::move(cameras));
}

// A room 1000 x 1000 with a statue in the middle and, through a doorway in its east wall
// (y 400 to 520), a corridor 600 long.
WorldSpec smallWorld() {
    InteriorBuilder b(1);
    const InteriorMaterials& m = b.materials;
    b.addRoom(roomPlan("room", {0, 0, 0}, {1000, 1000, 500}, m.wood, m.plaster, m.wood, m.plaster, 0));
    b.addRoom(roomPlan("corridor", {1030, 350, 0}, {1630, 650, 400}, m.carpet, m.plaster, m.wood, m.plaster, 0));
    b.addDoor("room", "corridor", 0, 400, 520, 330);
    b.buildShells();
    b.world.subjects.push_back({"statue", "room", {500, 500, 100}, 80});
    return std::move(b.world);
}

PathPlan plan(std::vector<Float3> points, std::optional<Float3> focus = std::nullopt, float focusFrom = 0) {
    PathPlan p;
    p.name = "test path";
    p.wayPoints = std::move(points);
    p.focus = focus;
    p.focusFrom = focusFrom;
    return p;
}

TEST(CameraPathRules, EachRuleCatchesItsFault) {
    const WorldSpec world = smallWorld();
    const Float3 statue{500, 500, 100};
    struct Case {
        const char* what;
        PathPlan path;
        const char* expected;  // a phrase of the one problem expected; empty: none
    } cases[] = {
        {"turns to the statue at its end", plan({{200, 200, 200}, {200, 800, 220}, {350, 850, 230}}, statue, 0.6f), ""},
        {"ends looking at the north wall 300 units away",
         plan({{300, 200, 200}, {300, 500, 200}, {300, 700, 200}}), "frames no subject"},
        {"ends looking at the statue from behind the corridor's wall",
         plan({{1500, 600, 200}, {1300, 600, 200}, {1200, 600, 200}}, statue, 0), "frames no subject"},
        {"looks the other way at its end", plan({{700, 700, 200}, {800, 800, 200}}, Float3{900, 900, 200}, 0),
         "frames no subject"},
        {"runs 40 units from the west wall", plan({{40, 200, 200}, {40, 800, 200}, {300, 700, 200}}, statue, 0.8f),
         "comes near a wall outside a doorway"},
        {"backs out through the doorway into the corridor, looking at the statue",
         plan({{700, 480, 200}, {950, 460, 200}, {1100, 470, 200}}, statue, 0), ""},
        {"passes through the corridor's wall", plan({{800, 800, 200}, {1300, 800, 200}}, statue, 0), "crosses a wall"},
    };
    CameraRules rules;
    rules.minimumPaths = 1;
    rules.pathsPerRoom = 0;
    rules.passageStartShare = 1;
    for (const Case& c : cases) {
        const std::vector<std::string> problems = checkCameraPaths(sceneOf(world, {c.path}), world, {}, rules);
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(problems.empty()) << c.what << ":\n" << joined(problems);
        } else {
            EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                    [&](const std::string& p) { return p.find(c.expected) != std::string::npos; }))
                << c.what << ": expected \"" << c.expected << "\", got:\n" << joined(problems);
        }
    }
}

TEST(CameraPathRules, TheSetNeedsEnoughPathsPerRoomAndFewStartsInPassages) {
    const WorldSpec world = smallWorld();
    const Float3 statue{500, 500, 100};
    const PathPlan inRoom = plan({{200, 200, 200}, {200, 800, 220}, {350, 850, 230}}, statue, 0.6f);
    const PathPlan fromCorridor =
        plan({{1500, 500, 190}, {1200, 470, 195}, {700, 420, 210}, {300, 300, 220}, {250, 600, 230}}, statue, 0.6f);
    CameraRules rules;
    rules.minimumPaths = 4;
    struct Case {
        const char* what;
        std::vector<PathPlan> paths;
        std::vector<const char*> expected;
    } cases[] = {
        {"four in the room, one from the corridor", {inRoom, inRoom, inRoom, fromCorridor}, {}},
        {"three paths", {inRoom, inRoom, inRoom}, {"fewer than 4"}},
        {"two of four from the corridor", {inRoom, inRoom, fromCorridor, fromCorridor}, {"start in a corridor"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems = checkCameraPaths(sceneOf(world, c.paths), world, {}, rules);
        EXPECT_EQ(problems.size(), c.expected.size()) << c.what << ":\n" << joined(problems);
        for (const char* phrase : c.expected)
            EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                    [&](const std::string& p) { return p.find(phrase) != std::string::npos; }))
                << c.what << ": expected \"" << phrase << "\", got:\n" << joined(problems);
    }
    // the room needs two paths that spend most of their time in it
    rules.passageStartShare = 1;
    const PathPlan corridorOnly = plan({{1550, 500, 190}, {1150, 480, 190}, {1100, 460, 190}}, statue, 0);
    const std::vector<std::string> problems =
        checkCameraPaths(sceneOf(world, {inRoom, corridorOnly, corridorOnly, corridorOnly}), world, {}, rules);
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [](const std::string& p) { return p.find("room is where 1 camera path") == 0; }))
        << joined(problems);
}

// The interior as the generator builds it, with and without extra wings.
class InteriorPaths : public ::testing::TestWithParam<int> {};

TEST_P(InteriorPaths, KeepEveryRule) {
    const WorldSpec world = buildWorld(1, GetParam());
    const std::vector<PathPlan> plans = interiorPathPlans(world);
    std::vector<std::string> names;
    for (const PathPlan& p : plans) names.push_back(p.name);
    const std::vector<std::string> problems = checkCameraPaths(sceneOf(world, plans), world, names);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_P(InteriorPaths, OrbitTheCentrepiecesLookingAtThem) {
    const WorldSpec world = buildWorld(1, GetParam());
    const std::vector<PathPlan> plans = interiorPathPlans(world);
    for (const char* centrepiece : {"orrery", "fireplace", "greenhouse basin", "globe", "chandelier"}) {
        const auto subject = std::find_if(world.subjects.begin(), world.subjects.end(),
                                          [&](const Subject& s) { return s.name == centrepiece; });
        ASSERT_NE(subject, world.subjects.end()) << centrepiece;
        // the widest sweep round the subject among the paths that keep it in the middle of the
        // view throughout (within 0.6 of half the vertical field of view: an orbit may raise
        // its view above the subject, as the orrery's does towards the dome)
        float widest = 0;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const CameraRecord camera = makeCameraPath(plans[i], 300, 0);
            float swept = 0, worst = 0;
            for (std::size_t k = 0; k + 2 < camera.positions.size(); ++k) {
                const Float3 a = camera.positions[k] - subject->centre, b = camera.positions[k + 1] - subject->centre;
                swept += std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
                const Float3 forward = rotate(conjugate(camera.rotations[k]), Float3{0, 0, -1});
                const float halfFov = 0.5f * camera.fieldsOfView[k] * 28.648735f * 3.14159265f / 180;
                worst = std::max(worst, std::acos(std::clamp(dot(forward, normalised(-a)), -1.0f, 1.0f)) / halfFov);
            }
            if (worst < 0.6f) widest = std::max(widest, std::abs(swept));
        }
        // the fireplace stands against a wall: a half circle before it
        const float needed = std::string(centrepiece) == "fireplace" ? 2.2f : 5.5f;
        EXPECT_GE(widest, needed) << centrepiece;
    }
}

// Does the ray from `eye` along `direction` meet a triangle of the polygons?
bool meets(const std::vector<Polygon>& polygons, Float3 eye, Float3 direction) {
    for (const Polygon& p : polygons)
        for (std::size_t i = 1; i + 1 < p.corners.size(); ++i) {
            const Float3 a = p.corners[0], e1 = p.corners[i] - a, e2 = p.corners[i + 1] - a;
            const Float3 h = cross(direction, e2);
            const float det = dot(e1, h);
            if (std::abs(det) < 1e-6f) continue;
            const Float3 s = eye - a;
            const float u = dot(s, h) / det;
            const Float3 q = cross(s, e1);
            const float v = dot(direction, q) / det;
            if (u >= 0 && v >= 0 && u + v <= 1 && dot(e2, q) / det > 0) return true;
        }
    return false;
}

TEST_P(InteriorPaths, TheOrreryOrbitShowsTheStarryDomeForMostOfItsFlight) {
    const WorldSpec world = buildWorld(1, GetParam());
    std::vector<Polygon> dome;
    for (const MeshSpec& mesh : world.meshes)
        if (mesh.name.rfind("starchamber dome", 0) == 0) dome.insert(dome.end(), mesh.polygons.begin(), mesh.polygons.end());
    ASSERT_FALSE(dome.empty());
    const std::vector<PathPlan> plans = interiorPathPlans(world);
    const auto orbit = std::find_if(plans.begin(), plans.end(), [](const PathPlan& p) { return p.name == "round the orrery"; });
    ASSERT_NE(orbit, plans.end());
    const CameraRecord camera = makeCameraPath(*orbit, 300, 0);
    // the dome is in view when the line three quarters of the way from the middle of the
    // frame to its top edge meets it
    int showing = 0;
    const int shown = static_cast<int>(camera.positions.size()) - 1;
    for (int k = 0; k < shown; ++k) {
        const Rotation q = conjugate(camera.rotations[static_cast<std::size_t>(k)]);
        const float raise = 0.75f * 0.5f * camera.fieldsOfView[static_cast<std::size_t>(k)] * 28.648735f * 3.14159265f / 180;
        const Float3 line = rotate(q, Float3{0, std::sin(raise), -std::cos(raise)});
        if (meets(dome, camera.positions[static_cast<std::size_t>(k)], line)) ++showing;
    }
    EXPECT_GE(showing, shown / 2) << showing << " of " << shown << " keys";
}

INSTANTIATE_TEST_SUITE_P(Worlds, InteriorPaths, ::testing::Values(0, 2),
                         [](const auto& info) { return info.param == 0 ? std::string("Standard") : std::string("TwoWings"); });

}  // namespace
}  // namespace veldmoor::content
