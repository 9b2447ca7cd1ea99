// The resources linked into the executable: one table of (type, number) -> bytes,
// generated at build time from files of resources/ and of the build tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace veldmoor {

struct EmbeddedResource {
    const char* type;           // "MediaData", "CustomData", "Bitmap", "Icon"
    int number;
    const unsigned char* data;  // read only, valid for the life of the process
    std::size_t size;
};

// Every resource the executable carries, in declaration order.
std::span<const EmbeddedResource> embeddedResources();

}  // namespace veldmoor
