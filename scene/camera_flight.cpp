/*
 * Flies a camera along its keys and cuts between cameras in an order drawn from a bag of indices.
 * chooseFirstCamera fills the bag, updateCamera then moves the current path each frame, and
 * nextCamera makes the cut. The segment parameter keyT belongs to the scene, not to the path, and
 * is back at 0 when a path finishes. The view functions at the end turn a path's position,
 * directions and fovY into matrices, so they need an updateCamera first.
 */
#include "scene/camera_flight.h"

#include <utility>

#include <GL/glew.h>

#include "scene/scene_file.h"
#include "scene/view_matrices.h"

namespace veldmoor {
namespace {

// The vector part of q * (v, 1) * conjugate(q): v turned by q.
Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    // Works per component, from a at t 0 to b at t 1; t is not clamped.
    return Vec3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Ascending order, which decides the index pickFromBag leaves for last.
void fillBag(SceneFile& scene) {
    scene.cameraBag.clear();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(scene.cameras.size()); ++i) scene.cameraBag.push_back(i);
}

}  // namespace

CameraPath readCameraPath(std::vector<Vec3> positions, std::vector<Quat> rotations, std::vector<float> fovs) {
    CameraPath path;
    // Key 0 is read below, so positions and rotations must not be empty.
    path.keyCount = static_cast<std::int32_t>(positions.size());
    path.keyPositions = std::move(positions);
    path.keyRotations = std::move(rotations);
    path.keyFovs = std::move(fovs);
    for (Quat& q : path.keyRotations) q = conjugate(q);
    path.currentKey = 0;
    path.position = path.keyPositions[0];
    path.rotation = path.keyRotations[0];
    path.finished = false;
    return path;
}

void restartCamera(CameraPath& path) {
    // forward and up keep their old values until the next updateCamera.
    path.currentKey = 0;
    path.position = path.keyPositions[0];
    path.rotation = path.keyRotations[0];
    path.fovY = path.keyFovs[0] * kFovToDegrees;
}

void updateCamera(CameraPath& path, float& keyT, float delta, bool& captureRequested) {
    const std::int32_t last = path.keyCount - 1;
    const std::int32_t current = path.currentKey;
    const std::int32_t next = current + 1 < last ? current + 1 : last;
    // The pose uses keyT as the previous frame left it; the step below counts for the next frame.
    path.position = lerp(path.keyPositions[current], path.keyPositions[next], keyT);
    path.rotation = slerp(path.keyRotations[current], path.keyRotations[next], keyT);
    path.fovY = ((1.0f - keyT) * path.keyFovs[current] + keyT * path.keyFovs[next]) * kFovToDegrees;
    // With delta 1, a segment started at 0 takes 14 updates: 13 * 0.075 is 0.975, and the next
    // step passes 1.
    keyT += delta * kCameraPace;
    // The excess is dropped on purpose: a long frame advances the camera by one key,
    // never several.
    if (keyT > 1.0f) {
        path.currentKey += 1;
        keyT = 0.0f;
    }
    // With 6 keys, the snapshot is requested as key 3 becomes current, and the path ends when key
    // 4 does. The exact comparison works because keyT has just been set to 0.
    if (keyT == 0.0f && path.currentKey == path.keyCount - 3) captureRequested = true;
    if (path.currentKey >= path.keyCount - 2) {
        path.currentKey = 0;
        path.position = path.keyPositions[0];
        keyT = 0.0f;
        path.rotation = path.keyRotations[0];
        path.fovY = path.keyFovs[0] * kFovToDegrees;
        path.finished = true;
    }
    // Computed last, since the end of the path may have put the rotation back to key 0.
    path.forward = rotateVector(path.rotation, Vec3{0.0f, 0.0f, -1.0f});
    path.up = rotateVector(path.rotation, Vec3{0.0f, 1.0f, 0.0f});
}

std::int32_t pickFromBag(std::vector<std::int32_t>& bag, RandomGenerator& random) {
    const int left = static_cast<int>(bag.size());
    // With 5 entries the remainder is taken by 4, so the last entry is not drawn until it is
    // alone. As erasing keeps the order, the highest index ends each cycle. The case of one entry
    // avoids a remainder by 0.
    const int k = left == 1 ? 0 : random.next() % (left - 1);
    const std::int32_t camera = bag[static_cast<std::size_t>(k)];
    bag.erase(bag.begin() + k);
    return camera;
}

void chooseFirstCamera(SceneFile& scene, RandomGenerator& random, std::uint32_t milliseconds) {
    fillBag(scene);
    // Seeded before the draw, so the timer decides the first camera.
    random.seedFromTimer(milliseconds);
    if (scene.cameraBag.empty()) return;
    const std::int32_t count = static_cast<std::int32_t>(scene.cameras.size());
    scene.currentCamera = pickFromBag(scene.cameraBag, random);
    if (scene.currentCamera > count - 1) scene.currentCamera = 0;
}

void nextCamera(SceneFile& scene, FrameState& frame, RandomGenerator& random, std::uint32_t milliseconds) {
    const std::int32_t count = static_cast<std::int32_t>(scene.cameras.size());
    if (count == 0) return;
    scene.cameras[static_cast<std::size_t>(scene.currentCamera)].finished = false;
    if (scene.cameraBag.empty()) fillBag(scene);
    scene.currentCamera = pickFromBag(scene.cameraBag, random);
    if (scene.currentCamera > count - 1 || scene.currentCamera < 0) scene.currentCamera = 0;
    // Refilled at once after the last draw, so the next cut starts a new cycle with a new seed.
    if (scene.cameraBag.empty()) {
        fillBag(scene);
        random.seedFromTimer(milliseconds);
    }
    CameraPath& path = scene.cameras[static_cast<std::size_t>(scene.currentCamera)];
    path.finished = false;
    restartCamera(path);
    // Gives the new path its directions before it is drawn; restartCamera alone does not.
    updateCamera(path, scene.cameraKeyT, frame.delta, frame.captureRequested);
}

namespace {

void cameraMatrices(const CameraPath& path, Mat4& projection, Mat4& modelview) {
    projection = perspectiveMatrix(path.fovY, kCameraAspect, kCameraNear, kCameraFar);
    // One unit ahead of the eye; only the direction matters to the view.
    const Vec3 centre{path.position.x + path.forward.x, path.position.y + path.forward.y,
                      path.position.z + path.forward.z};
    modelview = lookAtMatrix(path.position, centre, path.up);
}

}  // namespace

const CameraPath& currentCamera(const SceneFile& scene) {
    return scene.cameras[static_cast<std::size_t>(scene.currentCamera)];
}

void setCameraFrustum(const CameraPath& path, Frustum& frustum) {
    Mat4 projection, modelview;
    cameraMatrices(path, projection, modelview);
    frustum = frustumFromMatrices(projection, modelview);
}

void applyCamera(const CameraPath& path, Frustum& frustum) {
    Mat4 projection, modelview;
    cameraMatrices(path, projection, modelview);
    loadViewIntoGl(projection, modelview);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Built from the same matrices GL received, so culling and drawing agree.
    frustum = frustumFromMatrices(projection, modelview);
}

}  // namespace veldmoor
