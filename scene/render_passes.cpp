#include "scene/render_passes.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "scene/scene_instances.h"

namespace veldmoor {

namespace {

constexpr float kFogStart = 2720.0f;
constexpr float kFogEnd = 12600.0f;

}  // namespace

bool reachesFog(const SceneObject& object, const Vec3& eye) {
    // Linear fog leaves a fragment nearer than its start exactly as it is (the factor is
    // clamped to 1), and no fragment is farther from the eye than the farthest point of
    // its object's bounds: an object wholly nearer than the start is drawn with fog off,
    // which spares every one of its fragments the fog's blend.
    float farthest = 0.0f;
    if (object.isAnimatedInstance) return true;  // no bounds are kept
    if (object.isStaticInstance) {
        // The model's box holds every corner at up to half its size per axis from the
        // origin, so in any rotation within half its diagonal; the whole diagonal leaves
        // room for parts that turn about pivots of their own (the orrery's arms).
        const Vec3& s = object.size;
        if (s.x < 0 || s.y < 0 || s.z < 0) return true;
        const float dx = eye.x - object.center.x, dy = eye.y - object.center.y, dz = eye.z - object.center.z;
        farthest = std::sqrt(dx * dx + dy * dy + dz * dz) + std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    } else {
        auto axis = [](float e, float lo, float hi) { return std::max(std::fabs(e - lo), std::fabs(e - hi)); };
        const float x = axis(eye.x, object.boundsMin.x, object.boundsMax.x);
        const float y = axis(eye.y, object.boundsMin.y, object.boundsMax.y);
        const float z = axis(eye.z, object.boundsMin.z, object.boundsMax.z);
        farthest = std::sqrt(x * x + y * y + z * z);
    }
    return farthest >= kFogStart;
}

void setFrameState() {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    const GLfloat grey[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    glFogfv(GL_FOG_COLOR, grey);
    glFogf(GL_FOG_DENSITY, 0.00001f);
    glFogf(GL_FOG_START, kFogStart);
    glFogf(GL_FOG_END, kFogEnd);
    glEnable(GL_CULL_FACE);
}

void lightsOn(const SceneObject& object) {
    const GLfloat specular[4] = {0.21f, 0.21f, 0.21f, 1.0f};
    for (std::size_t i = 0; i < object.lights.size(); ++i) {
        const SceneLight& light = *object.lights[i];
        const GLenum slot = static_cast<GLenum>(GL_LIGHT0 + i);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
        glLightfv(slot, GL_AMBIENT, light.ambient);
        glLightfv(slot, GL_DIFFUSE, light.diffuse);
        glLightfv(slot, GL_SPECULAR, light.specular);
        const GLfloat position[4] = {light.position[0], light.position[1], light.position[2], 1.0f};
        glLightfv(slot, GL_POSITION, position);
        glLightf(slot, GL_LINEAR_ATTENUATION, light.range * 0.000002f);
        glEnable(slot);
    }
    glEnable(GL_LIGHTING);
}

void lightsOff(const SceneObject& object) {
    for (std::size_t i = 0; i < object.lights.size(); ++i) glDisable(static_cast<GLenum>(GL_LIGHT0 + i));
    glEnable(GL_LIGHTING);
}

namespace {

// Base x lightmap in one pass on two texture units: the same product the lightmap pass
// blends onto an opaque base, without reading the picture back. Needs the multitexture
// entry points and two opaque pictures; a glowing group keeps its passes (the lightmap
// darkens the glow too, which one pass cannot do).
bool drawsCombined(const FaceGroup& group) {
    return !group.additive && group.hasLightmap && !group.hasIllumination && group.opaqueBase &&
           group.opaqueLightmap && GLEW_ARB_multitexture && glActiveTextureARB && glClientActiveTextureARB;
}

// Texture unit 1 with the lightmap and its coordinates, or back to unit 0 alone.
void bindLightmapUnit(const FaceGroup& group, VertexPool& pool, bool vertexBuffers, bool on) {
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glClientActiveTextureARB(GL_TEXTURE1_ARB);
    if (on) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, group.lightmapTexture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        pool.useTexCoordSet(VertexPool::lightmapCoordOffset, vertexBuffers);
    } else {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glActiveTextureARB(GL_TEXTURE0_ARB);
}

}  // namespace

void drawFaceGroup(const FaceGroup& group, VertexPool& pool, bool vertexBuffers, PassMeter* meter) {
    auto draw = [&](Pass pass) {
        PassScope scope(meter, pass);
        glDrawArrays(GL_TRIANGLES, group.firstVertex, group.vertexCount);
    };
    // An opaque base is drawn as it is: blending it over the picture with its alpha of 1
    // and testing that alpha against 0.6 would give the same pixels at a higher price
    // (and the alpha test keeps the depth test from running before the texturing).
    // A light cone of an opaque picture passes the alpha test everywhere as well.
    const bool opaque = group.opaqueBase && !group.additive;
    const bool untested = group.opaqueBase;
    const bool combined = drawsCombined(group);
    glDisable(GL_LIGHTING);
    if (opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
    }
    if (untested) glDisable(GL_ALPHA_TEST);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, group.baseTexture);
    if (group.twoSided) glDisable(GL_CULL_FACE);
    if (group.additive) {
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glColor4d(1, 1, 1, 1);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    if (combined) bindLightmapUnit(group, pool, vertexBuffers, true);
    draw(group.additive ? Pass::LightCone : Pass::Base);
    if (combined) bindLightmapUnit(group, pool, vertexBuffers, false);
    if (untested) glEnable(GL_ALPHA_TEST);
    if (group.additive) {
        glEnable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (group.hasIllumination) {
        // Added with its own colour as weight, so dark parts add almost nothing.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glBlendFunc(GL_SRC_COLOR, GL_ONE);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, group.illuminationTexture);
        glDepthFunc(GL_EQUAL);
        draw(Pass::Illumination);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_LIGHTING);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
    }
    if (group.hasLightmap && !combined) {
        // The lightmap's alpha is 1, so this multiplies the picture by its colour.
        pool.useTexCoordSet(VertexPool::lightmapCoordOffset, vertexBuffers);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_COLOR);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, group.lightmapTexture);
        glDepthFunc(GL_EQUAL);
        draw(Pass::Lightmap);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_LIGHTING);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        pool.useTexCoordSet(VertexPool::texCoordOffset, vertexBuffers);
    }
    if (group.hasReflection) {
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glBlendFunc(GL_SRC_COLOR, GL_ONE);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, group.reflectionTexture);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glDepthFunc(GL_EQUAL);
        draw(Pass::Reflection);
        glEnable(GL_LIGHTING);
        glDepthFunc(GL_LESS);
        glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
    }
    if (group.twoSided) glEnable(GL_CULL_FACE);
    if (group.hasReflection) {
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
    }
}

