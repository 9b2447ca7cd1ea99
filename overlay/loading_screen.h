// The loading screen: the loading picture in the middle of a black screen and four
// corner pictures, all from embedded resources, presented four times before loading.
#pragma once

#include "assets/texture_manager.h"
#include "platform/platform.h"

namespace veldmoor {

// Draws the loading picture into the back buffer once, without presenting it.
void drawLoadingScreen(TextureManager& textures, int width, int height);

// Draws and presents the loading picture four times in a row. width and height are the
// window's size in pixels; every corner picture covers exactly 256 x 128 of them.
void showLoadingScreen(TextureManager& textures, Platform& platform, int width, int height);

}  // namespace veldmoor
