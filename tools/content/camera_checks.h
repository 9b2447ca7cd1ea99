// The rules every set of camera paths keeps, checked on the scene as the saver will fly it:
// the eye stays inside the rooms, never crosses a wall, keeps its distance from the
// furniture and (outside the doorways) from the walls, never stares at a wall from close
// by, and spends the last three seconds of every path on a subject. Over the whole set:
// enough paths, at least two in each room that has a subject, and few starting in a
// corridor or the porch.
#pragma once

#include <string>
#include <vector>

#include "tools/content/scene_writer.h"
#include "tools/content/world_geometry.h"

namespace veldmoor::content {

struct CameraRules {
    int minimumPaths = 16;
    int pathsPerRoom = 2;               // in every room that has a subject
    float passageStartShare = 0.25f;    // at most this share of the paths start in a passage
    float wallClearance = 80;           // outside doorways, horizontally
    float furnitureClearance = 25;
    float closeWall = 180;              // no shown key looks at a wall nearer than this
    float endSeconds = 3;               // the closing stretch that must frame a subject
    float coneShare = 0.6f;             // of half the vertical field of view
    float farthestInRadii = 8;         // a subject farther away than this is too small to frame
};

// Corridors and the porch: rooms the paths pass through rather than show.
bool isPassage(const std::string& roomName);

// Problems with the camera paths, one line each; empty when every rule holds. `names`
// (optional, one per camera) label the messages.
std::vector<std::string> checkCameraPaths(const SceneRecord& scene, const WorldSpec& world,
                                          const std::vector<std::string>& names = {}, const CameraRules& rules = {});

}  // namespace veldmoor::content
