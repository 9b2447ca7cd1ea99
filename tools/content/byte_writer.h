// Little-endian, unaligned byte output shared by the model, scene and picture writers:
// 32-bit integers and floats, single-byte flags, and length-prefixed strings.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "tools/content/content_math.h"

namespace veldmoor::content {

class ByteWriter {
public:
    void int32(std::int32_t v) { uint32(static_cast<std::uint32_t>(v)); }
    void uint32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void uint16(std::uint16_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v));
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void byte(std::uint8_t v) { bytes_.push_back(v); }
    void float32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        uint32(bits);
    }
    void vec3(Float3 v) { float32(v.x); float32(v.y); float32(v.z); }
    void quat(Rotation q) { float32(q.x); float32(q.y); float32(q.z); float32(q.w); }
    // An index triple stored as three whole-number floats.
    void indexTriple(int a, int b, int c) {
        float32(static_cast<float>(a)); float32(static_cast<float>(b)); float32(static_cast<float>(c));
    }
    // int32 byte count, then the bytes, without terminator.
    void string(std::string_view s) {
        int32(static_cast<std::int32_t>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    void raw(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }

    std::vector<std::uint8_t>& bytes() { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace veldmoor::content
