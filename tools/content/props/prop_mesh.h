// Building blocks for prop meshes: quads, boxes, surfaces of revolution, spheres and
// crossed cards, each appended to a static model mesh with flat or smooth normals, and
// the low-polygon collision box every model carries.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/content/static_model_writer.h"

namespace veldmoor::content::props {

inline constexpr float kPi = 3.14159265f;

// A rectangle of texture space; u0,v0 is the corner given first.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// An empty mesh record with its names, texture and pivot.
ModelMeshRecord makeMesh(std::string name, std::string parent, std::string texture, Float3 pivot = {});

// Appends the quad a b c d (counter-clockwise seen from its front) with a flat normal;
// a gets (u0,v0), b (u1,v0), c (u1,v1), d (u0,v1).
void addQuad(ModelMeshRecord& m, Float3 a, Float3 b, Float3 c, Float3 d, UvRect uv = {});

// Appends the six outward faces of the box; the texture repeats every `repeat` units
// when uv is not given, or spans uv on every face.
void addBox(ModelMeshRecord& m, Float3 min, Float3 max, float repeat = 100);
void addBoxMapped(ModelMeshRecord& m, Float3 min, Float3 max, UvRect uv);

// A surface of revolution about the vertical axis through centre: profile points are
// (radius, height) from bottom to top, smooth normals around and along. u runs around,
// v along the profile between v0 and v1.
void addLathe(ModelMeshRecord& m, Float3 centre, const std::vector<std::pair<float, float>>& profile, int sides,
              UvRect uv = {});

// A closed ring of tube radius `tube` round the vertical axis at height z.
void addTorus(ModelMeshRecord& m, Float3 centre, float radius, float tube, int sides, int tubeSides, UvRect uv = {});

// A sphere with longitude along u and latitude along v.
void addSphere(ModelMeshRecord& m, Float3 centre, float radius, int segments, int rings, UvRect uv = {});

// A cylinder between two arbitrary points (a rod, an arm), open ended.
void addRod(ModelMeshRecord& m, Float3 from, Float3 to, float radius, int sides, UvRect uv = {});

// Axis-aligned bounds of every position of the meshes so far.
void modelBounds(const StaticModelRecord& model, Float3& min, Float3& max);

// Appends "CollMesh" under "Scene Root": the box round everything built so far.
void addCollisionBox(StaticModelRecord& model);

}  // namespace veldmoor::content::props

namespace veldmoor::content::props {

// Appends src to dst with every position rotated by q and then moved by offset, normals
// rotated alike (for tilted rings, leaning logs, crossed cards).
void appendTransformed(ModelMeshRecord& dst, const ModelMeshRecord& src, Rotation q, Float3 offset);

// The rotation about the unit axis by the angle in radians.
Rotation axisRotation(Float3 axis, float radians);

}  // namespace veldmoor::content::props
