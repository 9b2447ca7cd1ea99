// Builds little-endian byte fixtures field by field, as the file formats' tables list
// them, so reader tests do not depend on any writer of ours.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "assets/pak_archive.h"

namespace veldmoor::test {

struct ByteFixture {
    std::vector<std::uint8_t> bytes;

    ByteFixture& i32(std::int32_t value) { return raw(&value, 4); }
    ByteFixture& u8(std::uint8_t value) { return raw(&value, 1); }
    ByteFixture& f32(float value) { return raw(&value, 4); }
    ByteFixture& floats(std::initializer_list<float> values) {
        for (float v : values) f32(v);
        return *this;
    }
    // int32 byte count, then the bytes (no terminator).
    ByteFixture& str(std::string_view text) {
        i32(static_cast<std::int32_t>(text.size()));
        return raw(text.data(), text.size());
    }
    ByteFixture& raw(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
        return *this;
    }
    std::size_t size() const { return bytes.size(); }
};

// A freshly allocated copy of bytes, as the archive hands out files (an empty file is
// found, with size 0).
inline PakFile pakFileOf(const std::vector<std::uint8_t>& bytes) {
    PakFile file;
    file.data.reset(static_cast<std::uint8_t*>(std::malloc(bytes.size() + 1)));
    if (!bytes.empty()) std::memcpy(file.data.get(), bytes.data(), bytes.size());
    file.size = static_cast<std::uint32_t>(bytes.size());
    return file;
}

}  // namespace veldmoor::test
