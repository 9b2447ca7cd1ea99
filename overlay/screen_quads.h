// The 2D overlay pass: quads queued during a frame (the start-up fade and the snapshot
// cross-fade) and the immediate textured quads of the clock and the loading screen.
// Coordinates are normalised device coordinates, x and y from -1 to 1 with y up.
#pragma once

#include <vector>

#include <GL/glew.h>

namespace veldmoor {

struct ScreenQuad {
    float x = 0.0f;  // centre
    float y = 0.0f;
    float halfWidth = 1.0f;
    float halfHeight = 1.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
    GLenum sourceBlend = GL_SRC_ALPHA;
    GLenum destinationBlend = GL_ONE_MINUS_SRC_ALPHA;
    GLuint texture = 0;
};

// Quads queued in one frame, drawn in queue order by drawScreenQuads, then dropped.
using ScreenQuadList = std::vector<ScreenQuad>;

// Appends a quad to the list; any module may queue during a frame.
void queueScreenQuad(ScreenQuadList& quads, float x, float y, float halfWidth, float halfHeight, float red,
                     float green, float blue, float alpha, GLuint texture, GLenum sourceBlend,
                     GLenum destinationBlend);
// Draws every queued quad in order and empties the list; one blended SRC_ALPHA /
// ONE_MINUS_SRC_ALPHA with an alpha of 0 or less changes nothing and is skipped.
void drawScreenQuads(ScreenQuadList& quads);
// Enters the 2D state: identity projection and model-view (both pushed), lighting,
// culling and depth test off, texturing, blending and alpha test on.
void beginOverlay();
// Leaves the 2D state (pops both matrices, leaving model-view selected).
void endOverlay();
// Draws one textured quad in the overlay state, in white, alpha-blended and alpha-tested.
void drawTexturedQuad(float x, float y, float halfWidth, float halfHeight, GLuint texture);
// The same quad with the texture multiplied by a colour (red, green, blue, alpha).
void drawTintedQuad(float x, float y, float halfWidth, float halfHeight, GLuint texture, const float colour[4]);

}  // namespace veldmoor