constexpr int kObjectsPerFlush = 16;

void drawVisibleObjects(SceneFile& scene, FrameState& frame, SceneFrameContext& context) {
    context.vertexPool.bindArrays(scene.useVertexBuffers);
    scene.bufferReleased = false;
    glColor4d(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glAlphaFunc(GL_GREATER, 0.6f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!scene.cameras.empty()) applyCamera(scene.cameras[static_cast<std::size_t>(scene.currentCamera)], scene.frustum);
    glEnable(GL_ALPHA_TEST);
    // Fog is on in the scene pass and off in the snapshot pass; where it is on, only the
    // objects that reach into it are drawn with it.
    const bool fogged = glIsEnabled(GL_FOG);
    bool fogOn = fogged;
    const Vec3 eye =
        scene.cameras.empty() ? Vec3{} : scene.cameras[static_cast<std::size_t>(scene.currentCamera)].position;
    int sinceFlush = 0;
    for (SceneObject* object : scene.visibleObjects) {
        // Hand the driver what is queued every few objects: a software rasterizer then
        // fills those pixels on its own threads while the rest of the frame is sent,
        // instead of starting only at the swap.
        if (++sinceFlush > kObjectsPerFlush) {
            glFlush();
            sinceFlush = 1;
        }
        if (fogged && fogOn != reachesFog(*object, eye)) {
            fogOn = !fogOn;
            if (fogOn) {
                glEnable(GL_FOG);
            } else {
                glDisable(GL_FOG);
            }
        }
        if (object->hasLightmap) {
            glDisable(GL_LIGHTING);
        } else {
            lightsOn(*object);
        }
        ++scene.counters.objectsDrawn;
        // An animated model points the arrays at its own memory: what follows it from the
        // pool points them back.
        if (scene.bufferReleased && !object->isAnimatedInstance) {
            context.vertexPool.bindArrays(scene.useVertexBuffers);
            scene.bufferReleased = false;
        }
        if (object->isStaticInstance) {
            PassScope scope(frame.passMeter, Pass::Instances);
            drawStaticInstance(*object, scene, frame, context);
        } else if (object->isAnimatedInstance) {
            PassScope scope(frame.passMeter, Pass::Instances);
            drawAnimatedInstance(*object, scene, frame);
        } else {
            for (const FaceGroup& group : object->faceGroups)
                drawFaceGroup(group, context.vertexPool, scene.useVertexBuffers, frame.passMeter);
        }
        if (!object->hasLightmap) lightsOff(*object);
    }
    if (fogged) glEnable(GL_FOG);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (scene.useVertexBuffers) glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

}  // namespace veldmoor
