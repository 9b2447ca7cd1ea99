// The two props that move parts of their model: the orrery, whose planets circle at
// their own speeds, and the wall clock, whose hands show the local time and whose
// pendulum swings. They pose any instance type with setNodeAngleY / setNodeAngleZ.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace veldmoor {

// Motion of the props for the whole run; not reset when the camera cuts.
struct PropState {
    float orreryAngle = 0.0f;           // degrees
    float pendulumAngle = 0.0f;         // degrees, 0 to 35
    std::int32_t pendulumDirection = -1;  // +1 or -1
};

constexpr std::string_view kOrreryObjectName = "instance ssystem";
constexpr std::string_view kClockObjectName = "instance clock";

// Sets the planets' and dummies' Z angles from the orrery angle, then advances it.
template <class Instance>
void poseOrrery(Instance& instance, PropState& props, float delta) {
    const float a = props.orreryAngle;
    instance.setNodeAngleZ("planet_dummy01", a * 0.6f);
    instance.setNodeAngleZ("planet_dummy02", a * 0.7f);
    instance.setNodeAngleZ("planet_dummy03", a * 0.5f);
    instance.setNodeAngleZ("planet_dummy04", a * 0.3f);
    instance.setNodeAngleZ("planet01", a);
    instance.setNodeAngleZ("planet02", a);
    instance.setNodeAngleZ("planet03", a * 0.1f);
    instance.setNodeAngleZ("planet04", a * 0.4f);
    instance.setNodeAngleZ("moon01", a * 2.0f);
    props.orreryAngle += delta * 0.5f;
}

// Sets the clock's hands from the local time and swings the pendulum one step. The
// bounds are applied before the step, so the angle may pass a bound by one step.
template <class Instance>
void poseClock(Instance& instance, PropState& props, float delta, const LocalTime& time) {
    if (props.pendulumAngle > 35.0f) {
        props.pendulumDirection = -props.pendulumDirection;
        props.pendulumAngle = 35.0f;
    } else if (props.pendulumAngle < 0.0f) {
        props.pendulumDirection = -props.pendulumDirection;
        props.pendulumAngle = 0.0f;
    }
    int hour = time.hour;
    if (hour > 12) hour -= 12;
    const float hourHand = static_cast<float>(hour) + static_cast<float>(time.minute) * 0.016666668f;
    props.pendulumAngle += static_cast<float>(props.pendulumDirection) * delta * 0.6f;
    instance.setNodeAngleY("Pendulum", -props.pendulumAngle);
    instance.setNodeAngleY("Arrow01", static_cast<float>(time.minute) * -6.0f);
    instance.setNodeAngleY("Arrow02", hourHand * -30.0f);
    instance.setNodeAngleY("Arrow03", static_cast<float>(time.second) * -6.0f);
}

// Poses the instance when the object's name is the orrery's or the clock's.
template <class Instance>
void posePropByName(std::string_view objectName, Instance& instance, PropState& props, float delta,
                    const LocalTime& time) {
    if (objectName == kOrreryObjectName) poseOrrery(instance, props, delta);
    if (objectName == kClockObjectName) poseClock(instance, props, delta, time);
}

}  // namespace veldmoor
