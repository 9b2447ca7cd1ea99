// Value-type maths shared by models, animation, scene, camera and particles: a 3-vector,
// a quaternion (scalar last), a 4x4 matrix in the exact memory order handed to OpenGL,
// a plane and a six-plane view frustum. Single-precision storage, no state.
#pragma once

#include <array>
#include <cstddef>

namespace veldmoor {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Scales the vector to unit length and returns the factor used; a vector of length
    // 0.00001 or less becomes (0, 0, 0) and 0 is returned.
    float normalise();
};

// (x, y, z) scaled to unit length; the input must not be the zero vector.
Vec3 normalised(float x, float y, float z);
// a . b of two vectors given as six floats.
float dot(float ax, float ay, float az, float bx, float by, float bz);
// Euclidean distance between two points given as six floats.
float distance(float ax, float ay, float az, float bx, float by, float bz);

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A rotation as a quaternion, scalar part last; identity is (0, 0, 0, 1). Never
// renormalised: every producer keeps it unit length.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // Sets all four components.
    void set(float nx, float ny, float nz, float nw) { x = nx; y = ny; z = nz; w = nw; }
};

inline bool operator==(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

struct Mat4;

// (-x, -y, -z, w): the inverse rotation of a unit quaternion.
Quat conjugate(Quat q);
// The Hamilton product a.b.
Quat multiply(Quat a, Quat b);
// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc; nearly
// equal inputs interpolate linearly without renormalising.
Quat slerp(Quat a, Quat b, float t);
// The rotation of m's upper 3x3 (element of row r, column c at m[4r + c]); the inverse
// of Mat4::fromQuat (gives q or -q).
Quat fromMat4(const Mat4& m);
// v rotated by q: the vector part of q.(v, 1).conjugate(q).
Vec3 rotateVector(Quat q, Vec3 v);

// The linear map v -> rotateVector(q, v) as a 3x3 matrix, rows first: rotating many
// vectors by one quaternion costs nine products each instead of two quaternion products.
struct Rotation3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    Vec3 apply(Vec3 v) const {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
};

// The matrix of q's sandwich product (exact for any q, unit or not).
Rotation3 rotationOf(Quat q);

// Sixteen floats passed to and read from OpenGL unchanged (OpenGL sees row r, column c
// at m[4c + r]). Default construction gives the identity.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Writes the rotation of q into the upper 3x3 as R[r][c] at m[4r + c]; the other
    // seven elements (translation, last row) are left as they were.
    void fromQuat(Quat q);
    // Exchanges the elements across the diagonal.
    void transpose();

    float& operator[](int i) { return m[static_cast<std::size_t>(i)]; }
    float operator[](int i) const { return m[static_cast<std::size_t>(i)]; }
    const float* data() const { return m.data(); }
    float* data() { return m.data(); }
};

inline bool operator==(const Mat4& a, const Mat4& b) { return a.m == b.m; }

// The product A.B as OpenGL composes it (load A, then multiply B onto it):
// C[4j + i] = sum over k of A[4k + i] * B[4j + k].
Mat4 multiply(const Mat4& a, const Mat4& b);
// The inverse by adjugate over determinant; no test for a zero determinant (callers
// only invert rigid transforms).
Mat4 inverse(const Mat4& m);

inline constexpr Quat identityQuat{0.0f, 0.0f, 0.0f, 1.0f};
inline const Mat4 identityMat4{};
inline const Mat4 zeroMat4{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// a.x + b.y + c.z + d is the signed value of a point; positive is inside.
struct Plane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    // The signed value of the point (x, y, z).
    float signedValue(float x, float y, float z) const { return a * x + b * y + c * z + d; }
};

// Six normalised planes in the order right, left, bottom, top, far, near.
struct Frustum {
    std::array<Plane, 6> planes{};

    // Builds the planes from the current GL projection and modelview matrices.
    void extractFromGl();
    // Builds the planes from the given projection and modelview matrices (as GL holds them).
    void extractFromMatrices(const Mat4& projection, const Mat4& modelview);
    // False as soon as one plane gives a signed value <= -r for the centre.
    bool sphereVisible(float x, float y, float z, float r) const;
    // Conservative test of the axis-aligned cube of half-size s: false only when every
    // corner lies on the outside (value <= 0) of one single plane.
    bool cubeVisible(float x, float y, float z, float s) const;
};

}  // namespace veldmoor
