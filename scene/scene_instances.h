// The scene's model instances: making the static ones through the model manager and
// the animated ones by name, and the per-frame hooks that place, pose, update and
// draw them.
#pragma once

#include <string>

#include "models/animated_model.h"
#include "models/static_model.h"
#include "scene/frame_state.h"
#include "scene/scene_file.h"
#include "scene/scene_frame.h"

namespace veldmoor {

class ModelManager;

// A static instance of modelName turned by rotation, filled by the manager (empty
// when the model cannot be had); size receives the model's size.
OwnedModelInstance makeStaticInstance(ModelManager& models, const std::string& modelName, const Quat& rotation,
                                      Vec3& size);

// An animated model set up from its files (read once for all its instances), its
// placement turned by rotation, its texture through textures, and playing.
OwnedAnimatedModel makeAnimatedModel(const AnimatedModelFiles& files, const TextureSource& textures,
                                     const Quat& rotation);

// The instance hooks of drawVisibleObjects. A static instance is placed at the
// object's centre, posed when it is the orrery or the clock, updated (handing its
// visible emitter markers to the frame's emit) and drawn.
void drawStaticInstance(SceneObject& object, SceneFile& scene, FrameState& frame, SceneFrameContext& context);
// An animated instance is placed at the object's centre, advanced by delta and drawn;
// the first of a pass releases the pool's buffer binding (it draws from memory).
void drawAnimatedInstance(SceneObject& object, SceneFile& scene, FrameState& frame);

}  // namespace veldmoor
