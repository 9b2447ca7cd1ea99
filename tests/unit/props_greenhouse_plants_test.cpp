// The still greenhouse plants: those that stand free show a good part of their leaves from
// any side (folded leaves and cupped flowers never line up into slivers, as crossed cards
// would from above or a billboard from its edge), and their atlas cuts the
// leaf and flower outlines out with alpha while the wood, wicker and pot stay solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/content/content_math.h"
#include "tools/content/props/greenhouse_plants.h"

namespace veldmoor {
namespace {

using content::Float3;

// The area of the model's triangles projected along `direction` (unit), both faces counted.
float projectedArea(const content::StaticModelRecord& model, Float3 direction) {
    float area = 0;
    for (const auto& mesh : model.meshes) {
        if (mesh.name == "CollMesh") continue;
        for (const auto& f : mesh.faces) {
            const Float3 n = content::cross(mesh.positions[f[1]] - mesh.positions[f[0]], mesh.positions[f[2]] - mesh.positions[f[0]]);
            area += 0.5f * std::abs(content::dot(n, direction));
        }
    }
    return area;
}

TEST(GreenhousePlants, EverySideShowsAGoodShareOfTheLeaves) {
    for (const content::props::PropModel& plant : content::props::makeGreenhousePlantModels()) {
        // ivy on a trellis lies flat on its wall, as ivy does
        if (plant.mount == content::props::PropMount::Wall) continue;
        SCOPED_TRACE(plant.name);
        std::vector<Float3> directions;
        for (float a = 0; a < 6.28f; a += 0.3927f)  // every 22.5 degrees round, at three heights
            for (float e : {-0.6f, 0.0f, 0.6f})
                directions.push_back({std::cos(a) * std::cos(e), std::sin(a) * std::cos(e), std::sin(e)});
        directions.push_back({0, 0, 1});
        float least = 1e30f, most = 0;
        for (const Float3& d : directions) {
            const float area = projectedArea(plant.model, content::normalised(d));
            least = std::min(least, area);
            most = std::max(most, area);
        }
        ASSERT_GT(most, 0.0f);
        EXPECT_GT(least / most, 0.3f);
    }
}

TEST(GreenhousePlants, TheAtlasCutsLeavesAndFlowersOutAndKeepsTheRestSolid) {
    const auto textures = content::props::makeGreenhousePlantTextures(1);
    ASSERT_EQ(textures.size(), 1u);
    const content::Picture& atlas = textures[0].picture;
    ASSERT_EQ(atlas.components, 4);
    // the top half holds the leaves and flowers, the bottom half wood, wicker, bark and clay
    for (int column = 0; column < 4; ++column) {
        int kept = 0, cut = 0, solid = 0;
        const int x0 = column * atlas.width / 4, x1 = x0 + atlas.width / 4;
        for (int y = 0; y < atlas.height; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t alpha = atlas.at(x, y)[3];
                if (y < atlas.height / 2) (alpha > 153 ? kept : cut) += 1;
                else solid += alpha == 255;
            }
        const int half = (x1 - x0) * atlas.height / 2;
        SCOPED_TRACE(column);
        EXPECT_GT(kept, half / 5);  // the alpha test (greater than 0.6) keeps the shapes
        EXPECT_GT(cut, half / 10);  // and cuts away what lies round them
        EXPECT_EQ(solid, half);
    }
}

}  // namespace
}  // namespace veldmoor
