// The camera's projection and view matrices built on the CPU exactly as GLU builds
// them, and the six frustum planes taken from them. The scene loads these matrices
// into GL when it draws, and tests and the benchmark run visibility without GL.
#pragma once

#include "models/maths.h"

namespace veldmoor {

// The matrix gluPerspective multiplies on (fovY in degrees).
Mat4 perspectiveMatrix(float fovY, float aspect, float zNear, float zFar);
// The matrix gluLookAt multiplies on.
Mat4 lookAtMatrix(const Vec3& eye, const Vec3& centre, const Vec3& up);
// The frustum of projection P and modelview M, as extractFromGl builds it after
// loading them.
Frustum frustumFromMatrices(const Mat4& projection, const Mat4& modelview);
// Loads both matrices into GL (projection, then modelview, leaving GL_MODELVIEW
// selected). Needs a current GL context.
void loadViewIntoGl(const Mat4& projection, const Mat4& modelview);

}  // namespace veldmoor
