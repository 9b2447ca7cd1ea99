// Ray queries against the interior's triangles, through a bounding-volume hierarchy
// built once: shadow segments (anything in the way?) and nearest hits (what does a ray
// see first?). Triangles are opaque from both sides and carry the caller's id.
#pragma once

#include <array>
#include <vector>

#include "tools/content/content_math.h"

namespace veldmoor::content {

class RayCaster {
public:
    struct Hit {
        bool found = false;
        float distance = 0;  // along the unit direction
        int id = -1;         // the id the triangle was added with
    };

    void addTriangle(Float3 a, Float3 b, Float3 c, int id = -1);
    void addBox(Float3 min, Float3 max, int id = -1);
    void build();
    // True when something lies on the open segment from `from` to `to`.
    bool occluded(Float3 from, Float3 to) const;
    // The first triangle a ray from `from` along the unit vector `direction` meets
    // within `reach`.
    Hit nearest(Float3 from, Float3 direction, float reach) const;
    // Number of triangles added so far.
    std::size_t triangleCount() const { return corners_.size(); }

private:
    struct Triangle {
        Float3 a, e1, e2;
        int id;
    };
    struct Corners {
        std::array<Float3, 3> p;
        int id;
    };
    struct Node {
        Float3 min, max;
        int first = 0, count = 0;  // leaf when count > 0
        int left = -1, right = -1;
    };
    int buildNode(int first, int count);
    // Visits the triangles whose boxes the segment from + d t, t in [0, tMax], meets;
    // `test` returns the new tMax (unchanged: no hit), or a negative value to stop.
    template <typename Test>
    void walk(Float3 from, Float3 d, float tMax, Test test) const;
    std::vector<Triangle> triangles_;
    std::vector<Corners> corners_;
    std::vector<Node> nodes_;
};

}  // namespace veldmoor::content
