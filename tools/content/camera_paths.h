// Camera paths: eased splines through way-points, sampled to keys with an orientation
// that looks ahead along the path (or towards a focus) and a gently varying field of view.
#pragma once

#include <optional>
#include <vector>

#include "tools/content/content_math.h"
#include "tools/content/scene_writer.h"

namespace veldmoor::content {

struct PathPlan {
    std::vector<Float3> wayPoints;
    float fovDegrees = 62;      // vertical field of view
    float fovSwing = 4;         // degrees of slow variation
    float pitchDegrees = -6;    // downward tilt
    std::optional<Float3> focus;  // look towards this point instead of ahead
};

// A camera record of `keys` keys; the last key repeats the one before it (never flown).
CameraRecord makeCameraPath(const PathPlan& plan, int keys, float phase);

// The camera's eye positions from key 0 to key K-2, `perSegment` samples per segment
// (the positions the flight can show).
std::vector<Float3> samplePath(const CameraRecord& camera, int perSegment);

// The plans of the interior, with one more path through each extra wing.
std::vector<PathPlan> interiorPathPlans(int wings);

}  // namespace veldmoor::content
