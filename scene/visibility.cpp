#include "scene/visibility.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <GL/glew.h>

#include "scene/render_passes.h"
#include "scene/view_matrices.h"

namespace veldmoor {
namespace {

// Records that this frame's visibility changed the object's flags.
void touch(SceneFile& scene, SceneObject& object) {
    if (object.inFrame) return;
    object.inFrame = true;
    scene.frameObjects.push_back(&object);
}

void show(SceneFile& scene, SceneObject& object) {
    touch(scene, object);
    object.visible = true;
}

void showChildren(SceneFile& scene, SceneObject& room) {
    for (SceneObject* child : room.childObjects) show(scene, *child);
    for (std::int32_t index : room.childNodes) {
        MarkerNode& node = *scene.nodes[static_cast<std::size_t>(index)];
        if (node.visible) continue;
        node.visible = 1;
        scene.frameNodes.push_back(index);
    }
}

void enterRoomByFrustum(SceneFile& scene, SceneObject& room, const CameraPath& camera);

void testPortal(SceneFile& scene, Portal& portal, const CameraPath& camera) {
    SceneObject* target = portal.targetRoom;
    if (!target) return;
    const Vec3& c = camera.position;
    const Vec3& p0 = portal.points[0];
    const float facing = (c.x - p0.x) * portal.normal.x + (c.y - p0.y) * portal.normal.y + (c.z - p0.z) * portal.normal.z;
    if (!target->visible && facing > 0.0f) {
        bool seen = false;
        for (const Vec3& point : portal.points) {
            seen = seen || scene.frustum.sphereVisible(point.x, point.y, point.z, kPortalPointRadius);
        }
        seen = seen || scene.frustum.cubeVisible(portal.centroid.x, portal.centroid.y, portal.centroid.z,
                                                 kPortalCubeHalfSize);
        if (seen) show(scene, *target);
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
    showChildren(scene, room);
    touch(scene, room);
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
    touch(scene, room);
    room.unprocessed = false;
    if (!room.visible) return;
    if (room.isRoom) showChildren(scene, room);
    for (Portal* portal : room.portals) {
        const GLuint samples = lastQueryResult(portal->queryId, portal->queryIssued);
        SceneObject* target = portal->targetRoom;
        if (target && samples != 0) {
            show(scene, *target);
            ++scene.counters.portalsPassed;
            if (target->unprocessed) enterRoomByQuery(scene, *target);
        }
    }
}

// A mesh every face group of which is drawn opaque: where it comes among other such
// meshes changes no pixel, only how many of them the depth test rejects.
bool fullyOpaqueMesh(const SceneObject& object) {
    if (object.isStaticInstance || object.isAnimatedInstance || object.faceGroups.empty()) return false;
    return std::all_of(object.faceGroups.begin(), object.faceGroups.end(),
                       [](const FaceGroup& g) { return g.opaqueBase && !g.additive; });
}

// Squared distance from p to the object's bounds (0 inside).
float distanceSquared(const SceneObject& object, const Vec3& p) {
    auto axis = [](float v, float lo, float hi) { return v < lo ? lo - v : v > hi ? v - hi : 0.0f; };
    const float x = axis(p.x, object.boundsMin.x, object.boundsMax.x);
    const float y = axis(p.y, object.boundsMin.y, object.boundsMax.y);
    const float z = axis(p.z, object.boundsMin.z, object.boundsMax.z);
    return x * x + y * y + z * z;
}

// The visible objects in object order, except that the leading run of fully opaque
// meshes (the rooms) goes nearest first, so that the rooms seen through a doorway lose
// their hidden pixels to the depth test before they are textured, and that the meshes
// with additive parts (light shafts) come last: a shaft writes no depth, so a model
// behind it drawn later would cover the shaft's light instead of showing through it.
// Only objects of this frame can be visible.
void collectVisible(SceneFile& scene, const Vec3& eye) {
    scene.visibleObjects.clear();
    for (SceneObject* object : scene.frameObjects) {
        if (object->visible) scene.visibleObjects.push_back(object);
    }
    std::vector<SceneObject*>& list = scene.visibleObjects;
    std::sort(list.begin(), list.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->objectIndex < b->objectIndex; });
    const auto run = std::find_if_not(list.begin(), list.end(), [](const SceneObject* o) { return fullyOpaqueMesh(*o); });
    std::stable_sort(list.begin(), run, [&eye](const SceneObject* a, const SceneObject* b) {
        return distanceSquared(*a, eye) < distanceSquared(*b, eye);
    });
    std::stable_partition(run, list.end(), [](const SceneObject* o) {
        return std::none_of(o->faceGroups.begin(), o->faceGroups.end(), [](const FaceGroup& g) { return g.additive; });
    });
}

// Static instances the traversal made visible, kept only when the test says so; an
// animated one only when its reach is inside the view, so a plant behind the camera is
// neither skinned nor drawn.
template <class Test>
void cullInstances(SceneFile& scene, Test keep) {
    for (SceneObject* object : scene.frameObjects) {
        if (!object->visible) continue;
        if (object->isStaticInstance) {
            object->visible = keep(*object);
        } else if (object->isAnimatedInstance) {
            object->visible = scene.frustum.sphereVisible(object->center.x, object->center.y, object->center.z,
                                                          object->radius);
        }
    }
}

// The rooms holding the camera, in object order.
std::vector<SceneObject*>& cameraRooms(SceneFile& scene, const Vec3& position) {
    std::vector<SceneObject*>& rooms = scene.cameraRooms;
    rooms.clear();
    scene.roomIndex.roomsContaining(position, rooms);
    return rooms;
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
    // Only the nodes of this frame can be visible; they are handed over in node order.
    std::sort(scene.frameNodes.begin(), scene.frameNodes.end());
    for (std::int32_t index : scene.frameNodes) {
        MarkerNode& node = *scene.nodes[static_cast<std::size_t>(index)];
        if (node.visible && node.type == 2 &&
            scene.frustum.sphereVisible(node.worldPosition.x, node.worldPosition.y, node.worldPosition.z,
                                        kEmitterRadius)) {
            if (emit) emit(node);
        }
        node.visible = 0;
    }
    scene.frameNodes.clear();
}

void frustumVisibility(SceneFile& scene, const CameraPath& camera, const EmitFunction& emit) {
    // Every object outside this frame's list is already unprocessed (beginFrame).
    for (SceneObject* object : scene.frameObjects) object->unprocessed = true;
    setCameraFrustum(camera, scene.frustum);
    for (SceneObject* room : cameraRooms(scene, camera.position)) {
        show(scene, *room);
        enterRoomByFrustum(scene, *room, camera);
    }
    setCameraFrustum(camera, scene.frustum);
    cullInstances(scene, [&](const SceneObject& object) {
        return scene.frustum.cubeVisible(object.center.x, object.center.y, object.center.z, object.radius);
    });
    emitterPass(scene, emit);
    collectVisible(scene, camera.position);
}

void queryVisibility(SceneFile& scene, const CameraPath& camera, const EmitFunction& emit) {
    for (SceneObject* room : cameraRooms(scene, camera.position)) {
        show(scene, *room);
        enterRoomByQuery(scene, *room);
    }
    emitterPass(scene, emit);
    cullInstances(scene, [](const SceneObject& object) {
        return lastQueryResult(object.queryId, object.queryIssued) != 0;
    });
    collectVisible(scene, camera.position);
}

void issueQueries(SceneFile& scene) {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4d(0, 0, 0, 1);
    glDisable(GL_FOG);
    glEnable(GL_CULL_FACE);
    // No colour is written while the depth test counts pixels: the picture stays as it
    // is, and no pixel of it has to be read for blending.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    // Only objects of this frame can be visible rooms or visible parents.
    for (SceneObject* room : scene.frameObjects) {
        if (!room->isRoom || !room->visible) continue;
        for (Portal* portal : room->portals) drawPortalQuery(*portal);
    }
    glDisable(GL_CULL_FACE);
    for (SceneObject* parent : scene.frameObjects) {
        if (!parent->visible) continue;
        for (SceneObject* child : parent->childObjects) {
            if (child->isStaticInstance) drawBoxQuery(*child);
        }
    }
    glEnable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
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
    // The queries are themselves samples queries: only their time is taken.
    PassScope scope(frame.passMeter, Pass::Queries, false);
    issueQueries(scene);
}

}  // namespace veldmoor
