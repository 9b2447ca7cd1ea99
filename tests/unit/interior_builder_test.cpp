// The room shells as the builder closes them: the mouldings stop at every doorway and
// window, a beamed or coffered ceiling's texture repeats once to each bay, and no two faces of a room and its details lie in one plane facing the same
// way over a common area (which would flicker as the depth test picks one or the other).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/content/interior_builder.h"

namespace veldmoor::content {
namespace {

// Two rooms joined by a door, a window in each, a wainscot, coffers in one and beams in
// the other.
InteriorBuilder twoRooms() {
    InteriorBuilder b(1);
    const InteriorMaterials& m = b.materials;
    // The west room ends at x = 600 and the east one starts at 630, which leaves 30 units for the
    // wall between them.
    b.addRoom(roomPlan("west", {0, 0, 0}, {600, 400, 320}, m.parquet, m.plaster, m.darkWood, m.wood, 100));
    b.addRoom(roomPlan("east", {630, 0, 0}, {1000, 500, 300}, m.stone, m.stone, m.marble, m.plaster, 90));
    b.planOf("west").ceiling = CeilingStyle::Coffered;
    b.planOf("east").ceiling = CeilingStyle::Beamed;
    b.addDoor("west", "east", 0, 120, 300, 230);
    b.addWindow("west", kWallMinY, 200, 420, 80, 260);
    b.addWindow("east", kWallMaxX, 100, 300, 120, 250);
    // Ceiling styles and openings go into the plans first, because the shells are built from them.
    b.buildShells();
    return b;
}

// Starts inside out, so the first corner replaces both ends; a polygon without corners would leave
// it that way.
struct Box {
    Float3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

Box boundsOf(const Polygon& p) {
    Box box;
    for (const Float3& c : p.corners) {
        box.lo = {std::min(box.lo.x, c.x), std::min(box.lo.y, c.y), std::min(box.lo.z, c.z)};
        box.hi = {std::max(box.hi.x, c.x), std::max(box.hi.y, c.y), std::max(box.hi.z, c.z)};
    }
    return box;
}

TEST(InteriorBuilder, MouldingsStopAtEveryDoorwayAndWindow) {
    InteriorBuilder b = twoRooms();
    int mouldingPolygons = 0;
    for (const RoomPlan& r : b.rooms) {
        for (int child : r.children) {
            // A room's children are indices into the world's mesh list.
            const MeshSpec& mesh = b.world.meshes[static_cast<std::size_t>(child)];
            if (mesh.name.find("mouldings") == std::string::npos) continue;
            for (const Polygon& p : mesh.polygons) {
                ++mouldingPolygons;
                const Box box = boundsOf(p);
                for (int side = 0; side < 4; ++side) {
                    // Axis 0 is x and axis 1 is y. This relies on both X walls being numbered
                    // before the Y walls.
                    const int axis = side <= kWallMaxX ? 0 : 1, other = 1 - axis;
                    // The wall's plane: the room's lower bound for the two Min walls, its upper
                    // bound for the others.
                    const float face = component(side == kWallMinX || side == kWallMinY ? r.min : r.max, axis);
                    for (const WallOpening& o : r.openings[static_cast<std::size_t>(side)]) {
                        // the space just in front of the opening, its frame included
                        const bool nearWall = component(box.lo, axis) < face + 25 && component(box.hi, axis) > face - 25;
                        // The opening is widened by 8 on each side for its frame: one from 200 to
                        // 420 is tested as 192 to 428.
                        const bool across = component(box.lo, other) < o.t1 + 8 && component(box.hi, other) > o.t0 - 8;
                        // The comparison is strict, so a moulding that ends exactly at the sill or
                        // starts at the head does not count as crossing.
                        const bool within = box.lo.z < o.z1 && box.hi.z > o.z0;
                        EXPECT_FALSE(nearWall && across && within)
                            << r.name << " moulding at z " << box.lo.z << ".." << box.hi.z << " crosses an opening";
                    }
                }
            }
        }
    }
    // Without this the test would pass on no mouldings at all, for example after a change to the
    // mesh names.
    EXPECT_GT(mouldingPolygons, 0);
}

// The ceiling's texture coordinate along `axis` at `at`, interpolated between its corners.
float ceilingCoordinate(const Polygon& ceiling, int axis, float at) {
    // Takes the corners with the least and greatest position along the axis. The polygon must have
    // some extent there, and its coordinate must change evenly from one to the other.
    const auto [lo, hi] = std::minmax_element(ceiling.corners.begin(), ceiling.corners.end(),
                                              [&](Float3 a, Float3 b) { return component(a, axis) < component(b, axis); });
    // With corners at 0 and 600 whose coordinates are 0 and 4, a position of 150 gives t = 0.25
    // and a result of 1.
    const float t = (at - component(*lo, axis)) / (component(*hi, axis) - component(*lo, axis));
    const float c0 = component(ceiling.uvs[static_cast<std::size_t>(lo - ceiling.corners.begin())], axis);
    const float c1 = component(ceiling.uvs[static_cast<std::size_t>(hi - ceiling.corners.begin())], axis);
    return c0 + (c1 - c0) * t;
}

TEST(InteriorBuilder, EveryBayBetweenBeamsHoldsWholeRepeatsOfTheCeilingTexture) {
    InteriorBuilder b = twoRooms();
    for (const RoomPlan& r : b.rooms) {
        // The ceiling is found as the polygon of the room's own mesh that lies wholly at the
        // room's top height.
        const Polygon* ceiling = nullptr;
        for (const Polygon& p : b.world.meshes[static_cast<std::size_t>(r.mesh)].polygons)
            if (boundsOf(p).lo.z == r.max.z) ceiling = &p;
        ASSERT_NE(ceiling, nullptr) << r.name;
        // The coordinates are read straight from `uvs`, so the polygon has to carry its own.
        ASSERT_TRUE(ceiling->explicitUv) << r.name;
        int beams = 0;
        for (int child : r.children) {
            const MeshSpec& mesh = b.world.meshes[static_cast<std::size_t>(child)];
            if (mesh.name.find("ceiling") == std::string::npos) continue;
            for (const Polygon& p : mesh.polygons) {
                const Box box = boundsOf(p);
                if (box.hi.z >= r.max.z) continue;  // the beam's sides; its underside shows where it runs
                // A beam is narrow across its run, so the shorter side of its underside tells the
                // direction: 20 by 400 units gives axis 0, a beam that runs along y.
                const int across = box.hi.x - box.lo.x < box.hi.y - box.lo.y ? 0 : 1;
                const float centre = (component(box.lo, across) + component(box.hi, across)) / 2;
                const float at = ceilingCoordinate(*ceiling, across, centre);
                // A whole number is the seam between two repeats of the texture, which is where a
                // beam has to lie to hide it.
                EXPECT_NEAR(at, std::round(at), 1e-3f) << r.name << ": a beam at " << centre << " cuts a panel";
                ++beams;
            }
        }
        // Both rooms have a beamed or coffered ceiling, so finding no underside means that the
        // search failed.
        EXPECT_GT(beams, 0) << r.name;
        for (int axis : {0, 1}) {
            const float span = ceilingCoordinate(*ceiling, axis, component(r.max, axis)) -
                               ceilingCoordinate(*ceiling, axis, component(r.min, axis));
            // Wall to wall the texture must also repeat a whole number of times, at least once;
            // otherwise the outer bays would show part of a panel.
            EXPECT_NEAR(span, std::round(span), 1e-3f) << r.name << " along axis " << axis;
            EXPECT_GE(std::round(span), 1.0f) << r.name;
        }
    }
}

// The polygon's corners in the plane's own 2-D frame.
std::vector<std::pair<float, float>> flat(const Polygon& p, Float3 n) {
    // The cross product with the z axis shrinks to nothing for a floor or ceiling, so those use
    // the x axis instead. For a wall facing (1, 0, 0), u is (0, 1, 0) and v is (0, 0, 1), so the
    // corners become their (y, z).
    const Float3 u = std::abs(n.z) > 0.9f ? Float3{1, 0, 0} : normalised(cross(Float3{0, 0, 1}, n));
    const Float3 v = cross(n, u);
    std::vector<std::pair<float, float>> out;
    for (const Float3& c : p.corners) out.push_back({dot(c, u), dot(c, v)});
    return out;
}

// Whether two convex polygons overlap by more than a sliver (separating axes).
bool overlap(const std::vector<std::pair<float, float>>& a, const std::vector<std::pair<float, float>>& b) {
    // Two convex polygons are apart if the normal of some edge, of either one, separates them, so
    // the edges of both are tried. A concave polygon would break this rule.
    for (const auto* poly : {&a, &b})
        for (std::size_t i = 0; i < poly->size(); ++i) {
            const auto [x0, y0] = (*poly)[i];
            const auto [x1, y1] = (*poly)[(i + 1) % poly->size()];
            const float nx = y1 - y0, ny = x0 - x1, len = std::sqrt(nx * nx + ny * ny);
            // Repeated corners give an edge without a direction, and dividing by its length would
            // spoil the range.
            if (len < 1e-6f) continue;
            auto range = [&](const std::vector<std::pair<float, float>>& q) {
                float lo = 1e30f, hi = -1e30f;
                for (const auto& [x, y] : q) {
                    // Dividing by the edge's length turns the result into world units, which the
                    // 0.05 below is measured in.
                    const float d = (x * nx + y * ny) / len;
                    lo = std::min(lo, d);
                    hi = std::max(hi, d);
                }
                return std::pair{lo, hi};
            };
            const auto [alo, ahi] = range(a);
            const auto [blo, bhi] = range(b);
            // Faces that merely touch count as apart: if one ends at 100 and the other starts at
            // 99.97, then 100 <= 99.97 + 0.05 holds.
            if (ahi <= blo + 0.05f || bhi <= alo + 0.05f) return false;
        }
    return true;
}

TEST(InteriorBuilder, NoTwoFacesOfARoomShareAPlaneAndAnArea) {
    InteriorBuilder b = twoRooms();
    for (const RoomPlan& r : b.rooms) {
        std::vector<const Polygon*> polygons;
        // A copy, so that the room's own mesh can join its details without changing the plan.
        std::vector<int> meshes = r.children;
        meshes.push_back(r.mesh);
        for (int index : meshes) {
            const MeshSpec& mesh = b.world.meshes[static_cast<std::size_t>(index)];
            if (mesh.lightmapName.empty()) continue;  // the additive light shafts
            // Pointers into the meshes stay valid because the world is not changed while they are
            // in use.
            for (const Polygon& p : mesh.polygons) polygons.push_back(&p);
        }
        ASSERT_GT(polygons.size(), 50u);
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            const Polygon& a = *polygons[i];
            // The order of the corners decides which way a face looks, and the first three must
            // not lie on one line.
            const Float3 na = normalised(cross(a.corners[1] - a.corners[0], a.corners[2] - a.corners[0]));
            for (std::size_t j = i + 1; j < polygons.size(); ++j) {
                const Polygon& c = *polygons[j];
                const Float3 nc = normalised(cross(c.corners[1] - c.corners[0], c.corners[2] - c.corners[0]));
                // Only faces that look the same way, within about 2.5 degrees, and lie within 0.01
                // of one plane go on. Back-to-back faces have a dot product of -1 and are skipped.
                if (dot(na, nc) < 0.999f || std::abs(dot(na, a.corners[0]) - dot(na, c.corners[0])) > 0.01f) continue;
                // Both are flattened with `na`, as two slightly different normals would give
                // frames that can't be compared.
                EXPECT_FALSE(overlap(flat(a, na), flat(c, na)))
                    << r.name << ": two faces in the plane through (" << a.corners[0].x << ", " << a.corners[0].y << ", "
                    << a.corners[0].z << ") facing (" << na.x << ", " << na.y << ", " << na.z << ")";
            }
        }
    }
}

}  // namespace
}  // namespace veldmoor::content
