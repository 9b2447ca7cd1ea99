// The lightmap baker on a small closed room: shadows of furniture triangles, colour
// bounced off a red wall, darker corners, no step where two floor pieces meet, a light
// inside an open box shining out through its opening; the ray caster's queries; and what
// a placed prop hands the bake (its turned triangles, a light at its candles).
#include <gtest/gtest.h>

#include <array>

#include "tools/content/interior_builder.h"
#include "tools/content/lightmap_baker.h"
#include "tools/content/ray_caster.h"

namespace veldmoor::content {
namespace {

TEST(RayCaster, SegmentsAndNearestHitsAgainstTwoFacesAndABox) {
    RayCaster caster;
    caster.addTriangle({0, 0, 10}, {10, 0, 10}, {0, 10, 10}, 7);  // a floor at z = 10
    caster.addTriangle({0, 0, 20}, {10, 0, 20}, {0, 10, 20}, 8);  // and one above it
    caster.addBox({50, 50, 0}, {60, 60, 10}, 9);
    caster.build();
    struct Case {
        Float3 from, to;
        bool blocked;
    };
    const Case segments[] = {
        {{2, 2, 0}, {2, 2, 30}, true},      // through both faces
        {{2, 2, 12}, {2, 2, 18}, false},    // between them
        {{8, 8, 0}, {8, 8, 30}, false},     // beside the triangles' hypotenuse
        {{2, 2, 0}, {2, 2, 10}, false},     // ending on the face
        {{40, 55, 5}, {70, 55, 5}, true},   // through the box
        {{40, 55, 12}, {70, 55, 12}, false} // over it
    };
    for (const Case& c : segments)
        EXPECT_EQ(caster.occluded(c.from, c.to), c.blocked) << c.from.x << " " << c.from.z << " -> " << c.to.z;

    const RayCaster::Hit up = caster.nearest({2, 2, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(up.found);
    EXPECT_EQ(up.id, 7);
    EXPECT_NEAR(up.distance, 10, 1e-3);
    const RayCaster::Hit down = caster.nearest({2, 2, 30}, {0, 0, -1}, 100);
    ASSERT_TRUE(down.found);
    EXPECT_EQ(down.id, 8);
    EXPECT_FALSE(caster.nearest({2, 2, 30}, {0, 0, -1}, 5).found);  // out of reach
    EXPECT_EQ(caster.nearest({40, 55, 5}, {1, 0, 0}, 100).id, 9);
}

// A 400 x 400 x 300 room, every face looking inwards; the floor in two pieces meeting at
// x = 200, the wall at x = 0 red.
struct Room {
    WorldSpec world;
    int floorA = 0, floorB = 1;

    explicit Room(float ambient) {
        const int white = addMaterial(world, {"white.tga", false, {}, {}, 100, 1});
        const int red = addMaterial(world, {"red.tga", false, {}, {}, 100, 1});
        MeshSpec mesh;
        mesh.name = "box";
        mesh.parentName = "Scene Root";
        mesh.lightmapName = "lm_box.tga";
        auto quad = [&](Float3 a, Float3 b, Float3 c, Float3 d, int material) {
            Polygon p;
            p.corners = {a, b, c, d};
            p.material = material;
            mesh.polygons.push_back(p);
        };
        quad({0, 0, 0}, {200, 0, 0}, {200, 400, 0}, {0, 400, 0}, white);
        quad({200, 0, 0}, {400, 0, 0}, {400, 400, 0}, {200, 400, 0}, white);
        quad({0, 0, 300}, {0, 400, 300}, {400, 400, 300}, {400, 0, 300}, white);
        quad({0, 0, 0}, {0, 400, 0}, {0, 400, 300}, {0, 0, 300}, red);
        quad({400, 0, 0}, {400, 0, 300}, {400, 400, 300}, {400, 400, 0}, white);
        quad({0, 0, 0}, {0, 0, 300}, {400, 0, 300}, {400, 0, 0}, white);
        quad({0, 400, 0}, {400, 400, 0}, {400, 400, 300}, {0, 400, 300}, white);
        world.meshes.push_back(mesh);
        world.roomNames = {"box"};
        world.roomAmbient = {Float3{ambient, ambient, ambient}};
    }

    BakedLightmaps bake() const {
        return bakeLightmaps(world, 2, {{"white.tga", {0.8f, 0.8f, 0.8f}}, {"red.tga", {0.8f, 0.1f, 0.1f}}});
    }
};

// The baked colour (0..255) of a floor piece at a point of the floor.
std::array<int, 3> floorAt(const Room& room, const BakedLightmaps& baked, int piece, float x, float y) {
    const Polygon& p = room.world.meshes[0].polygons[piece];
    const auto& uv = baked.cornerUvs[0][piece];
    const float a = (x - p.corners[0].x) / (p.corners[1].x - p.corners[0].x);
    const float b = (y - p.corners[0].y) / (p.corners[3].y - p.corners[0].y);
    const Picture& picture = baked.pictures.at("lm_box.tga");
    const float u = uv[0].x + (uv[1].x - uv[0].x) * a + (uv[3].x - uv[0].x) * b;
    const float v = uv[0].y + (uv[1].y - uv[0].y) * a + (uv[3].y - uv[0].y) * b;
    const std::uint8_t* texel = picture.at(static_cast<int>(u * picture.width), static_cast<int>(v * picture.height));
    return {texel[0], texel[1], texel[2]};
}

int luma(std::array<int, 3> c) { return c[0] + c[1] + c[2]; }

TEST(LightmapBaker, FurnitureShadowsTheFloorAndTheRedWallTintsIt) {
    Room room(0.05f);
    room.world.bakeLights.push_back({{200, 200, 280}, {1, 1, 1}, 10, 400});
    // a table top at 60 over x 260..340, y 160..240, as furniture triangles
    room.world.occluders.push_back({Float3{260, 160, 60}, Float3{340, 160, 60}, Float3{340, 240, 60}});
    room.world.occluders.push_back({Float3{260, 160, 60}, Float3{340, 240, 60}, Float3{260, 240, 60}});
    const BakedLightmaps baked = room.bake();
    // as far from the light, one under the table and one in the open
    const int shaded = luma(floorAt(room, baked, room.floorB, 300, 200));
    const int open = luma(floorAt(room, baked, room.floorA, 200, 300));
    EXPECT_LT(shaded, open * 0.6) << shaded << " " << open;
    EXPECT_GT(shaded, 0);  // bounce and ambient still reach under it
    const auto byRed = floorAt(room, baked, room.floorA, 30, 60), byWhite = floorAt(room, baked, room.floorB, 370, 60);
    EXPECT_GT(static_cast<float>(byRed[0]) / byRed[1], 1.06f * byWhite[0] / byWhite[1])
        << byRed[0] << "/" << byRed[1] << " " << byWhite[0] << "/" << byWhite[1];
}

TEST(LightmapBaker, CornersAreDarkerThanTheMiddleOfTheFloor) {
    Room room(0.3f);
    const BakedLightmaps baked = room.bake();
    const int corner = luma(floorAt(room, baked, room.floorA, 4, 4));
    const int edge = luma(floorAt(room, baked, room.floorA, 4, 200));
    const int middle = luma(floorAt(room, baked, room.floorA, 150, 200));
    EXPECT_LT(corner, edge);
    EXPECT_LT(edge, middle * 0.9);
}

TEST(LightmapBaker, TwoFloorPiecesAgreeWhereTheyMeetEvenInAPenumbra) {
    Room room(0.05f);
    // a post whose soft shadow runs along the seam
    room.world.shadowBoxes.push_back({{195, 250, 0}, {205, 260, 200}});
    room.world.bakeLights.push_back({{200, 100, 150}, {1, 1, 1}, 30, 300});
    const BakedLightmaps baked = room.bake();
    // A shadow ray grazing the post may still flip between the two pieces' texels (single
    // texels of noise); a step is a difference all along the edge.
    int steepest = 0, count = 0;
    double step = 0;
    for (float y = 20; y < 390; y += 4) {
        const auto a = floorAt(room, baked, room.floorA, 199.9f, y), b = floorAt(room, baked, room.floorB, 200.1f, y);
        step += std::abs(luma(a) - luma(b)) / 3.0;
        ++count;
        EXPECT_LE(std::abs(luma(a) - luma(b)), 3 * 10) << "y " << y;
        steepest = std::max(steepest, std::abs(luma(floorAt(room, baked, room.floorA, 190, y)) - luma(a)));
    }
    EXPECT_LT(step / count, 1.0);
    EXPECT_GT(steepest, 3 * 6);  // the light does change quickly across the seam's neighbourhood
}

TEST(LightmapBaker, ALightInsideAnOpenBoxShinesOutOfItsOpeningOnly) {
    Room room(0.02f);
    // a firebox: closed but for its side facing +y, the light inside it
    const Float3 lo{160, 160, 0}, hi{240, 240, 80};
    auto face = [&](Float3 a, Float3 b, Float3 c, Float3 d) {
        room.world.occluders.push_back({a, b, c});
        room.world.occluders.push_back({a, c, d});
    };
    face({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z});  // back
    face({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z});  // sides
    face({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z});
    face({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z});  // top
    room.world.bakeLights.push_back({{200, 215, 40}, {1, 0.6f, 0.3f}, 6, 200});
    const BakedLightmaps baked = room.bake();
    const int front = luma(floorAt(room, baked, room.floorA, 190, 300));
    const int behind = luma(floorAt(room, baked, room.floorA, 190, 100));
    const int inside = luma(floorAt(room, baked, room.floorA, 190, 200));
    EXPECT_GT(front, behind * 2) << front << " " << behind;
    EXPECT_GT(inside, front);  // its own glass or grate does not shade a light
}

TEST(LightmapBaker, APlacedPropHandsTheBakeItsTurnedTrianglesAndALightAtItsCandles) {
    InteriorBuilder b(1);
    const InteriorMaterials& m = b.materials;
    b.addRoom(roomPlan("room", {-500, -500, 0}, {500, 500, 400}, m.wood, m.plaster, m.wood, m.plaster, 0));
    const std::size_t lightsBefore = b.world.bakeLights.size();
    b.addProp("room", "desk", {100, -200, 0}, kPi / 2);
    ASSERT_FALSE(b.world.occluders.empty());
    const Obstacle bounds = b.world.obstacles.back();  // the desk's turned bounds
    for (const auto& t : b.world.occluders)
        for (Float3 p : t) {
            EXPECT_GE(p.x, bounds.min.x - 0.01f);
            EXPECT_LE(p.x, bounds.max.x + 0.01f);
            EXPECT_GE(p.y, bounds.min.y - 0.01f);
            EXPECT_LE(p.y, bounds.max.y + 0.01f);
        }
    EXPECT_EQ(b.world.bakeLights.size(), lightsBefore);  // a desk holds no flame

    const std::size_t occludersBefore = b.world.occluders.size();
    b.addProp("room", "candlestand", {-300, 250, 0}, kPi / 2, false);
    EXPECT_EQ(b.world.occluders.size(), occludersBefore);  // asked to cast no shadow
    ASSERT_EQ(b.world.bakeLights.size(), lightsBefore + 1);
    const BakeLight& candles = b.world.bakeLights.back();
    const Obstacle stand = b.world.obstacles.back();
    EXPECT_NEAR(candles.position.x, -300, 40);
    EXPECT_NEAR(candles.position.y, 250, 40);
    EXPECT_GT(candles.position.z, stand.max.z - 30);  // up at the flames
    EXPECT_GT(candles.colour.x, candles.colour.z);    // warm
}

}  // namespace
}  // namespace veldmoor::content
