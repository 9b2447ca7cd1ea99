/*
 * Draws flat quads in two ways: queued in a list and drawn together, or at once with a texture and
 * colour. Both end in emitQuad, whose coordinates reach the screen unchanged only under the
 * identity matrices that beginOverlay sets. Its pushes must be matched by endOverlay.
 */
#include "overlay/screen_quads.h"

namespace veldmoor {
namespace {

// Texture coordinates (0,0) bottom left, (0,1) top left, (1,1) top right, (1,0) bottom right.
void emitQuad(float x, float y, float w, float h) {
    // A negative h swaps top and bottom, which turns the picture over.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x - w, y - h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x - w, y + h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + w, y + h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + w, y - h);
    glEnd();
}

}  // namespace

void queueScreenQuad(ScreenQuadList& quads, float x, float y, float halfWidth, float halfHeight, float red,
                     float green, float blue, float alpha, GLuint texture, GLenum sourceBlend,
                     GLenum destinationBlend) {
    // The fields end with the texture while the parameters have it before the blend factors; all
    // three are unsigned integers, so a mix-up would compile.
    quads.push_back({x, y, halfWidth, halfHeight, red, green, blue, alpha, sourceBlend, destinationBlend, texture});
}

void drawScreenQuads(ScreenQuadList& quads) {
    glEnable(GL_BLEND);
    for (const ScreenQuad& q : quads) {
        // A quad blended with an alpha of 0 or less leaves every pixel as it is: the
        // faded-out cross-fade is queued every frame and would cost a full screen.
        if (q.alpha <= 0.0f && q.sourceBlend == GL_SRC_ALPHA && q.destinationBlend == GL_ONE_MINUS_SRC_ALPHA) continue;
        glColor4f(q.red, q.green, q.blue, q.alpha);
        glBlendFunc(q.sourceBlend, q.destinationBlend);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, q.texture);
        emitQuad(q.x, q.y, q.halfWidth, q.halfHeight);
    }
    quads.clear();
}

void beginOverlay() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void endOverlay() {
    // Fixed values are set here, not those found by beginOverlay; lighting stays off.
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void drawTexturedQuad(float x, float y, float halfWidth, float halfHeight, GLuint texture) {
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    drawTintedQuad(x, y, halfWidth, halfHeight, texture, white);
}

void drawTintedQuad(float x, float y, float halfWidth, float halfHeight, GLuint texture, const float colour[4]) {
    // State is set again for each quad because the end of this function turns the alpha test off
    // and culling on. Blending itself must already be enabled by the caller.
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    // A negative half-height reverses the winding, so culling would drop either the upright or the
    // flipped quads.
    glDisable(GL_CULL_FACE);
    glEnable(GL_ALPHA_TEST);
    glColor4fv(colour);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, texture);
    emitQuad(x, y, halfWidth, halfHeight);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_CULL_FACE);
}

}  // namespace veldmoor
