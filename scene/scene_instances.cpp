#include "scene/scene_instances.h"

#include <GL/glew.h>

#include "models/animated_model.h"
#include "models/model_instance.h"
#include "models/model_manager.h"
#include "scene/scene_props.h"

namespace veldmoor {

OwnedModelInstance makeStaticInstance(ModelManager& models, const std::string& modelName, const Quat& rotation,
                                      Vec3& size) {
    OwnedModelInstance instance(new ModelInstance, [](ModelInstance* p) { delete p; });
    instance->rotation = rotation;
    models.instantiate(*instance, modelName);
    size = instance->size;
    return instance;
}

OwnedAnimatedModel makeAnimatedModel(const AnimatedModelFiles& files, const TextureSource& textures,
                                     const Quat& rotation) {
    OwnedAnimatedModel model(new AnimatedModel, [](AnimatedModel* p) { delete p; });
    // Each node gets a model of its own; the rotation is placed before loading because
    // the bind pose is computed relative to it.
    model->worldMatrix.fromQuat(rotation);
    model->load(files, textures);
    model->startPlayback();
    return model;
}

void drawStaticInstance(SceneObject& object, SceneFile& scene, FrameState& frame, SceneFrameContext& context) {
    if (!object.modelInstance) return;
    ModelInstance& instance = *object.modelInstance;
    instance.position = object.center;
    // The props move only in frames in which they are drawn.
    posePropByName(object.name, instance, scene.props, frame.delta, frame.localTime);
    instance.updateInstance(scene.frustum, context.emit);
    instance.drawInstance();
}

void drawAnimatedInstance(SceneObject& object, SceneFile& scene, FrameState& frame) {
    // The animated model draws from client memory: release the pool's buffer once per pass.
    if (!scene.bufferReleased && scene.useVertexBuffers) glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    scene.bufferReleased = true;
    if (!object.animatedModel) return;
    AnimatedModel& model = *object.animatedModel;
    model.worldMatrix[3] = object.center.x;
    model.worldMatrix[7] = object.center.y;
    model.worldMatrix[11] = object.center.z;
    model.advance(frame.delta);
    model.draw();
}

}  // namespace veldmoor
