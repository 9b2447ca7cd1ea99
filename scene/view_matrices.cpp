/*
 * Computes the camera's matrices in plain arithmetic, so that culling can take its planes from
 * them without GL and drawing can load the same values. They are stored column by column, as
 * glLoadMatrixf expects: row r of column c is element 4 * c + r.
 */
#include "scene/view_matrices.h"

#include <cmath>

#include <GL/glew.h>

namespace veldmoor {

Mat4 perspectiveMatrix(float fovY, float aspect, float zNear, float zFar) {
    // gluPerspective's arithmetic, in double as GLU does it.
    const double radians = fovY / 2.0 * 3.14159265358979323846 / 180.0;
    const double depth = static_cast<double>(zFar) - zNear;
    const double sine = std::sin(radians);
    Mat4 m = zeroMat4;
    // gluPerspective leaves the current matrix alone for such input, which equals multiplying by
    // the identity.
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0f) {
        m[0] = m[5] = m[10] = m[15] = 1.0f;
        return m;
    }
    const double cotangent = std::cos(radians) / sine;
    // A fovY of 90 gives a cotangent of 1, so at aspect 1.333 m[0] is about 0.75 and m[5] is 1.
    m[0] = static_cast<float>(cotangent / aspect);
    m[5] = static_cast<float>(cotangent);
    m[10] = static_cast<float>(-(static_cast<double>(zFar) + zNear) / depth);
    m[11] = -1.0f;
    m[14] = static_cast<float>(-2.0 * zNear * zFar / depth);
    return m;
}

Mat4 lookAtMatrix(const Vec3& eye, const Vec3& centre, const Vec3& up) {
    // gluLookAt: rows side, up', -forward, then the translation by -eye.
    float f[3] = {centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
    auto normaliseInPlace = [](float v[3]) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A zero vector stays zero instead of becoming NaN; this happens when eye equals centre or
        // up is parallel to the view.
        if (length == 0.0f) return;
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    };
    auto cross = [](const float a[3], const float b[3], float out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    normaliseInPlace(f);
    const float u0[3] = {up.x, up.y, up.z};
    float s[3];
    cross(f, u0, s);
    normaliseInPlace(s);
    float u[3];
    // Already unit length, as s and f are perpendicular unit vectors.
    cross(s, f, u);
    Mat4 m = zeroMat4;
    m[0] = s[0];
    m[4] = s[1];
    m[8] = s[2];
    m[1] = u[0];
    m[5] = u[1];
    m[9] = u[2];
    m[2] = -f[0];
    m[6] = -f[1];
    m[10] = -f[2];
    m[15] = 1.0f;
    m[12] = -(s[0] * eye.x + s[1] * eye.y + s[2] * eye.z);
    m[13] = -(u[0] * eye.x + u[1] * eye.y + u[2] * eye.z);
    m[14] = f[0] * eye.x + f[1] * eye.y + f[2] * eye.z;
    return m;
}

Frustum frustumFromMatrices(const Mat4& projection, const Mat4& modelview) {
    Frustum frustum;
    frustum.extractFromMatrices(projection, modelview);
    return frustum;
}

void loadViewIntoGl(const Mat4& projection, const Mat4& modelview) {
    glMatrixMode(GL_PROJECTION);
    // Replaces the matrix, where the GLU calls would multiply onto it.
    glLoadMatrixf(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelview.data());
}

}  // namespace veldmoor
