// Camera paths: eased splines through way-points, sampled to keys with an orientation
// that looks ahead along the path (or towards a focus) and a gently varying field of view.
// The interior's paths are laid out from the world itself: points relative to the rooms'
// middles, the doorways between rooms and the subjects the paths close on or circle.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/content/content_math.h"
#include "tools/content/scene_writer.h"
#include "tools/content/world_geometry.h"

namespace veldmoor::content {

struct PathPlan {
    std::string name;           // what the path shows, for the checks' messages
    std::vector<Float3> wayPoints;
    float fovDegrees = 62;      // vertical field of view
    float fovSwing = 4;         // degrees of slow variation
    float pitchDegrees = -6;    // downward tilt
    std::optional<Float3> lookAt;  // until the focus takes over, look towards this point instead of ahead
    std::optional<Float3> focus;   // from focusFrom on, look towards this point
    float focusFrom = 0;           // fraction of the path from which the focus takes over
    float focusLift = 0;           // degrees the view rises above the focus, eased in over a
    float liftFrom = 0;            // fifth of the path from this fraction on (a dome above a centrepiece)
};

// A camera record of `keys` keys; the last key repeats the one before it (never flown).
CameraRecord makeCameraPath(const PathPlan& plan, int keys, float phase);

// The camera's eye positions from key 0 to key K-2, `perSegment` samples per segment
// (the positions the flight can show).
std::vector<Float3> samplePath(const CameraRecord& camera, int perSegment);

// Way-points on an ellipse round `centre` (radii rx, ry) from one angle to another in
// degrees (either way round), rising from z0 to z1, at most 45 degrees apart.
std::vector<Float3> orbitPoints(Float3 centre, float rx, float ry, float fromDegrees, float toDegrees, float z0,
                                float z1);

// The interior's paths: several in each room, each ending on one of the room's subjects,
// orbits round the centrepieces, and two through each extra wing. Rooms, doorways and
// subjects come from the world, so a path follows them when they move.
std::vector<PathPlan> interiorPathPlans(const WorldSpec& world);

}  // namespace veldmoor::content
