/*
 * Draws five textured quads on a cleared screen in the overlay state and swaps buffers after each
 * of four identical passes. The picture table gives centres and half-sizes in device coordinates,
 * and textures are asked for again in each pass.
 */
#include "overlay/loading_screen.h"

#include "overlay/screen_quads.h"

namespace veldmoor {

void drawLoadingScreen(TextureManager& textures, int width, int height) {
    // The screen is 2 units wide, so 256 / width is half of a 256-pixel picture: at width 1280, a
    // is 0.2 and the centre a - 1 = -0.8 puts the edge at -1.
    const float a = 256.0f / static_cast<float>(width > 0 ? width : 1);
    const float b = 128.0f / static_cast<float>(height > 0 ? height : 1);
    struct Picture {
        const char* path;
        int resource;
        float x, y, halfWidth, halfHeight;
    };
    // The loading picture's negative half-height turns it upright: JPEG rows arrive top first.
    const Picture pictures[] = {
        {"Notification/loading.jpg", 156, 0.0f, 0.0f, 0.5f, -2.0f / 3.0f},
        {"Logo/4loader_ld.tga", 159, a - 1.0f, b - 1.0f, a, b},
        {"Logo/4loader_lu.tga", 161, a - 1.0f, 1.0f - b, a, b},
        {"Logo/4loader_rd.tga", 158, 1.0f - a, b - 1.0f, a, b},
        {"Logo/4loader_ru.tga", 160, 1.0f - a, 1.0f - b, a, b},
    };
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    beginOverlay();
    for (const Picture& p : pictures)
        drawTexturedQuad(p.x, p.y, p.halfWidth, p.halfHeight, textures.getTexture(p.path, p.resource));
    endOverlay();
}

void showLoadingScreen(TextureManager& textures, Platform& platform, int width, int height) {
    for (int pass = 0; pass < 4; ++pass) {
        drawLoadingScreen(textures, width, height);
        platform.swapBuffers();
    }
}

}  // namespace veldmoor
