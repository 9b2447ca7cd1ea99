// The three corridors: runners down their length, ceiling lamps and wall sconces whose
// small pools of light are baked in, pictures between the sconces, benches and a console.
#include "tools/content/rooms/rooms.h"

#include "tools/content/props/room_pictures.h"
#include "tools/content/rooms/wall_dressing.h"

namespace veldmoor::content {

void furnishCorridors(InteriorBuilder& b) {
    auto sconce = [&](const std::string& roomName, Float3 wallPoint, float yaw) {
        b.addProp(roomName, "walllamp ", wallPoint, yaw, false);
        const Float3 out = rotate(yawRotation(yaw), Float3{0, 1, 0});
        const Float3 globe = wallPoint + out * 30.0f + Float3{0, 0, 190};
        b.world.bakeLights.push_back({globe + out * 6.0f, Float3{1.0f, 0.78f, 0.5f} * 0.55f, 5, 170});
    };
    for (float x : {800.0f, 1120.0f, 1650.0f}) sconce("corridor_e", {x, 150, 0}, kPi);
    for (float x : {-860.0f, -1250.0f, -1750.0f}) sconce("corridor_w", {x, 150, 0}, kPi);
    for (float y : {900.0f, 1250.0f, 1800.0f}) sconce("corridor_n", {-150, y, 0}, -kPi / 2);
    b.addLight("corridor_e", {1000, 0, 360}, kWarmLight, 0.6f, 500, 20);
    b.addLight("corridor_e", {1550, 0, 360}, kWarmLight, 0.6f, 500, 20);
    b.addLight("corridor_w", {-1000, 0, 360}, kWarmLight, 0.6f, 500, 20);
    b.addLight("corridor_w", {-1500, 0, 360}, kWarmLight, 0.6f, 500, 20);
    b.addLight("corridor_n", {0, 1050, 390}, kWarmLight, 0.6f, 500, 20);
    b.addLight("corridor_n", {0, 1600, 390}, kWarmLight, 0.6f, 500, 20);

    // runners in two lengths each, so that the runner's picture keeps its proportions
    const int runner = b.materials.rugHall;
    layPictureRug(b, "corridor_e", 660, -70, 1210, 70, runner);
    layPictureRug(b, "corridor_e", 1250, -70, 1800, 70, runner);
    layPictureRug(b, "corridor_w", -1800, -70, -1250, 70, runner);
    layPictureRug(b, "corridor_w", -1210, -70, -660, 70, runner);
    layPictureRug(b, "corridor_n", -70, 760, 70, 1310, runner);
    layPictureRug(b, "corridor_n", -70, 1350, 70, 1900, runner);

    // east: a landscape between the sconces, a portrait over a bench between the windows
    hangPicture(b, "corridor_e", kWallMaxY, 960, 235, 150, 110, props::kLandscapeLake);
    hangPicture(b, "corridor_e", kWallMinY, 1230, 250, 100, 130, props::kPortraitLady);
    b.addProp("corridor_e", "bench", {1230, -128, 0}, 0);
    // west: the sea between the sconces, the scholar over a console with a lamp
    hangPicture(b, "corridor_w", kWallMaxY, -1055, 235, 150, 110, props::kSeascape);
    hangPicture(b, "corridor_w", kWallMinY, -1600, 260, 100, 130, props::kPortraitScholar);
    b.addProp("corridor_w", "console", {-1600, -150, 0}, 0);
    const Float3 lamp{-1630, -130, 85};
    b.addProp("corridor_w", "tablelamp", lamp, 0, false);
    addLampGlow(b, lamp + Float3{0, 0, 26}, 0.45f, 220);
    // north: a still life between the sconces, dusk and a portrait facing them, a bench
    hangPicture(b, "corridor_n", kWallMinX, 1075, 235, 110, 110, props::kStillLife);
    hangPicture(b, "corridor_n", kWallMaxX, 1330, 245, 170, 120, props::kLandscapeDusk);
    hangPicture(b, "corridor_n", kWallMaxX, 860, 245, 90, 120, props::kPortraitGentleman);
    b.addProp("corridor_n", "bench", {128, 1330, 0}, kPi / 2);
}

}  // namespace veldmoor::content
