// The one array of 40-byte vertices holding all static geometry (scene rooms and model
// meshes), drawn as one client array or one static vertex buffer for the whole frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "models/maths.h"

namespace veldmoor {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    float u = 0.0f;  // texture coordinate
    float v = 0.0f;
    float lightmapU = 0.0f;  // lightmap coordinate (scene geometry only)
    float lightmapV = 0.0f;
};
static_assert(sizeof(Vertex) == 40);
static_assert(offsetof(Vertex, normal) == 12);
static_assert(offsetof(Vertex, u) == 24);
static_assert(offsetof(Vertex, lightmapU) == 32);

class VertexPool {
public:
    // Texture-coordinate sets for useTexCoordSet: the byte offset within a vertex.
    static constexpr int texCoordOffset = 24;
    static constexpr int lightmapCoordOffset = 32;

    VertexPool() = default;
    VertexPool(const VertexPool&) = delete;
    VertexPool& operator=(const VertexPool&) = delete;

    // Grows the pool by n zeroed vertices and returns the index of the first of them
    // (the former size); n <= 0 changes nothing. Indices stay valid for good.
    std::int32_t append(std::int32_t n);
    // Number of vertices.
    std::int32_t size() const { return static_cast<std::int32_t>(vertices.size()); }

    // With vboSupported: creates the one static array buffer from the pool, points the
    // vertex, normal and texture-coordinate arrays into it and unbinds it. Once only;
    // without vboSupported it does nothing.
    void upload(bool vboSupported);
    // Enables the vertex, normal and texture-coordinate client arrays and points them at
    // the pool (stride 40): into the buffer when vboSupported and uploaded, else memory.
    void bindArrays(bool vboSupported);
    // Re-points the texture-coordinate array at offset 24 (texture) or 32 (lightmap).
    void useTexCoordSet(int offset, bool vboSupported);
    // Deletes the buffer object, if any (needs the context it was made in).
    void release();

    // The buffer name, 0 until uploaded.
    std::uint32_t buffer() const { return buffer_; }

    std::vector<Vertex> vertices;

private:
    // The gl*Pointer argument for a byte offset within a vertex: a buffer offset when
    // drawing from the buffer, else an address in the pool's memory.
    const void* at(bool useBuffer, int offset) const;

    std::uint32_t buffer_ = 0;
};

}  // namespace veldmoor
