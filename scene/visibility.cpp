#include "scene/visibility.h"

#include <cmath>

#include <GL/glew.h>

#include "scene/render_passes.h"
#include "scene/view_matrices.h"

namespace veldmoor {
namespace {

void showChildren(SceneObject& room) {
    for (SceneObject* child : room.childObjects) child->visible = true;
    for (MarkerNode* node : room.childNodes) node->visible = 1;
}

void enterRoomByFrustum(SceneFile& scene, SceneObject& room, const CameraPath& camera);

void testPortal(SceneFile& scene, Portal& portal, const CameraPath& camera) {
    SceneObject* target = portal.targetRoom;
    if (!target) return;
    const Vec3& c = camera.position;
    const Vec3& p0 = portal.points[0];
    const float facing = (c.x - p0.x) * portal.normal.x + (c.y - p0.y) * portal.normal.y + (c.z - p0.z) * portal.normal.z;
    if (!target->visible && facing > 0.0f) {
        for (const Vec3& point : portal.points) {
            target->visible = target->visible || scene.frustum.sphereVisible(point.x, point.y, point.z, kPortalPointRadius);
        }
        target->visible = target->visible || scene.frustum.cubeVisible(portal.centroid.x, portal.centroid.y,
                                                                       portal.centroid.z, kPortalCubeHalfSize);
    }
    if (!target->visible) return;
    ++scene.counters.portalsPassed;
    const float dx = portal.centroid.x - c.x;
    const float dy = portal.centroid.y - c.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > kNarrowingDistance) {
        // Rooms behind a distant doorway are tested against a 30-degree cone aimed
        // horizontally at that doorway.
        const Vec3 aim{c.x + dx / d, c.y + dy / d, c.z};
        scene.frustum = frustumFromMatrices(perspectiveMatrix(30.0f, 1.333f, 0.5f, 16000.0f),
                                            lookAtMatrix(c, aim, camera.up));
    } else {
        setCameraFrustum(camera, scene.frustum);
    }
    if (target->unprocessed) enterRoomByFrustum(scene, *target, camera);
}

void enterRoomByFrustum(SceneFile& scene, SceneObject& room, const CameraPath& camera) {
    if (!room.isRoom || !room.visible) return;
    showChildren(room);
    room.unprocessed = false;
    const bool cameraHere = cameraInside(room, camera.position);
    for (Portal* portal : room.portals) {
        // The portals of the camera's own room are always tested against the full view.
        if (cameraHere) setCameraFrustum(camera, scene.frustum);
        testPortal(scene, *portal, camera);
    }
}

// The sample count of the last query issued on id; 0 when none was ever issued.
GLuint lastQueryResult(GLuint id, bool issued) {
    if (!issued) return 0;
    GLuint samples = 0;
    glGetQueryObjectuivARB(id, GL_QUERY_RESULT_ARB, &samples);
    return samples;
}

void enterRoomByQuery(SceneFile& scene, SceneObject& room) {
    room.unprocessed = false;
    if (!room.visible) return;
    if (room.isRoom) showChildren(room);
    for (Portal* portal : room.portals) {
        const GLuint samples = lastQueryResult(portal->queryId, portal->queryIssued);
        SceneObject* target = portal->targetRoom;
        if (target && samples != 0) {
            target->visible = true;
            ++scene.counters.portalsPassed;
            if (target->unprocessed) enterRoomByQuery(scene, *target);
        }
    }
}

void collectVisible(SceneFile& scene) {
    scene.visibleObjects.clear();
    for (auto& object : scene.objects) {
        if (object->visible) scene.visibleObjects.push_back(object.get());
    }
}

void drawPortalQuery(Portal& portal) {
    glBeginQueryARB(GL_SAMPLES_PASSED_ARB, portal.queryId);
    glEnable(GL_CULL_FACE);
    glBegin(GL_TRIANGLES);
    for (const auto& triangle : portal.triangles) {
        for (std::int32_t index : triangle) {
            const Vec3& p = portal.points[static_cast<std::size_t>(index)];
            glVertex3f(p.x, p.y, p.z);
        }
    }
    glEnd();
    glEndQueryARB(GL_SAMPLES_PASSED_ARB);
    portal.queryIssued = true;
}

void drawBoxQuery(SceneObject& object) {
    glBeginQueryARB(GL_SAMPLES_PASSED_ARB, object.queryId);
    glTranslatef(object.center.x, object.center.y, object.center.z);
    const float x = object.size.x * 0.5f, y = object.size.y * 0.5f, z = object.size.z * 0.5f;
    glBegin(GL_QUADS);
    // Six faces of the box centred on the origin.
    glVertex3f(-x, -y, z); glVertex3f(x, -y, z); glVertex3f(x, y, z); glVertex3f(-x, y, z);
    glVertex3f(-x, -y, -z); glVertex3f(-x, y, -z); glVertex3f(x, y, -z); glVertex3f(x, -y, -z);
    glVertex3f(-x, y, -z); glVertex3f(-x, y, z); glVertex3f(x, y, z); glVertex3f(x, y, -z);
    glVertex3f(-x, -y, -z); glVertex3f(x, -y, -z); glVertex3f(x, -y, z); glVertex3f(-x, -y, z);
    glVertex3f(x, -y, -z); glVertex3f(x, y, -z); glVertex3f(x, y, z); glVertex3f(x, -y, z);
    glVertex3f(-x, -y, -z); glVertex3f(-x, -y, z); glVertex3f(-x, y, z); glVertex3f(-x, y, -z);
    glEnd();
    glTranslatef(-object.center.x, -object.center.y, -object.center.z);
    glEndQueryARB(GL_SAMPLES_PASSED_ARB);
    object.queryIssued = true;
}

}  // namespace

