// The still greenhouse plants: those that stand free show a good part of their leaves from
// any side (folded leaves and cupped flowers never line up into slivers, as crossed cards
// would from above or a billboard from its edge), and their atlas cuts the
// leaf and flower outlines out with alpha while the wood, wicker and pot stay solid; the
// climber's ivy card is drawn wherever it is painted.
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

const content::Picture& pictureNamed(const std::vector<content::props::PropTexture>& textures,
                                     const std::string& name) {
    const auto found = std::find_if(textures.begin(), textures.end(),
                                    [&name](const content::props::PropTexture& t) { return t.fileName == name; });
    EXPECT_NE(found, textures.end()) << name;
    return found == textures.end() ? textures.front().picture : found->picture;
}

TEST(GreenhousePlants, TheAtlasCutsLeavesAndFlowersOutAndKeepsTheRestSolid) {
    const auto textures = content::props::makeGreenhousePlantTextures(1);
    const content::Picture& atlas = pictureNamed(textures, "tex_greenery.tga");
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

// The climber's vines are painted on a card drawn as trimmed cells: every texel a leaf,
// flower or stem left opaque must lie inside a cell the model draws, and the cells must
// leave out a good part of the card's clear texels, which the alpha test would shade.
TEST(GreenhousePlants, TheIvyCardIsDrawnWhereverItsPaintIsAndLittleElsewhere) {
    const auto textures = content::props::makeGreenhousePlantTextures(1);
    const content::Picture& card = pictureNamed(textures, "tex_ivycard.tga");
    ASSERT_EQ(card.components, 4);
    const auto models = content::props::makeGreenhousePlantModels();
    const auto climber = std::find_if(models.begin(), models.end(), [](const auto& m) { return m.name == "climber"; });
    ASSERT_NE(climber, models.end());
    const auto ivy = std::find_if(climber->model.meshes.begin(), climber->model.meshes.end(),
                                  [](const content::ModelMeshRecord& m) { return m.baseTexture == "tex_ivycard.tga"; });
    ASSERT_NE(ivy, climber->model.meshes.end());
    std::vector<bool> drawn(static_cast<std::size_t>(card.width) * card.height, false);
    for (const auto& uv : ivy->uvFaces) {
        float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
        for (const int i : uv) {
            u0 = std::min(u0, ivy->uvs[i].x), u1 = std::max(u1, ivy->uvs[i].x);
            v0 = std::min(v0, ivy->uvs[i].y), v1 = std::max(v1, ivy->uvs[i].y);
        }
        // the cells are axis-aligned rectangles of texels: each triangle's box is half of one
        for (int y = 0; y < card.height; ++y)
            for (int x = 0; x < card.width; ++x) {
                const float u = (x + 0.5f) / card.width, v = (y + 0.5f) / card.height;
                if (u > u0 && u < u1 && v > v0 && v < v1) drawn[static_cast<std::size_t>(y) * card.width + x] = true;
            }
    }
    int painted = 0, lost = 0, clearDrawn = 0, clear = 0;
    for (int y = 0; y < card.height; ++y)
        for (int x = 0; x < card.width; ++x) {
            const bool inside = drawn[static_cast<std::size_t>(y) * card.width + x];
            if (card.at(x, y)[3] > 153) {
                ++painted;
                lost += !inside;
            } else {
                ++clear;
                clearDrawn += inside;
            }
        }
    EXPECT_GT(painted, card.width * card.height / 4);
    EXPECT_EQ(lost, 0);
    EXPECT_LT(clearDrawn, clear * 3 / 4);
}

}  // namespace
}  // namespace veldmoor
