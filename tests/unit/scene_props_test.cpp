/*
 * Poses the clock, pendulum and orrery into a recorder instead of a scene, so a test can read back
 * the angle each node was given. PropState carries the pendulum angle and direction and the orrery
 * angle from one call to the next, so the order of the calls within a test matters.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "scene/scene_props.h"

namespace veldmoor {
namespace {

// Records the angles a pose sets, by node name.
struct AngleRecorder {
    std::map<std::string, float> y, z;
    void setNodeAngleY(const std::string& node, float degrees) { y[node] = degrees; }
    void setNodeAngleZ(const std::string& node, float degrees) { z[node] = degrees; }
};

TEST(SceneProps, ClockHandsShowTheLocalTime) {
    struct Case {
        LocalTime time;
        float hour, minute, second;
    };
    // The hour hand turns -30 degrees an hour plus its share of the minutes: 15:45 gives -30 * (3
    // + 0.75) = -112.5. Hour 12 is not reduced to 0, hence -360. The minute hand ignores the
    // seconds: at 59:59 it stands at -6 * 59 = -354.
    const Case cases[] = {
        {{15, 45, 30, 0}, -112.5f, -270.0f, -180.0f},
        {{12, 0, 0, 0}, -360.0f, 0.0f, 0.0f},
        {{0, 30, 0, 0}, -15.0f, -180.0f, 0.0f},
        {{23, 59, 59, 0}, -30.0f * (11 + 59 / 60.0f), -354.0f, -354.0f},
    };
    for (const Case& c : cases) {
        AngleRecorder clock;
        PropState props;
        poseClock(clock, props, 1.0f, c.time);
        EXPECT_NEAR(clock.y["Arrow02"], c.hour, 1e-3f) << c.time.hour << ":" << c.time.minute;
        EXPECT_FLOAT_EQ(clock.y["Arrow01"], c.minute);
        EXPECT_FLOAT_EQ(clock.y["Arrow03"], c.second);
    }
}

TEST(SceneProps, PendulumClampsBeforeItsStepAndResumesWhereItStopped) {
    AngleRecorder clock;
    PropState props;
    const LocalTime time{10, 0, 0, 0};
    poseClock(clock, props, 2.0f, time);
    // A step of 2 moves the pendulum 1.2, and the node gets the negated angle.
    EXPECT_FLOAT_EQ(props.pendulumAngle, -1.2f);
    EXPECT_FLOAT_EQ(clock.y["Pendulum"], 1.2f);
    poseClock(clock, props, 2.0f, time);  // clamped to 0, turns, steps up
    EXPECT_EQ(props.pendulumDirection, 1);
    EXPECT_FLOAT_EQ(props.pendulumAngle, 1.2f);
    float highest = 0.0f;
    // From 1.2, the 29th call reaches 36.0; the next clamps to 35, turns and steps down.
    for (int i = 0; i < 40; ++i) {
        poseClock(clock, props, 2.0f, time);
        highest = std::max(highest, props.pendulumAngle);
    }
    EXPECT_GT(highest, 35.0f);  // passes the bound by one step
    EXPECT_LE(highest, 35.0f + 1.2f);
    EXPECT_EQ(props.pendulumDirection, -1);
    const PropState before = props;
    // Frames without the clock in view leave it where it was.
    poseClock(clock, props, 2.0f, time);
    EXPECT_FLOAT_EQ(props.pendulumAngle, before.pendulumAngle - 1.2f);
}

TEST(SceneProps, OrreryTurnsEachBodyAtItsOwnRate) {
    AngleRecorder orrery;
    PropState props;
    props.orreryAngle = 100.0f;
    poseOrrery(orrery, props, 4.0f);
    const std::pair<const char*, float> expected[] = {
        {"planet_dummy01", 60}, {"planet_dummy02", 70}, {"planet_dummy03", 50}, {"planet_dummy04", 30},
        {"planet01", 100},      {"planet02", 100},      {"planet03", 10},       {"planet04", 40},
        {"moon01", 200},
    };
    for (const auto& [node, angle] : expected) EXPECT_FLOAT_EQ(orrery.z[node], angle) << node;
    // The lookups above would have added any missing name, so nine entries mean that no other node
    // was posed.
    EXPECT_EQ(orrery.z.size(), 9u);
    EXPECT_FLOAT_EQ(props.orreryAngle, 102.0f);
}

TEST(SceneProps, OnlyTheExactNamesArePosed) {
    const std::pair<const char*, bool> cases[] = {
        {"instance clock", true}, {"instance ssystem", true}, {"instance clock ", false}, {"Instance clock", false},
    };
    for (const auto& [name, posed] : cases) {
        AngleRecorder recorder;
        PropState props;
        posePropByName(name, recorder, props, 1.0f, LocalTime{});
        EXPECT_EQ(!recorder.y.empty() || !recorder.z.empty(), posed) << name;
    }
}

}  // namespace
}  // namespace veldmoor