bool cameraInside(const SceneObject& object, const Vec3& p) {
    return object.boundsMin.x < p.x && p.x < object.boundsMax.x && object.boundsMin.y < p.y &&
           p.y < object.boundsMax.y && object.boundsMin.z < p.z && p.z < object.boundsMax.z;
}

void emitterPass(SceneFile& scene, const EmitFunction& emit) {
    for (auto& node : scene.nodes) {
        if (node->visible && node->type == 2 &&
            scene.frustum.sphereVisible(node->worldPosition.x, node->worldPosition.y, node->worldPosition.z,
                                        kEmitterRadius)) {
            if (emit) emit(*node);
        }
        node->visible = 0;
    }
}

void frustumVisibility(SceneFile& scene, const CameraPath& camera, const EmitFunction& emit) {
    for (auto& object : scene.objects) object->unprocessed = true;
    setCameraFrustum(camera, scene.frustum);
    for (auto& object : scene.objects) {
        if (object->isRoom && cameraInside(*object, camera.position)) {
            object->visible = true;
            enterRoomByFrustum(scene, *object, camera);
        }
    }
    setCameraFrustum(camera, scene.frustum);
    for (SceneObject* object : scene.others) {
        if (object->isStaticInstance && object->visible) {
            object->visible = scene.frustum.cubeVisible(object->center.x, object->center.y, object->center.z,
                                                        object->radius);
        }
    }
    emitterPass(scene, emit);
    collectVisible(scene);
}

void queryVisibility(SceneFile& scene, const CameraPath& camera, const EmitFunction& emit) {
    for (SceneObject* room : scene.rooms) {
        if (cameraInside(*room, camera.position)) {
            room->visible = true;
            enterRoomByQuery(scene, *room);
        }
    }
    emitterPass(scene, emit);
    for (SceneObject* object : scene.others) {
        if (object->visible && object->isStaticInstance) {
            object->visible = lastQueryResult(object->queryId, object->queryIssued) != 0;
        }
    }
    collectVisible(scene);
}

void issueQueries(SceneFile& scene) {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4d(0, 0, 0, 1);
    glEnable(GL_BLEND);
    glDisable(GL_FOG);
    glEnable(GL_CULL_FACE);
    // Adding black leaves the picture unchanged while the depth test counts pixels.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    for (SceneObject* room : scene.rooms) {
        if (!room->visible) continue;
        for (Portal* portal : room->portals) drawPortalQuery(*portal);
    }
    glDisable(GL_CULL_FACE);
    for (SceneObject* object : scene.others) {
        if (object->isStaticInstance && object->parentVisible && object->parentVisible->visible) drawBoxQuery(*object);
    }
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void frustumPass(SceneFile& scene, FrameState& frame, SceneFrameContext& context) {
    frustumVisibility(scene, scene.cameras[static_cast<std::size_t>(scene.currentCamera)], context.emit);
    drawVisibleObjects(scene, frame, context);
}

void queryPass(SceneFile& scene, FrameState& frame, SceneFrameContext& context) {
    queryVisibility(scene, scene.cameras[static_cast<std::size_t>(scene.currentCamera)], context.emit);
    drawVisibleObjects(scene, frame, context);
    issueQueries(scene);
}

}  // namespace veldmoor
