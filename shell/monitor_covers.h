// The cover windows on the monitors beside the primary one: kept black (Monitors 0), or
// showing the flight of the render window on each of them (Monitors 1), cropped to each
// monitor's shape so the picture keeps its proportions. One GL context draws them all.
#pragma once

#include <GL/glew.h>

#include "platform/platform.h"
#include "shell/render_window.h"

namespace veldmoor {

// The crop of a source picture (width x height) that fills a target of another shape
// without distortion, centred: texture coordinates in source pixels.
struct MirrorCrop {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
};
MirrorCrop mirrorCrop(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

// Clears every cover to black and presents it; the context draws into the render window
// afterwards.
void paintCoversBlack(Platform& platform);

// Copies the frame just drawn in the render window's back buffer (before its swap) into
// the mirror texture, made on first use.
void captureForCovers(RenderWindow& window);

// Draws the captured frame on every cover and presents it; the context draws into the
// render window afterwards. GL state is left as it was.
void drawCovers(const RenderWindow& window, Platform& platform);

}  // namespace veldmoor
