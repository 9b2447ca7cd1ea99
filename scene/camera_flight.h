// The camera flight: keyframed paths flown at a fixed pace, cut in random order from
// a bag so every path is shown once per cycle, with a snapshot requested one segment
// before each cut. Uses the maths kit, the view matrices and the seeded generator.
#pragma once

#include <cstdint>
#include <vector>

#include "models/maths.h"
#include "scene/frame_state.h"
#include "scene/random_generator.h"

namespace veldmoor {

struct SceneFile;

struct CameraPath {
    Vec3 position{};  // the eye
    Vec3 up{};        // unit
    Vec3 forward{};   // unit viewing direction
    Quat rotation{0, 0, 0, 1};
    float fovY = 0.0f;  // degrees, for the projection
    std::vector<Vec3> keyPositions;
    std::vector<Quat> keyRotations;  // conjugated on reading
    std::vector<float> keyFovs;      // radians
    std::int32_t keyCount = 0;       // at least 1 (the reader refuses empty paths)
    std::int32_t currentKey = 0;     // the key the current segment starts from
    bool finished = false;
};

constexpr float kCameraPace = 0.075f;          // keyT per tick of delta
constexpr float kFovToDegrees = 28.648735f;    // stored value to gluPerspective degrees
constexpr float kCameraAspect = 1.33f;
constexpr float kCameraNear = 0.5f;
constexpr float kCameraFar = 16000.0f;

// A path from a Camera record's keys (equal lengths, at least one key); the stored
// rotations are replaced by their conjugates. up, forward and fovY wait for the
// first updateCamera.
CameraPath readCameraPath(std::vector<Vec3> positions, std::vector<Quat> rotations, std::vector<float> fovs);

// Puts the path back at key 0 (keyT is left alone).
void restartCamera(CameraPath& path);

// Advances the path by one frame of delta; keyT is the scene's shared parameter.
// Sets captureRequested as the path enters its last segment and finished at its end.
void updateCamera(CameraPath& path, float& keyT, float delta, bool& captureRequested);

// Takes one camera index out of the bag: index 0 when one entry is left, otherwise a
// random one of all but the last entry. The bag must not be empty.
std::int32_t pickFromBag(std::vector<std::int32_t>& bag, RandomGenerator& random);

// Fills the bag with every camera, seeds the generator from the timer and picks the
// first camera. Does nothing to currentCamera when the scene has no camera.
void chooseFirstCamera(SceneFile& scene, RandomGenerator& random, std::uint32_t milliseconds);

// Cuts from the finished current path to the next one from the bag (refilled and
// reseeded when it runs empty), restarts it and updates it once.
void nextCamera(SceneFile& scene, FrameState& frame, RandomGenerator& random, std::uint32_t milliseconds);

// The path being flown (the scene must have at least one).
const CameraPath& currentCamera(const SceneFile& scene);

// Sets the scene's frustum to the path's full view, without touching GL.
void setCameraFrustum(const CameraPath& path, Frustum& frustum);

// Loads the path's projection and view into GL and refreshes the frustum from them.
void applyCamera(const CameraPath& path, Frustum& frustum);

}  // namespace veldmoor
