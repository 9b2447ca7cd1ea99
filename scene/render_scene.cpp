/*
 * Runs one frame of the scene in a fixed order: fog and culling, the camera step, the view taken
 * from that camera, the keyframed objects, and last the visibility pass, by occlusion queries or
 * by frustum.
 */
#include "scene/render_scene.h"

#include <GL/glew.h>

#include "platform/platform.h"
#include "scene/render_passes.h"
#include "scene/scene_graph.h"
#include "scene/visibility.h"

namespace veldmoor {

void advanceFlight(SceneFile& scene, FrameState& frame, SceneFrameContext& context) {
    CameraPath& path = scene.cameras[static_cast<std::size_t>(scene.currentCamera)];
    updateCamera(path, scene.cameraKeyT, frame.delta, frame.captureRequested);
    if (path.finished) nextCamera(scene, frame, context.random, context.platform.milliseconds());
}

void renderScene(SceneFile& scene, FrameState& frame, SceneFrameContext& context) {
    setFrameState();
    advanceFlight(scene, frame, context);
    // currentCamera is read again here because advanceFlight may just have cut to another path; an
    // index kept from before the cut would show the finished path for one more frame.
    applyCamera(scene.cameras[static_cast<std::size_t>(scene.currentCamera)], scene.frustum);
    scene.counters = SceneCounters{};
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.6f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(1, 1, 1, 1);
    for (SceneObject* object : scene.keyframedObjects) updateKeyframes(*object, frame.delta);
    if (scene.useOcclusionQueries) {
        queryPass(scene, frame, context);
    } else {
        frustumPass(scene, frame, context);
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_TEXTURE_2D);
}

}  // namespace veldmoor
