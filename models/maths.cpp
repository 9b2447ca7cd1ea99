// Maths kit: the formulas work on the array indices directly, so that what is built here
// reaches OpenGL and matches the files' authored rotations without any reordering.
#include "models/maths.h"

#include <GL/glew.h>

#include <cmath>
#include <cstddef>
#include <utility>

namespace veldmoor {

float Vec3::normalise() {
    const float len = std::sqrt(x * x + y * y + z * z);
    const float factor = len > 0.00001f ? 1.0f / len : 0.0f;
    x *= factor;
    y *= factor;
    z *= factor;
    return factor;
}

Vec3 normalised(float x, float y, float z) {
    const float factor = 1.0f / std::sqrt(x * x + y * y + z * z);
    return {x * factor, y * factor, z * factor};
}

float dot(float ax, float ay, float az, float bx, float by, float bz) {
    return ax * bx + ay * by + az * bz;
}

float distance(float ax, float ay, float az, float bx, float by, float bz) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float dz = bz - az;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Quat conjugate(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

// Order matters: used with rotateVector, the product turns a vector by b first and then by a.
Quat multiply(Quat a, Quat b) {
    return {
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    };
}

Quat slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so a negative dot product means b's other sign lies nearer.
    // Flipping it keeps the interpolation on the shorter arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float k0;
    float k1;
    // Near d = 1 the sine approaches zero and the division would blow up, so the weights become
    // linear. Rounding that pushes d slightly above 1 also lands there, which keeps acos within
    // its domain. For d = 0 and t = 0.5, theta is a quarter turn and both weights are about 0.707.
    if (1.0f - d > 0.000001f) {
        const float theta = std::acos(d);
        const float s = 1.0f / std::sin(theta);
        k0 = std::sin((1.0f - t) * theta) * s;
        k1 = std::sin(t * theta) * s;
    } else {
        k0 = 1.0f - t;
        k1 = t;
    }
    return {k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z, k0 * a.w + k1 * b.w};
}

Quat fromMat4(const Mat4& mat) {
    const auto& m = mat.m;
    auto r = [&](int row, int col) { return m[static_cast<std::size_t>(4 * row + col)]; };
    Quat q;
    const float tr = m[0] + m[5] + m[10];
    // For a rotation matrix the trace is 4w² - 1, so a positive one means |w| is above 0.5 and
    // dividing by it is well conditioned. The root is then 2w, and differences such as m[9] - m[6]
    // equal 4xw, which the factor 1 / (4w) reduces to x.
    if (tr > 0.0f) {
        float s = std::sqrt(tr + 1.0f);
        q.w = s / 2.0f;
        s = 0.5f / s;
        q.x = (m[9] - m[6]) * s;
        q.y = (m[2] - m[8]) * s;
        q.z = (m[4] - m[1]) * s;
        return q;
    }
    // With a small w, the largest diagonal element picks the largest of x, y and z as divisor
    // instead. A half turn about y has the diagonal (-1, 1, -1): i is 1, the root is 2, and the
    // result is (0, 1, 0, 0).
    int i = 0;
    if (m[5] > m[0]) i = 1;
    if (m[10] > r(i, i)) i = 2;
    // j and k follow i cyclically, which gives the difference used for w the right sign for each
    // choice of i.
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    float v[3];
    float s = std::sqrt(r(i, i) - r(j, j) - r(k, k) + 1.0f);
    v[i] = s / 2.0f;
    s = 0.5f / s;
    q.w = (r(k, j) - r(j, k)) * s;
    v[j] = (r(j, i) + r(i, j)) * s;
    v[k] = (r(k, i) + r(i, k)) * s;
    q.x = v[0];
    q.y = v[1];
    q.z = v[2];
    return q;
}

Vec3 rotateVector(Quat q, Vec3 v) {
    // The scalar 1 put beside v does not disturb the result: q.(0, 1).conjugate(q) has only a
    // scalar part, and that is dropped.
    const Quat p = multiply(multiply(q, Quat{v.x, v.y, v.z, 1.0f}), conjugate(q));
    return {p.x, p.y, p.z};
}

// The squares are kept in full instead of assuming they sum to 1, so a non-unit q scales by its
// squared length as rotateVector does. For (0, 0, 0, 2) the diagonal is 4 here, while
// Mat4::fromQuat gives 1.
Rotation3 rotationOf(Quat q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    return {{ww + xx - yy - zz, 2.0f * (x * y - w * z), 2.0f * (x * z + w * y),
             2.0f * (x * y + w * z), ww - xx + yy - zz, 2.0f * (y * z - w * x),
             2.0f * (x * z - w * y), 2.0f * (y * z + w * x), ww - xx - yy + zz}};
}

// This form relies on q being unit length. A quarter turn about z (z = w = 0.7071) gives m[1] = -1
// and m[4] = 1. OpenGL, reading columns first, sees the transpose of R.
void Mat4::fromQuat(Quat q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    m[1] = 2.0f * (x * y - z * w);
    m[4] = 2.0f * (x * y + z * w);
    m[2] = 2.0f * (x * z + y * w);
    m[8] = 2.0f * (x * z - y * w);
    m[6] = 2.0f * (y * z - x * w);
    m[9] = 2.0f * (y * z + x * w);
}

void Mat4::transpose() {
    std::swap(m[1], m[4]);
    std::swap(m[2], m[8]);
    std::swap(m[3], m[12]);
    std::swap(m[6], m[9]);
    std::swap(m[7], m[13]);
    std::swap(m[11], m[14]);
}

// When elements are read as row r, column c at m[4r + c], the same sum is the product B.A, so the
// argument order depends on the layout in use.
Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 c;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[4 * k + i] * b[4 * j + k];
            c[4 * j + i] = sum;
        }
    }
    return c;
}

