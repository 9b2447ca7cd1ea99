#include <GL/glew.h>

#include "scene/render_passes.h"

namespace veldmoor {

void drawStaticInstance(SceneObject& object, SceneFile& scene, FrameState& frame, SceneFrameContext& context) {}

void drawAnimatedInstance(SceneObject& object, SceneFile& scene, FrameState& frame) {
    if (!scene.bufferReleased && scene.useVertexBuffers) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    }
    scene.bufferReleased = true;
}

}  // namespace veldmoor
