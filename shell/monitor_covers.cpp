/*
 * Keeps the cover windows black or fills them with a cropped copy of the flight, all through one
 * GL context that is pointed at each cover in turn and then back at the render window. For the
 * copy, captureForCovers stores the back buffer in a texture held by the RenderWindow, and
 * drawCovers stretches part of it over each cover. The capture has to come first in a frame, and
 * clientRect must not change between the two, because the crop is worked out from it.
 */
#include "shell/monitor_covers.h"

namespace veldmoor {
namespace {

// Doubles from 1, so 1080 gives 2048, an exact power such as 1024 stays as it is, and zero or less
// gives 1.
int powerOfTwoAtLeast(int value) {
    int size = 1;
    while (size < value) size *= 2;
    return size;
}

}  // namespace

MirrorCrop mirrorCrop(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    MirrorCrop crop{0.0f, 0.0f, static_cast<float>(sourceWidth), static_cast<float>(sourceHeight)};
    // A size of zero or less would divide by zero below, so the whole source is returned
    // uncropped.
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return crop;
    const double source = static_cast<double>(sourceWidth) / sourceHeight;
    const double target = static_cast<double>(targetWidth) / targetHeight;
    if (target < source) {
        // A narrower target: the middle of the picture, full height.
        const double width = sourceHeight * target;
        // A 1920 x 1080 source on a 1280 x 1024 target keeps 1080 * 1.25 = 1350 columns, from 285
        // to 1635.
        crop.left = static_cast<float>((sourceWidth - width) / 2.0);
        crop.right = static_cast<float>(crop.left + width);
    } else if (target > source) {
        const double height = sourceWidth / target;
        // A 1280 x 1024 source on a 1920 x 1080 target keeps 720 rows, from 152 to 872.
        crop.bottom = static_cast<float>((sourceHeight - height) / 2.0);
        crop.top = static_cast<float>(crop.bottom + height);
    }
    return crop;
}

void paintCoversBlack(Platform& platform) {
    const int covers = platform.coverCount();
    if (covers == 0) return;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT | GL_SCISSOR_BIT);
    // glClear obeys the scissor box, so one left enabled would keep part of a cover from being
    // cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < covers; ++i) {
        if (!platform.drawInto(i)) continue;
        const ScreenMode size = platform.coverSize(i);
        glViewport(0, 0, size.width, size.height);
        glClear(GL_COLOR_BUFFER_BIT);
        platform.swapBuffers();
    }
    platform.drawInto(-1);
    glPopAttrib();
}

void captureForCovers(RenderWindow& window) {
    const int width = window.clientRect.width;
    const int height = window.clientRect.height;
    if (width <= 0 || height <= 0) return;
    glPushAttrib(GL_TEXTURE_BIT);
    // The texture is remade only when the frame outgrows it; a smaller frame reuses it and fills
    // just a part.
    if (window.mirrorTexture == 0 || window.mirrorTextureWidth < width || window.mirrorTextureHeight < height) {
        if (window.mirrorTexture == 0) glGenTextures(1, &window.mirrorTexture);
        window.mirrorTextureWidth = powerOfTwoAtLeast(width);
        window.mirrorTextureHeight = powerOfTwoAtLeast(height);
        glBindTexture(GL_TEXTURE_2D, window.mirrorTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, window.mirrorTextureWidth, window.mirrorTextureHeight, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, window.mirrorTexture);
    // The frame lands in the lower-left corner; the texels beyond width and height are not part of
    // the picture.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glPopAttrib();
}

void drawCovers(const RenderWindow& window, Platform& platform) {
    const int covers = platform.coverCount();
    if (covers == 0 || window.mirrorTexture == 0) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // glPushAttrib does not save the matrices, so each stack is pushed by hand; with both at
    // identity, corners at -1 and 1 fill the viewport.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_TEXTURE_2D);
    // Replacing ignores the current colour, which would otherwise tint the picture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, window.mirrorTexture);
    for (int i = 0; i < covers; ++i) {
        if (!platform.drawInto(i)) continue;
        const ScreenMode size = platform.coverSize(i);
        glViewport(0, 0, size.width, size.height);
        const MirrorCrop crop = mirrorCrop(window.clientRect.width, window.clientRect.height, size.width, size.height);
        // Dividing by the texture size, not the frame size, keeps the unused border out: column
        // 1920 in a 2048 texture is 0.9375.
        const float u0 = crop.left / window.mirrorTextureWidth;
        const float u1 = crop.right / window.mirrorTextureWidth;
        const float v0 = crop.bottom / window.mirrorTextureHeight;
        const float v1 = crop.top / window.mirrorTextureHeight;
        glBegin(GL_QUADS);
        glTexCoord2f(u0, v0);
        glVertex2f(-1.0f, -1.0f);
        glTexCoord2f(u0, v1);
        glVertex2f(-1.0f, 1.0f);
        glTexCoord2f(u1, v1);
        glVertex2f(1.0f, 1.0f);
        glTexCoord2f(u1, v0);
        glVertex2f(1.0f, -1.0f);
        glEnd();
        platform.swapBuffers();
    }
    platform.drawInto(-1);
    // Each matrix is popped in its own mode; glPopAttrib then brings back the matrix mode that was
    // current on entry.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

}  // namespace veldmoor
