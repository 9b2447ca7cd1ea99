// The GL state with which the scene is drawn: the frame's fog and culling, the
// visible list in order, the point lights of the instances, and the up to four
// passes of a room face group (base, illumination, lightmap, reflection).
#pragma once

#include "scene/frame_state.h"
#include "scene/scene_file.h"
#include "scene/scene_frame.h"

namespace veldmoor {

// Linear grey fog and back-face culling for the frame.
void setFrameState();

// Whether any pixel of the object can lie past the fog's start, seen from eye.
bool reachesFog(const SceneObject& object, const Vec3& eye);

// Draws the scene's visibleObjects in list order from the bound vertex pool with the
// current camera; leaves lighting on, the client arrays off, no buffer bound.
void drawVisibleObjects(SceneFile& scene, FrameState& frame, SceneFrameContext& context);

// Enables one GL light per light of the object (under the current view), then lighting.
void lightsOn(const SceneObject& object);
// Disables the object's lights; lighting stays enabled.
void lightsOff(const SceneObject& object);

// Draws one face group of a room mesh from the bound pool (vertexBuffers: the pool
// is drawn from its buffer object; meter: the pass meter of a measured frame, or none).
void drawFaceGroup(const FaceGroup& group, VertexPool& pool, bool vertexBuffers, PassMeter* meter = nullptr);

}  // namespace veldmoor
