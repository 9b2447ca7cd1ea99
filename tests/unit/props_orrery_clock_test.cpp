// The orrery and the clock as the saver poses them: named nodes with their parents, the
// hands showing the time on a dial seen from the front (+y), the pendulum swinging evenly
// about the vertical, and the planets and the moon circling their centres.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "models/model_instance.h"
#include "models/static_model.h"
#include "scene/scene_props.h"
#include "tools/content/props/props.h"

namespace veldmoor {
namespace {

// Builds the whole prop set on each call and keeps the one model file that matches. An unknown
// name gives an empty StaticModel, which shows up later as a wrong mesh count or a failed lookup.
StaticModel propModel(const std::string& name) {
    for (const auto& f : content::props::makeProps(1)) {
        if (f.path == "Models/" + name + ".BSM") return readStaticModel(name, f.bytes);
    }
    return {};
}

// A missing name records a non-fatal failure and hands back a shared empty node, so the returned
// reference stays valid and the test runs on. Otherwise the reference points into the instance,
// and sees the values of its latest update.
const InstanceNode& node(const ModelInstance& instance, const std::string& name) {
    for (const InstanceNode& n : instance.nodes) {
        if (n.name == name) return n;
    }
    static const InstanceNode none;
    ADD_FAILURE() << "no node " << name;
    return none;
}

const ModelMesh& mesh(const StaticModel& model, const std::string& name) {
    for (const ModelMesh& m : model.meshes) {
        if (m.name == name) return m;
    }
    static const ModelMesh none;
    ADD_FAILURE() << "no mesh " << name;
    return none;
}

// Where a corner of the named mesh is after the last update (model space).
Vec3 posed(const ModelInstance& instance, const InstanceNode& n, const ModelCorner& corner) {
    // Rotation comes first, about the mesh's own origin, then the move to the node's place. Both
    // values are read as updateInstance left them, so a newly set angle has no effect here until
    // the next update.
    return n.position + rotateVector(n.worldRotation, corner.position);
}

// The mean of a mesh's posed corners, and the corner farthest from the pivot.
Vec3 posedCentre(const ModelInstance& instance, const StaticModel& model, const std::string& name) {
    const InstanceNode& n = node(instance, name);
    // A plain mean over corners, not weighted by area, so it need not be the true centroid. It
    // still moves rigidly with the mesh, which is all that comparing one pose with another needs.
    Vec3 sum{};
    const auto& corners = mesh(model, name).corners;
    for (const ModelCorner& c : corners) sum = sum + posed(instance, n, c);
    return sum * (1.0f / static_cast<float>(corners.size()));
}

Vec3 posedTip(const ModelInstance& instance, const StaticModel& model, const std::string& name) {
    const InstanceNode& n = node(instance, name);
    const ModelCorner* far = nullptr;
    // Starts below zero so that even a corner exactly at the origin, with squared distance 0, is
    // taken.
    float best = -1;
    for (const ModelCorner& c : mesh(model, name).corners) {
        // Measured on the unposed corner, so the same corner is picked as the tip whatever the
        // hand's angle.
        const float d = c.position.x * c.position.x + c.position.y * c.position.y + c.position.z * c.position.z;
        if (d > best) {
            best = d;
            far = &c;
        }
    }
    return posed(instance, n, *far);
}

Frustum everythingVisible() { return Frustum{}; }

TEST(PropOrreryClock, NodesHangFromTheirParents) {
    // Child to parent, for each model. The moon's chain runs moon01, planet_dummy05,
    // planet_dummy03, Hull, so it is carried round with planet03 while planet_dummy05 can turn it
    // about that planet.
    const std::map<std::string, std::map<std::string, std::string>> expected{
        {"ssystem",
         {{"Hull", "Scene Root"}, {"CollMesh", "Scene Root"}, {"orbit1", "Hull"}, {"orbit2", "Hull"}, {"orbit3", "Hull"},
          {"planet_dummy01", "Hull"}, {"planet_dummy02", "Hull"}, {"planet_dummy03", "Hull"}, {"planet_dummy04", "Hull"},
          {"planet01", "planet_dummy01"}, {"planet02", "planet_dummy02"}, {"planet03", "planet_dummy03"},
          {"planet04", "planet_dummy04"}, {"planet_dummy05", "planet_dummy03"}, {"moon01", "planet_dummy05"}}},
        {"clock",
         {{"Hull", "Scene Root"}, {"CollMesh", "Scene Root"}, {"Pendulum", "Hull"}, {"Arrow01", "Hull"},
          {"Arrow02", "Hull"}, {"Arrow03", "Hull"}}},
    };
    for (const auto& [name, parents] : expected) {
        const StaticModel model = propModel(name);
        ASSERT_EQ(model.meshes.size(), parents.size()) << name;
        for (const ModelMesh& m : model.meshes) {
            // Must be fatal: parents.at on the next line would throw for a name that is not in the
            // map.
            ASSERT_TRUE(parents.count(m.name)) << name << " has " << m.name;
            EXPECT_EQ(m.parentName, parents.at(m.name)) << name << " " << m.name;
        }
    }
    const StaticModel clock = propModel("clock");
    ASSERT_EQ(clock.markers.size(), 2u);
    EXPECT_EQ(clock.markers[0].name, "emit steam02");
    EXPECT_EQ(clock.markers[1].name, "emit steam01");
}

TEST(PropOrreryClock, HandsShowTheTimeOnTheDialSeenFromTheFront) {
    const StaticModel model = propModel("clock");
    ModelInstance instance;
    buildInstance(instance, model);
    // One pivot serves as the dial's centre for all three hands, so a hand hinged elsewhere in x
    // or z would point the wrong way below.
    const Vec3 centre = node(instance, "Arrow01").pivot;
    // seen from +y with z up, the viewer's right is -x
    struct Case {
        int hour, minute, second;
        const char* hand;
        float right, up;  // the direction the hand points, on the dial
    };
    // Each minute is 6 degrees, so ten past is 60 degrees: right 0.866, up 0.5. At 15:45:30 a
    // minute hand creeping with the seconds would stand at 273 degrees, up 0.052, beyond the 0.02
    // allowed; it has to stay on the whole minute.
    const Case cases[] = {
        {15, 45, 30, "Arrow01", -1, 0},  // a quarter to: the minute hand points left
        {15, 45, 30, "Arrow03", 0, -1},  // thirty seconds: straight down
        {15, 0, 15, "Arrow02", 1, 0},    // three o'clock: the hour hand points right
        {15, 0, 15, "Arrow03", 1, 0},
        {12, 0, 0, "Arrow02", 0, 1},
        {0, 30, 0, "Arrow01", 0, -1},
        {9, 10, 0, "Arrow01", std::sin(1.0471976f), std::cos(1.0471976f)},
    };
    for (const Case& c : cases) {
        // The state is new for each case but the instance is reused, so poseClock has to replace
        // the previous angles, not add to them.
        PropState props;
        poseClock(instance, props, 1.0f, LocalTime{c.hour, c.minute, c.second, 0});
        instance.updateInstance(everythingVisible(), nullptr);
        const Vec3 tip = posedTip(instance, model, c.hand) - centre;
        // Leaves out y, so the hand's offset in front of the dial does not shorten the direction
        // being compared.
        const float length = std::sqrt(tip.x * tip.x + tip.z * tip.z);
        EXPECT_NEAR(-tip.x / length, c.right, 0.02f) << c.hand << " at " << c.hour << ":" << c.minute << ":" << c.second;
        EXPECT_NEAR(tip.z / length, c.up, 0.02f) << c.hand << " at " << c.hour << ":" << c.minute << ":" << c.second;
        EXPECT_GT(tip.y, 0.0f);  // in front of the dial
    }
}

TEST(PropOrreryClock, PendulumSwingsEvenlyAboutTheVertical) {
    const StaticModel model = propModel("clock");
    ModelInstance instance;
    buildInstance(instance, model);
    const Vec3 hinge = node(instance, "Pendulum").pivot;
    float x[2];
    // The two ends of the swing. Being even about the vertical means the modelled pose, angle 0,
    // already leans 17.5 degrees to one side.
    const float angles[2] = {0, -35};
    for (int i = 0; i < 2; ++i) {
        instance.setNodeAngleY("Pendulum", angles[i]);
        instance.updateInstance(everythingVisible(), nullptr);
        const Vec3 bob = posedCentre(instance, model, "Pendulum") - hinge;
        EXPECT_LT(bob.z, -30.0f);  // hangs below the hinge
        x[i] = bob.x;
    }
    EXPECT_NEAR(x[0], -x[1], 0.5f);
    // Without this, a bob that stayed straight below its hinge would pass the symmetry check with
    // x near 0 both times.
    EXPECT_GT(std::abs(x[0]), 5.0f);
}

TEST(PropOrreryClock, PlanetsCircleTheAxisAndTheMoonItsPlanet) {
    const StaticModel model = propModel("ssystem");
    ModelInstance instance;
    buildInstance(instance, model);
    // Places the nodes before any angle is set, so the centres stored next are the rest pose.
    instance.updateInstance(everythingVisible(), nullptr);
    std::map<std::string, Vec3> rest;
    for (const char* name : {"planet01", "planet02", "planet03", "planet04", "moon01"}) {
        rest[name] = posedCentre(instance, model, name);
    }
    PropState props;
    props.orreryAngle = 150;  // planet_dummy02 turns 105 degrees, the moon 300
    poseOrrery(instance, props, 1.0f);
    instance.updateInstance(everythingVisible(), nullptr);
    const Vec3 axis = node(instance, "planet_dummy01").pivot;
    // Distance from the vertical axis only; height is compared separately.
    auto radius = [&](Vec3 p) { return std::hypot(p.x - axis.x, p.y - axis.y); };
    for (const char* name : {"planet01", "planet02", "planet03", "planet04"}) {
        const Vec3 now = posedCentre(instance, model, name);
        EXPECT_NEAR(radius(now), radius(rest[name]), 0.1f) << name;
        EXPECT_NEAR(now.z, rest[name].z, 0.01f) << name;
        // A planet that never moved would pass the two checks above. For planet02, 105 degrees
        // gives a chord of about 1.59 times its radius, so any radius over 6.3 clears 10.
        EXPECT_GT(std::hypot(now.x - rest[name].x, now.y - rest[name].y), 10.0f) << name << " did not move";
    }
    const Vec3 planet = posedCentre(instance, model, "planet03");
    const Vec3 moon = posedCentre(instance, model, "moon01");
    // The moon is measured from planet03, not from the axis, because its planet moves as well and
    // only their separation stays constant.
    const Vec3 moonAtRest = rest["moon01"] - rest["planet03"];
    EXPECT_NEAR(std::hypot(moon.x - planet.x, moon.y - planet.y), std::hypot(moonAtRest.x, moonAtRest.y), 0.1f);
    // the sun sits on the axis at the planets' height
    ASSERT_EQ(model.markers.size(), 1u);
    EXPECT_EQ(model.markers[0].name, "emit sun");
    EXPECT_NEAR(model.markers[0].position.x, axis.x, 0.01f);
    EXPECT_NEAR(model.markers[0].position.z, rest["planet01"].z, 0.01f);
}

}  // namespace
}  // namespace veldmoor
