// Drawing of the particle buckets from the shared vertex array with client arrays.
#include <GL/glew.h>

#include <cstddef>

#include "scene/particle_manager.h"

namespace veldmoor {

void ParticleManager::drawParticles() {
    glDisable(GL_FOG);
    float modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    setCameraVectors(modelView);

    // The arrays point into memory: no vertex buffer may be bound while they are set.
    if (glBindBufferARB) glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    const auto* base = reinterpret_cast<const std::byte*>(vertices.data());
    constexpr GLsizei stride = sizeof(ParticleVertex);
    glVertexPointer(3, GL_FLOAT, stride, base + offsetof(ParticleVertex, position));
    glColorPointer(4, GL_FLOAT, stride, base + offsetof(ParticleVertex, colour));
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(ParticleVertex, texCoord));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    // Quads blend over one another, so none may write depth and hide those drawn later.
    glDepthMask(GL_FALSE);
    glEnable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);

    for (const TextureBucket& bucket : buckets) {
        // The empty test also guards front(), which is undefined on an empty vector.
        if (bucket.vertexCount == 0 || bucket.bursts.empty()) continue;
        const ParticleBurst& first = *bucket.bursts.front();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, bucket.texture);
        glBlendFunc(first.srcBlend, first.dstBlend);
        // stepAll steps a bucket's bursts back to back in list order, so the first burst's
        // firstVertex is where the whole bucket starts: if it is 400 and three bursts wrote 10
        // quads each, vertices 400 to 519 are drawn. Bursts emitted since that step are appended
        // behind it and have no vertices yet, so they do not disturb the range.
        glDrawArrays(GL_QUADS, first.firstVertex, bucket.vertexCount);
    }

    glDepthMask(GL_TRUE);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_BLEND);
}

}  // namespace veldmoor
