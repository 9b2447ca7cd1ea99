// Building blocks for room meshes: quads facing a given way, walls with openings cut
// out of them, boxes, prisms and dome segments, all as planar polygons.
#pragma once

#include <vector>

#include "tools/content/world_geometry.h"

namespace veldmoor::content {

// A rectangular opening in a wall, in the wall's horizontal coordinate t and height z.
struct WallOpening {
    float t0, t1, z0, z1;
};

// Adds the polygon with its corners ordered so that it faces `normal`; the texture runs
// along the viewer's right (u) and downwards or along -y (v).
void addFacing(MeshSpec& mesh, std::vector<Float3> corners, Float3 normal, int material);

// A wall in the plane axis = coord (axis 0: x, 1: y), facing `normal` (±axis), spanning
// t0..t1 along the other horizontal axis and z0..z1, with openings left out. Below
// splitZ the lower material is used (a wainscot), above it the upper one.
void addWall(MeshSpec& mesh, int axis, float coord, float normalSign, float t0, float t1, float z0, float z1,
             const std::vector<WallOpening>& openings, int upperMaterial, int lowerMaterial, float splitZ);

// The faces of a box facing outwards; skipMask bits: 1 -x, 2 +x, 4 -y, 8 +y, 16 -z, 32 +z.
void addBox(MeshSpec& mesh, Float3 min, Float3 max, int material, unsigned skipMask = 0);

// A vertical prism of `sides` faces around (cx, cy) from z0 to z1 (a column shaft).
void addColumn(MeshSpec& mesh, float cx, float cy, float radius, float z0, float z1, int sides, int material);

}  // namespace veldmoor::content
