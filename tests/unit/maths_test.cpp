#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "models/maths.h"

namespace veldmoor {
namespace {

void expectQuatNear(Quat a, Quat b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

void expectSameRotation(Quat a, Quat b) {
    const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) b = {-b.x, -b.y, -b.z, -b.w};
    expectQuatNear(a, b, 2e-5f);
}

TEST(Maths, NormaliseScalesOrZeroesTinyVectors) {
    struct Case { Vec3 in; Vec3 out; float factor; };
    const Case cases[] = {
        {{0.000001f, 0, 0}, {0, 0, 0}, 0.0f},
        {{3, 0, 4}, {0.6f, 0, 0.8f}, 0.2f},
        {{0, -2, 0}, {0, -1, 0}, 0.5f},
    };
    for (const auto& c : cases) {
        Vec3 v = c.in;
        EXPECT_FLOAT_EQ(v.normalise(), c.factor);
        EXPECT_FLOAT_EQ(v.x, c.out.x);
        EXPECT_FLOAT_EQ(v.y, c.out.y);
        EXPECT_FLOAT_EQ(v.z, c.out.z);
    }
    const Vec3 n = normalised(0, 3, 4);
    EXPECT_FLOAT_EQ(n.y, 0.6f);
    EXPECT_FLOAT_EQ(dot(1, 2, 3, 4, 5, 6), 32.0f);
    EXPECT_FLOAT_EQ(distance(1, 1, 1, 4, 5, 1), 5.0f);
}

TEST(Maths, HamiltonProductComposesRotations) {
    const float h = std::sqrt(0.5f);
    const Quat z90{0, 0, h, h};
    const Quat x90{h, 0, 0, h};
    expectQuatNear(multiply(z90, z90), {0, 0, 1, 0});
    // Rotating (1, 0, 0) by z90 then by x90 gives (0, 0, 1).
    const Vec3 r = rotateVector(multiply(x90, z90), {1, 0, 0});
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.y, 0, 1e-6f);
    EXPECT_NEAR(r.z, 1, 1e-6f);
    expectQuatNear(conjugate({1, 2, 3, 4}), {-1, -2, -3, 4});
}

TEST(Maths, RotationMatrixIsTheSandwichProduct) {
    // Unit and non-unit quaternions: the matrix gives what rotateVector gives.
    const Quat cases[] = {{0, 0, 0, 1}, {0.5f, -0.5f, 0.5f, 0.5f}, {0.1f, 0.7f, -0.2f, 0.67f}, {1, 2, 3, 4}};
    const Vec3 v{3, -2, 5};
    for (const Quat& q : cases) {
        const Vec3 want = rotateVector(q, v), got = rotationOf(q).apply(v);
        EXPECT_NEAR(got.x, want.x, 1e-4f * (1 + std::abs(want.x)));
        EXPECT_NEAR(got.y, want.y, 1e-4f * (1 + std::abs(want.y)));
        EXPECT_NEAR(got.z, want.z, 1e-4f * (1 + std::abs(want.z)));
    }
}

TEST(Maths, SlerpEndsShortArcAndOppositeSign) {
    const float h = std::sqrt(0.5f);
    const Quat a{0, 0, 0, 1};
    const Quat b{0, 0, h, h};
    expectQuatNear(slerp(a, b, 0), a);
    expectQuatNear(slerp(a, b, 1), b);
    // Halfway between identity and 90 degrees about z is 45 degrees about z.
    expectQuatNear(slerp(a, b, 0.5f), {0, 0, std::sin(0.3926991f), std::cos(0.3926991f)});
    // b and -b: the sign flip makes the inputs equal, so every t gives b.
    const Quat negB{-b.x, -b.y, -b.z, -b.w};
    for (float t : {0.0f, 0.25f, 0.7f, 1.0f}) expectQuatNear(slerp(b, negB, t), b);
    // t = 1 gives b after its sign flip.
    const Quat farB{0, 0, -h, -h * 0.999f};
    const Quat end = slerp(a, farB, 1);
    EXPECT_GT(end.w, 0);
}

TEST(Maths, FromQuatWritesRotationAndKeepsTheRest) {
    const float h = std::sqrt(0.5f);
    Mat4 m;
    m[3] = 7; m[7] = 8; m[11] = 9; m[12] = 10; m[13] = 11; m[14] = 12; m[15] = 2;
    m.fromQuat({0, 0, h, h});  // 90 degrees about z
    const float expected[16] = {0, -1, 0, 7, 1, 0, 0, 8, 0, 0, 1, 9, 10, 11, 12, 2};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6f) << i;
}

