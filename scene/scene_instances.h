// The scene's model instances: making the static ones through the model manager and
// the animated ones by name, and the per-frame hooks that place, pose, update and
// draw them.
#pragma once

#include <string>

#include "scene/scene_file.h"

namespace veldmoor {

class ModelManager;

// A static instance of modelName turned by rotation, filled by the manager (empty
// when the model cannot be had); size receives the model's size.
OwnedModelInstance makeStaticInstance(ModelManager& models, const std::string& modelName, const Quat& rotation,
                                      Vec3& size);

}  // namespace veldmoor