namespace {

// The 3x3 minor of element (row, col) with element (r, c) at m[4r + c], expanded along
// its first column into 2x2 determinants.
float minor3(const Mat4& m, int row, int col) {
    float a[3][3];
    for (int r = 0, rr = 0; r < 4; ++r) {
        if (r == row) continue;
        for (int c = 0, cc = 0; c < 4; ++c) {
            if (c == col) continue;
            a[rr][cc++] = m[4 * r + c];
        }
        ++rr;
    }
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[1][0] * (a[0][1] * a[2][2] - a[0][2] * a[2][1]) +
           a[2][0] * (a[0][1] * a[1][2] - a[0][2] * a[1][1]);
}

}  // namespace

Mat4 inverse(const Mat4& m) {
    // Adjugate element (r, c) is the cofactor of (c, r).
    Mat4 adj;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float sign = ((r + c) % 2 == 0) ? 1.0f : -1.0f;
            adj[4 * r + c] = sign * minor3(m, c, r);
        }
    }
    // The first row of the adjugate already holds the cofactors of m's first column, so expanding
    // along that column needs no further minors.
    const float det = m[0] * adj[0] + m[4] * adj[1] + m[8] * adj[2] + m[12] * adj[3];
    const float factor = 1.0f / det;
    for (auto& value : adj.m) value *= factor;
    return adj;
}

void Frustum::extractFromGl() {
    Mat4 projection;
    Mat4 modelview;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
    extractFromMatrices(projection, modelview);
}

void Frustum::extractFromMatrices(const Mat4& projection, const Mat4& modelview) {
    // The combined matrix maps straight to clip space, so the planes lie in the space modelview
    // starts from, and tested points must be given in that space.
    const Mat4 clip = multiply(projection, modelview);
    auto row = [&](int r) { return Plane{clip[r], clip[4 + r], clip[8 + r], clip[12 + r]}; };
    const Plane r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto sum = [](Plane p, Plane q, float sign) {
        return Plane{p.a + sign * q.a, p.b + sign * q.b, p.c + sign * q.c, p.d + sign * q.d};
    };
    // A point is inside clip space when -w <= x <= w, and likewise for y and z. Thus w - x >= 0
    // gives the right plane and w + x >= 0 the left.
    planes = {sum(r3, r0, -1), sum(r3, r0, 1), sum(r3, r1, 1),
              sum(r3, r1, -1), sum(r3, r2, -1), sum(r3, r2, 1)};
    for (auto& p : planes) {
        // Dividing by the normal's length turns signedValue into a true distance, which
        // sphereVisible needs to compare it with a radius.
        const float factor = 1.0f / std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        p = {p.a * factor, p.b * factor, p.c * factor, p.d * factor};
    }
}

bool Frustum::sphereVisible(float x, float y, float z, float r) const {
    for (const auto& p : planes) {
        // With r = 2, a centre at -1.5 still reaches inside, while one at -2 only touches the
        // plane and is rejected.
        if (p.signedValue(x, y, z) <= -r) return false;
    }
    return true;
}

bool Frustum::cubeVisible(float x, float y, float z, float s) const {
    for (const auto& p : planes) {
        bool passed = false;
        for (int corner = 0; corner < 8 && !passed; ++corner) {
            // The three bits of corner choose the signs of x, y and z: corner 5 (binary 101) is
            // +x, -y, +z.
            const float cx = x + ((corner & 1) ? s : -s);
            const float cy = y + ((corner & 2) ? s : -s);
            const float cz = z + ((corner & 4) ? s : -s);
            passed = p.signedValue(cx, cy, cz) > 0.0f;
        }
        if (!passed) return false;
    }
    return true;
}

}  // namespace veldmoor
