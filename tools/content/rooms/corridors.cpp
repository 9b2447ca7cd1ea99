// The three corridors: ceiling lamps and wall sconces whose small pools of light are baked in.
#include "tools/content/rooms/rooms.h"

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
}

}  // namespace veldmoor::content