TEST(Maths, FromMat4InvertsFromQuatIncludingHalfTurns) {
    std::mt19937 random(1234);
    std::normal_distribution<float> normal;
    std::vector<Quat> quats = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1},
                               {0.7071068f, 0.7071068f, 0, 0}, {-0.7071068f, 0, 0, 0.7071068f}};
    for (int i = 0; i < 200; ++i) {
        Quat q{normal(random), normal(random), normal(random), normal(random)};
        const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        quats.push_back({q.x / len, q.y / len, q.z / len, q.w / len});
    }
    for (const Quat& q : quats) {
        Mat4 m;
        m.fromQuat(q);
        expectSameRotation(fromMat4(m), q);
    }
}

TEST(Maths, MatrixProductIsGlComposition) {
    Mat4 translate;  // GL translation by (1, 2, 3)
    translate[12] = 1; translate[13] = 2; translate[14] = 3;
    Mat4 scale;
    scale[0] = scale[5] = scale[10] = 2;
    // translate then scale: points are scaled first, then moved.
    const Mat4 ts = multiply(translate, scale);
    EXPECT_EQ(ts[0], 2);
    EXPECT_EQ(ts[12], 1);
    EXPECT_EQ(ts[14], 3);
    const Mat4 st = multiply(scale, translate);
    EXPECT_EQ(st[12], 2);
    EXPECT_EQ(st[14], 6);
    Mat4 t = ts;
    t.transpose();
    EXPECT_EQ(t[3], 1);
    EXPECT_EQ(t[12], 0);
    t.transpose();
    EXPECT_EQ(t, ts);
}

TEST(Maths, InverseUndoesRigidAndGeneralTransforms) {
    Mat4 rigid;
    rigid.fromQuat({0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f});
    rigid[3] = 4; rigid[7] = -5; rigid[11] = 6;
    Mat4 general{{2, 0, 1, 0, 1, 3, 0, 2, 0, 1, 4, 1, 1, 0, 0, 1}};
    for (const Mat4& m : {rigid, general}) {
        const Mat4 product = multiply(m, inverse(m));
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], identityMat4[i], 1e-5f) << i;
    }
}

TEST(Maths, SphereTouchingAPlaneFromOutsideIsHidden) {
    Frustum f;
    f.extractFromMatrices(identityMat4, identityMat4);  // the box -1..1 on each axis
    // right plane: x < 1, normalised (-1, 0, 0, 1)
    EXPECT_FLOAT_EQ(f.planes[0].a, -1);
    EXPECT_FLOAT_EQ(f.planes[0].d, 1);
    const float r = 0.5f;
    EXPECT_FALSE(f.sphereVisible(1 + r, 0, 0, r));
    EXPECT_TRUE(f.sphereVisible(1 + r - 0.001f, 0, 0, r));
    EXPECT_FALSE(f.sphereVisible(0, 0, -1 - r, r));  // beyond the near plane z > -1
    EXPECT_TRUE(f.sphereVisible(0, 0, 0, 0.1f));
}

TEST(Maths, CubeOutsideNearACornerStillCountsAsVisible) {
    Frustum f;
    const float h = std::sqrt(0.5f);
    // A wedge x < -|y| (inside where y > x and where y < -x); the other planes pass all.
    f.planes = {Plane{-h, h, 0, 0}, Plane{-h, -h, 0, 0}, Plane{0, 0, 1, 10},
                Plane{0, 0, -1, 10}, Plane{0, 1, 0, 10}, Plane{0, -1, 0, 10}};
    // The cube spans x 0.1 .. 0.9, wholly outside the wedge, yet each wedge plane has a
    // corner inside it.
    EXPECT_TRUE(f.cubeVisible(0.5f, 0, 0, 0.4f));
    EXPECT_FALSE(f.cubeVisible(0.5f, 5, 0, 0.4f));  // every corner outside the second plane
    EXPECT_TRUE(f.cubeVisible(-3, 0, 0, 0.4f));
}

}  // namespace
}  // namespace veldmoor
