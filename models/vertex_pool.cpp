// The shared vertex pool: appended while loading, uploaded once, bound once per frame.
#include "models/vertex_pool.h"

#include <GL/glew.h>

namespace veldmoor {

// With 100 vertices in the pool, append(24) returns 100 and leaves 124. Growing may move the
// vector's memory, so addresses taken from it earlier, also those from at, become invalid.
std::int32_t VertexPool::append(std::int32_t n) {
    const std::int32_t first = size();
    if (n > 0) vertices.resize(vertices.size() + static_cast<std::size_t>(n));
    return first;
}

// While a buffer is bound, OpenGL reads the pointer argument as a byte offset, so 12 is passed as
// the pointer value 12.
const void* VertexPool::at(bool useBuffer, int offset) const {
    if (useBuffer) return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset));
    return reinterpret_cast<const std::uint8_t*>(vertices.data()) + offset;
}

void VertexPool::upload(bool vboSupported) {
    if (!vboSupported || buffer_ != 0) return;
    GLuint name = 0;
    glGenBuffersARB(1, &name);
    buffer_ = name;
    // The data call copies the vertices, so later changes to the pool do not reach the buffer.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer_);
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(vertices.size() * sizeof(Vertex)),
                    vertices.data(), GL_STATIC_DRAW_ARB);
    const bool useBuffer = true;
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), at(useBuffer, 0));
    glNormalPointer(GL_FLOAT, sizeof(Vertex), at(useBuffer, 12));
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), at(useBuffer, texCoordOffset));
    // The pointer calls above have already recorded the buffer, so unbinding it does not detach
    // the arrays.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void VertexPool::bindArrays(bool vboSupported) {
    const bool useBuffer = vboSupported && buffer_ != 0;
    // Memory addresses need buffer 0 bound, or they would be read as offsets.
    if (vboSupported) glBindBufferARB(GL_ARRAY_BUFFER_ARB, useBuffer ? buffer_ : 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), at(useBuffer, 0));
    glNormalPointer(GL_FLOAT, sizeof(Vertex), at(useBuffer, 12));
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), at(useBuffer, texCoordOffset));
}

void VertexPool::useTexCoordSet(int offset, bool vboSupported) {
    const bool useBuffer = vboSupported && buffer_ != 0;
    // An offset other than 32 selects the texture set.
    const int chosen = offset == lightmapCoordOffset ? lightmapCoordOffset : texCoordOffset;
    if (useBuffer) glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer_);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), at(useBuffer, chosen));
}

void VertexPool::release() {
    if (buffer_ == 0) return;
    GLuint name = buffer_;
    glDeleteBuffersARB(1, &name);
    buffer_ = 0;
}

}  // namespace veldmoor
