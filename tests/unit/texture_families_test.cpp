// The surface textures repeat across walls and floors, so each must continue across its
// own edges: the step from the last column to the first (and the last row to the first)
// may be no larger than the largest step between two neighbouring columns (rows) inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tools/content/textures/textures.h"

namespace {

using veldmoor::content::Picture;
namespace tx = veldmoor::content::textures;

// Mean absolute difference between column a and column b (or rows, when `rows`).
double lineStep(const Picture& p, int a, int b, bool rows) {
    // A row is as long as the picture is wide and a column as long as it is high, so the count of
    // compared pixels swaps with the direction.
    const int length = rows ? p.width : p.height;
    double sum = 0;
    for (int i = 0; i < length; ++i) {
        const std::uint8_t* pa = rows ? p.at(i, a) : p.at(a, i);
        const std::uint8_t* pb = rows ? p.at(i, b) : p.at(b, i);
        for (int c = 0; c < p.components; ++c) sum += std::abs(int(pa[c]) - int(pb[c]));
    }
    // Dividing by pixels and components gives the mean difference per channel value, which does
    // not depend on the picture size. If each value differs by 2, the result is 2 for a line of
    // any length.
    return sum / (length * p.components);
}

struct TilingCase {
    std::string name;
    // The picture is made when the loop calls this, so one texture at a time is held in memory.
    std::function<Picture()> make;
    // False for a texture with a distinct top and bottom; its columns are still checked.
    bool tilesVertically;
};

TEST(TextureFamilies, SurfaceTexturesContinueAcrossTheirEdges) {
    // Some of the lambdas below hold a reference to this colour. That works because they are
    // called before the test function returns.
    const tx::Colour cream{0.9f, 0.85f, 0.75f};
    // The makers are asked for a size of 256, which the loop checks against the width. A new
    // surface texture that has to repeat needs its own row here, since nothing else adds it to the
    // check.
    const std::vector<TilingCase> cases = {
        {"plaster", [&] { return tx::plaster(3, 256, cream); }, true},
        {"oak", [] { return tx::woodBoard(tx::oak(), 3, 256); }, true},
        {"mahogany", [] { return tx::woodBoard(tx::mahogany(), 3, 256); }, true},
        {"planks", [] { return tx::plankFloor(3, 256); }, true},
        {"parquet", [] { return tx::herringboneParquet(3, 256); }, true},
        {"moulding", [] { return tx::moulding(3, 256); }, true},
        {"wainscot", [] { return tx::panelledWainscot(3, 256); }, false},  // floor to cap rail
        {"ashlar", [] { return tx::ashlar(3, 256); }, true},
        {"brick", [] { return tx::brickwork(3, 256); }, true},
        {"marble", [] { return tx::veinedMarble(3, 256); }, true},
        {"marble tiles", [] { return tx::marbleTiles(3, 256); }, true},
        {"quarry tiles", [] { return tx::quarryTiles(3, 256); }, true},
        {"chamber marble", [] { return tx::chamberMarble(3, 256); }, true},
        {"encaustic tiles", [] { return tx::encausticTiles(3, 256); }, true},
        {"star stencil", [] { return tx::starStencil(3, 256); }, true},
        {"soil", [] { return tx::soil(3, 256); }, true},
        {"carpet", [] { return tx::fittedCarpet(3, 256); }, true},
        {"velvet", [&] { return tx::velvet(3, 256, {0.5f, 0.08f, 0.1f}); }, true},
        {"upholstery", [] { return tx::upholstery(3, 256); }, true},
        {"cornice", [&] { return tx::plasterMoulding(3, 256, cream); }, true},
        {"damask", [] { return tx::damaskPaper(3, 256, {{0.15f, 0.32f, 0.17f}, {0.3f, 0.5f, 0.3f}}); }, true},
        {"flock", [] { return tx::damaskPaper(3, 256, {{0.46f, 0.07f, 0.15f}, {0.3f, 0.05f, 0.1f}, true}); }, true},
        {"stripes", [] { return tx::stripedPaper(3, 256, {{0.2f, 0.3f, 0.6f}, {0.4f, 0.5f, 0.8f}, {0.1f, 0.2f, 0.4f}, {0.9f, 0.8f, 0.7f}, {0.2f, 0.2f, 0.5f}}, 3, 6); }, true},
        {"trellis", [] { return tx::trellisPaper(3, 256, {{0.4f, 0.6f, 0.4f}, {0.3f, 0.4f, 0.3f}, {0.6f, 0.7f, 0.5f}, {0.7f, 0.4f, 0.3f}}, 4); }, true},
        {"ceiling paper", [&] { return tx::ceilingPaper(3, 256, cream, 6); }, true},
        {"ceiling panel", [] { return tx::ceilingPanel(3, 256, {{0.8f, 0.7f, 0.6f}, {0.3f, 0.5f, 0.6f}, {0.9f, 0.8f, 0.7f}, {0.7f, 0.5f, 0.3f}, {0.6f, 0.6f, 0.5f}}); }, true},
    };
    for (const TilingCase& c : cases) {
        const Picture p = c.make();
        // A wrong width ends the whole test, so the textures after it are not examined in that
        // run.
        ASSERT_EQ(p.width, 256) << c.name;
        // The first pass compares columns, the second rows.
        for (bool rows : {false, true}) {
            if (rows && !c.tilesVertically) continue;
            const int n = rows ? p.height : p.width;
            double inside = 0;
            // The bound comes from the picture itself: 256 columns give 255 neighbouring pairs,
            // and the largest step among them is the limit. A texture with hard lines, such as
            // tile joints, thus allows a larger step at its edge than a smooth one does.
            for (int i = 0; i + 1 < n; ++i) inside = std::max(inside, lineStep(p, i, i + 1, rows));
            // The last line is compared with the first, the pair that meets when the texture
            // repeats. An equal step still passes.
            EXPECT_LE(lineStep(p, n - 1, 0, rows), inside) << c.name << (rows ? " across the rows" : " across the columns");
        }
    }
}

}  // namespace
