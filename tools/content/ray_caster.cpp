// Bounding-volume hierarchy (median split on the longest axis) and ray tests.
#include "tools/content/ray_caster.h"

#include <algorithm>
#include <cmath>

namespace veldmoor::content {

// Answers ray queries in two stages. Triangles gather in corners_; build() then sorts them into a
// tree of boxes and copies them to triangles_ in tree order, and both queries go through walk().
// Before build() a query finds nothing, and triangles added later stay unseen until build() runs
// again, which starts the tree afresh.
void RayCaster::addTriangle(Float3 a, Float3 b, Float3 c, int id) { corners_.push_back({{a, b, c}, id}); }

void RayCaster::addBox(Float3 a, Float3 b, int id) {
    const Float3 c[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                         {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    // The faces do not all wind the same way, which is harmless as the ray test accepts both signs
    // of the determinant.
    const int quads[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& q : quads) {
        addTriangle(c[q[0]], c[q[1]], c[q[2]], id);
        addTriangle(c[q[0]], c[q[2]], c[q[3]], id);
    }
}

void RayCaster::build() {
    nodes_.clear();
    nodes_.reserve(corners_.size() * 2 + 1);
    if (!corners_.empty()) buildNode(0, static_cast<int>(corners_.size()));
    // Filled only after buildNode, which reorders corners_: the leaves' ranges index both arrays.
    triangles_.clear();
    for (const Corners& c : corners_) triangles_.push_back({c.p[0], c.p[1] - c.p[0], c.p[2] - c.p[0], c.id});
}

int RayCaster::buildNode(int first, int count) {
    Node node;
    // An inside-out box, so the first corner sets both limits.
    node.min = {1e30f, 1e30f, 1e30f};
    node.max = {-1e30f, -1e30f, -1e30f};
    for (int i = first; i < first + count; ++i)
        for (const Float3& p : corners_[i].p) {
            node.min = {std::min(node.min.x, p.x), std::min(node.min.y, p.y), std::min(node.min.z, p.z)};
            node.max = {std::max(node.max.x, p.x), std::max(node.max.y, p.y), std::max(node.max.z, p.z)};
        }
    // The node takes its place before its children, which puts the root at 0, where walk() starts.
    // Children are linked by index because push_back may move the nodes.
    const int index = static_cast<int>(nodes_.size());
    nodes_.push_back(node);
    if (count <= 4) {
        nodes_[index].first = first;
        nodes_[index].count = count;
        return index;
    }
    const Float3 extent = node.max - node.min;
    const int axis = extent.x > extent.y ? (extent.x > extent.z ? 0 : 2) : (extent.y > extent.z ? 1 : 2);
    auto centre = [axis](const Corners& t) {
        return component(t.p[0], axis) + component(t.p[1], axis) + component(t.p[2], axis);
    };
    // Splitting by count, not position, halves even triangles with equal centres, so the recursion
    // ends: 9 gives 4 and 5, and 5 gives 2 and 3.
    const int half = count / 2;
    std::nth_element(corners_.begin() + first, corners_.begin() + first + half, corners_.begin() + first + count,
                     [&](const Corners& a, const Corners& b) { return centre(a) < centre(b); });
    const int left = buildNode(first, half);
    const int right = buildNode(first + half, count - half);
    nodes_[index].left = left;
    nodes_[index].right = right;
    return index;
}

template <typename Test>
void RayCaster::walk(Float3 from, Float3 d, float tMax, Test test) const {
    if (nodes_.empty()) return;
    // A large number stands in for 1 / 0, since infinity times a zero distance would be NaN.
    const Float3 inv{d.x != 0 ? 1 / d.x : 1e30f, d.y != 0 ? 1 / d.y : 1e30f, d.z != 0 ? 1 / d.z : 1e30f};
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        float t0 = 0, t1 = tMax;
        bool miss = false;
        for (int axis = 0; axis < 3 && !miss; ++axis) {
            const float o = component(from, axis), iv = component(inv, axis);
            float ta = (component(n.min, axis) - o) * iv, tb = (component(n.max, axis) - o) * iv;
            // A ray running backwards meets the far side first: from 10 with direction -1, the
            // slab 2 to 4 gives 8 and 6.
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) miss = true;
        }
        if (miss) continue;
        if (n.count > 0) {
            for (int i = n.first; i < n.first + n.count; ++i) {
                const Triangle& tri = triangles_[i];
                const Float3 p = cross(d, tri.e2);
                const float det = dot(tri.e1, p);
                // Skips triangles parallel to the ray or without area, before the division.
                if (std::abs(det) < 1e-9f) continue;
                const float invDet = 1 / det;
                const Float3 s = from - tri.a;
                const float u = dot(s, p) * invDet;
                if (u < 0 || u > 1) continue;
                const Float3 q = cross(s, tri.e1);
                const float v = dot(d, q) * invDet;
                if (v < 0 || u + v > 1) continue;
                // The distance is passed on unchecked, even if negative or past tMax; the test
                // must judge it. A shortened tMax prunes the boxes still waiting.
                tMax = test(dot(tri.e2, q) * invDet, tri.id, tMax);
                if (tMax < 0) return;
            }
        } else if (top + 2 <= 128) {
            stack[top++] = n.left;
            stack[top++] = n.right;
        }
    }
}

bool RayCaster::occluded(Float3 from, Float3 to) const {
    bool blocked = false;
    // The direction is not normalised, so t is a fraction of the segment. The margins keep
    // surfaces at either end from blocking it.
    walk(from, to - from, 1, [&](float t, int, float tMax) {
        if (t > 1e-4f && t < 1 - 1e-4f) {
            blocked = true;
            return -1.0f;
        }
        return tMax;
    });
    return blocked;
}

RayCaster::Hit RayCaster::nearest(Float3 from, Float3 direction, float reach) const {
    Hit hit;
    walk(from, direction, reach, [&](float t, int id, float tMax) {
        // Each hit must beat the last one, so the order of visits does not matter for the
        // distance.
        if (t > 1e-3f && t < tMax) {
            hit = {true, t, id};
            return t;
        }
        return tMax;
    });
    return hit;
}

}  // namespace veldmoor::content
