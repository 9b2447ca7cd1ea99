// What the frame loop hands down to the scene, the particles and the overlay each frame.
#pragma once

#include "platform/platform.h"
#include "scene/pass_meter.h"

namespace veldmoor {

struct FrameState {
    float delta = 1.0f;             // smoothed frame step; 1.0 is 1/55 s
    float fps = 0.0f;               // frames counted in the last completed second
    LocalTime localTime{};          // read once per frame, before it is drawn
    bool captureRequested = false;  // set by the camera, served by the next frame
    PassMeter* passMeter = nullptr; // --benchmark-passes: fences and counts each pass
};

}  // namespace veldmoor
