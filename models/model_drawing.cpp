// Drawing of static model instances: the instance transform, then the mesh hierarchy
// from the Hull, each mesh one indexed triangle list out of the bound vertex pool plus
// its additive reflection and illumination passes. Transforms are undone by the inverse
// rotations and reverse translations rather than the matrix stack.
#include <GL/glew.h>

#include <vector>

#include "models/model_instance.h"

namespace veldmoor {

namespace {

void drawIndices(const InstanceNode& node) {
    // The index list is plain memory, never a buffer object.
    glDrawElements(GL_TRIANGLES, node.indexCount, GL_UNSIGNED_INT, node.indices);
}

void beginAdditivePass(TextureId texture) {
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void endAdditivePass() {
    glEnable(GL_LIGHTING);
    glDepthFunc(GL_LESS);
    glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
}

void drawMesh(const InstanceNode& node) {
    const MeshMaterial& material = node.material;
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, material.baseTexture);
    glDisable(GL_CULL_FACE);
    glEnable(GL_ALPHA_TEST);
    drawIndices(node);

    if (material.hasReflection != 0) {
        beginAdditivePass(material.reflectionTexture);
        // An environment map that follows the view.
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glDepthFunc(GL_EQUAL);
        drawIndices(node);
        endAdditivePass();
    }
    if (material.hasIllumination != 0) {
        beginAdditivePass(material.illuminationTexture);
        glDepthFunc(GL_EQUAL);
        drawIndices(node);
        endAdditivePass();
    }
    glEnable(GL_CULL_FACE);
}

// Draws the subtree of root: each node's transform is applied on the way down and undone
// on the way back up, children in list order. Walked with a stack of our own: a model
// file can chain meshes deeper than the call stack would allow.
void drawSubtree(const ModelInstance& instance, const InstanceNode& root) {
    struct Open {
        const InstanceNode* node;
        Vec3 offset;  // the node's pivot minus its parent's
        std::size_t nextChild;
    };
    std::vector<Open> open;
    auto enter = [&open](const InstanceNode& node, Vec3 parentPivot) {
        const Vec3 t = node.pivot - parentPivot;
        glTranslatef(t.x, t.y, t.z);
        glMultMatrixf(node.forwardMatrix.data());
        drawMesh(node);
        open.push_back({&node, t, 0});
    };
    enter(root, root.pivot);
    while (!open.empty()) {
        Open& top = open.back();
        if (top.nextChild < top.node->children.size()) {
            const std::int32_t child = top.node->children[top.nextChild++];
            const Vec3 pivot = top.node->pivot;  // enter may move the stack
            enter(instance.nodes[static_cast<std::size_t>(child)], pivot);
            continue;
        }
        glMultMatrixf(top.node->inverseMatrix.data());
        glTranslatef(-top.offset.x, -top.offset.y, -top.offset.z);
        open.pop_back();
    }
}

}  // namespace

void ModelInstance::drawInstance() const {
    const std::int32_t hull = hullIndex();
    if (hull < 0) return;
    Mat4 forward;
    forward.fromQuat(rotation);
    Mat4 back;
    back.fromQuat(conjugate(rotation));
    glTranslatef(position.x, position.y, position.z);
    glMultMatrixf(forward.data());
    const InstanceNode& root = nodes[static_cast<std::size_t>(hull)];
    drawSubtree(*this, root);
    glMultMatrixf(back.data());
    glTranslatef(-position.x, -position.y, -position.z);
}

}  // namespace veldmoor
