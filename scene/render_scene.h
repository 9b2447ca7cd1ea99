// The scene's work in one frame: fog, camera flight and cuts, keyframed objects,
// visibility through the portals and drawing of what is visible.
#pragma once

#include "scene/frame_state.h"
#include "scene/scene_file.h"
#include "scene/scene_frame.h"

namespace veldmoor {

// One frame of the scene (after beginFrame). Needs the GL context; the scene must
// have been loaded successfully (at least one camera path).
void renderScene(SceneFile& scene, FrameState& frame, SceneFrameContext& context);

// The camera step of renderScene, without GL: updates the current path and, when it
// has finished, cuts to the next path from the bag.
void advanceFlight(SceneFile& scene, FrameState& frame, SceneFrameContext& context);

}  // namespace veldmoor
