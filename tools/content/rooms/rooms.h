// The rooms of the interior, one file each: what stands in them, what lights them. Each
// furnishing step runs once the room shells are closed (buildShells), in the order
// world_builder.cpp calls them.
#pragma once

#include <cstdint>

#include "tools/content/interior_builder.h"

namespace veldmoor::content {

// Lamp light and candle light, before intensity.
constexpr Float3 kWarmLight{1.0f, 0.82f, 0.60f};
constexpr Float3 kCandleLight{1.0f, 0.72f, 0.45f};

// The star chamber's own surfaces: the floor of grey slabs framed in green and red round
// the compass rose, and the walls of blue plaster stencilled with gold stars.
struct StarChamberSurfaces {
    int floor, walls;
};
StarChamberSurfaces addStarChamberSurfaces(WorldSpec& world);
void furnishStarChamber(InteriorBuilder& b);
void furnishHall(InteriorBuilder& b);
void furnishPorch(InteriorBuilder& b);
void furnishCorridors(InteriorBuilder& b);
void furnishLibrary(InteriorBuilder& b);
void furnishClassroom(InteriorBuilder& b);
void furnishStudy(InteriorBuilder& b);
// The greenhouse's floor of encaustic tiles.
int addGreenhouseFloor(WorldSpec& world);
void furnishGreenhouse(InteriorBuilder& b);
// Books bobbing over the library's reading tables, placed for the seed.
void addLevitatingBooks(InteriorBuilder& b, std::uint32_t seed);

// `wings` extra copies of a corridor and a reading room chained south of the porch, for
// the scaling benchmark's larger worlds (before the shells are closed).
void addExtraWings(InteriorBuilder& b, int wings);

}  // namespace veldmoor::content
