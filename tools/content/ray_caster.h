// Shadow-ray queries against the interior's triangles, through a bounding-volume
// hierarchy built once. Triangles are opaque from both sides.
#pragma once

#include <array>
#include <vector>

#include "tools/content/content_math.h"

namespace veldmoor::content {

class RayCaster {
public:
    void addTriangle(Float3 a, Float3 b, Float3 c);
    void addBox(Float3 min, Float3 max);
    void build();
    // True when something lies on the open segment from `from` to `to`.
    bool occluded(Float3 from, Float3 to) const;
    // True when the segment from `from` to `to` crosses a triangle (same as occluded).
    std::size_t triangleCount() const { return triangles_.size(); }

private:
    struct Triangle {
        Float3 a, e1, e2;
    };
    struct Node {
        Float3 min, max;
        int first = 0, count = 0;  // leaf when count > 0
        int left = -1, right = -1;
    };
    int buildNode(int first, int count);
    std::vector<Triangle> triangles_;
    std::vector<std::array<Float3, 3>> corners_;
    std::vector<Node> nodes_;
};

}  // namespace veldmoor::content
