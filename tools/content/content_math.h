// Small value maths for the content generator: 3-vectors, quaternions, a seeded
// random generator. Kept apart from the saver's maths so the generator's output does
// not change when the runtime's evaluation details do.
#pragma once

#include <cmath>
#include <cstdint>

namespace veldmoor::content {

struct Float3 {
    float x = 0, y = 0, z = 0;
};

inline Float3 operator+(Float3 a, Float3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Float3 operator-(Float3 a, Float3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Float3 operator-(Float3 a) { return {-a.x, -a.y, -a.z}; }
inline Float3 operator*(Float3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Float3 operator*(float s, Float3 a) { return a * s; }
inline Float3 mul(Float3 a, Float3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float dot(Float3 a, Float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Float3 cross(Float3 a, Float3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Float3 a) { return std::sqrt(dot(a, a)); }
inline Float3 normalised(Float3 a) {
    const float l = length(a);
    return l > 1e-12f ? a * (1.0f / l) : Float3{0, 0, 0};
}
inline Float3 lerp(Float3 a, Float3 b, float t) { return a + (b - a) * t; }
inline float component(Float3 a, int axis) { return axis == 0 ? a.x : axis == 1 ? a.y : a.z; }
inline void setComponent(Float3& a, int axis, float v) { (axis == 0 ? a.x : axis == 1 ? a.y : a.z) = v; }

// Quaternion x, y, z, w (scalar last), rotating column vectors as q v q*.
struct Rotation {
    float x = 0, y = 0, z = 0, w = 1;
};

inline Rotation conjugate(Rotation q) { return {-q.x, -q.y, -q.z, q.w}; }

// The rotation about the world Z axis by the angle in radians.
inline Rotation yawRotation(float radians) {
    return {0, 0, std::sin(radians * 0.5f), std::cos(radians * 0.5f)};
}

// The rotation whose columns are the given orthonormal axes (Shoemake's method).
inline Rotation rotationFromAxes(Float3 xAxis, Float3 yAxis, Float3 zAxis) {
    const float m00 = xAxis.x, m01 = yAxis.x, m02 = zAxis.x;
    const float m10 = xAxis.y, m11 = yAxis.y, m12 = zAxis.y;
    const float m20 = xAxis.z, m21 = yAxis.z, m22 = zAxis.z;
    const float trace = m00 + m11 + m22;
    Rotation q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

// v rotated by q (q v q*).
inline Float3 rotate(Rotation q, Float3 v) {
    const Float3 u{q.x, q.y, q.z};
    const Float3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

// A small deterministic generator (xorshift64*), so output depends only on the seed.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
        if (state_ == 0) state_ = 1;
    }
    std::uint32_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t state_;
};

}  // namespace veldmoor::content
