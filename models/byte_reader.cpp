// Bounded little-endian reads over one file's bytes; a short file stops the reader
// instead of reading beyond it.
#include "models/byte_reader.h"

#include <cstring>

namespace veldmoor {

// The remaining bytes are divided by recordSize instead of multiplying the count, so a huge stored
// count cannot overflow: with 100 bytes left and 12-byte records, 8 fit and 9 do not. A refusal
// leaves the reader's failed state unchanged.
bool ByteReader::canRead(std::int64_t count, std::int64_t recordSize) const {
    if (data == nullptr || failed_ || count < 0 || recordSize < 0) return false;
    if (recordSize != 0 && count > (size_ - offset) / recordSize) return false;
    return true;
}

bool ByteReader::take(void* out, std::int64_t n) {
    if (data == nullptr || failed_) return false;
    // Comparing n with the bytes left avoids forming offset + n, which could overflow for a large
    // n.
    if (n < 0 || n > size_ - offset) {
        failed_ = true;
        return false;
    }
    if (n > 0) std::memcpy(out, data + offset, static_cast<std::size_t>(n));
    // The narrowing cast loses nothing, because size_ is capped at INT32_MAX and n is at most
    // size_ - offset.
    offset += static_cast<std::int32_t>(n);
    return true;
}

std::int32_t ByteReader::readInt32() {
    std::int32_t value = 0;
    take(&value, 4);
    return value;
}

std::uint8_t ByteReader::readByte() {
    std::uint8_t value = 0;
    take(&value, 1);
    return value;
}

float ByteReader::readFloat() {
    float value = 0.0f;
    take(&value, 4);
    return value;
}

Vec3 ByteReader::readVec3() {
    float v[3] = {0.0f, 0.0f, 0.0f};
    take(v, 12);
    return {v[0], v[1], v[2]};
}

Quat ByteReader::readQuat() {
    float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (!take(v, 16)) return identityQuat;
    return {v[0], v[1], v[2], v[3]};
}

void ByteReader::readVec3Array(std::int32_t n, Vec3* out) {
    static_assert(sizeof(Vec3) == 12);
    if (n <= 0) return;
    // n is widened before the multiplication; from about 179 million vectors on, the byte count
    // would overflow 32 bits.
    take(out, static_cast<std::int64_t>(n) * 12);
}

void ByteReader::readWordArray(std::int32_t n, void* out) {
    if (n <= 0) return;
    take(out, static_cast<std::int64_t>(n) * 4);
}

void ByteReader::skip(std::int64_t n) {
    if (data == nullptr || failed_) return;
    if (n < 0 || n > size_ - offset) {
        failed_ = true;
        return;
    }
    offset += static_cast<std::int32_t>(n);
}

std::string ByteReader::readString() {
    if (data == nullptr || failed_) return {};
    // The four count bytes are consumed even when the count is then rejected.
    const std::int32_t n = readInt32();
    if (failed_ || n == 0) return {};
    if (n < 0 || n > maxStringLength || n > size_ - offset) {
        failed_ = true;
        return {};
    }
    const char* first = reinterpret_cast<const char*>(data + offset);
    const void* zero = std::memchr(first, 0, static_cast<std::size_t>(n));
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - first)
                                    : static_cast<std::size_t>(n);
    // The offset moves by the full stored count, not the cut length, so the next field is found.
    // With n = 8 holding "x/ab", a zero and three filler bytes, length is 4, the result is "ab"
    // and offset advances 8.
    offset += n;
    return std::string(stripPath(std::string_view(first, length)));
}

std::string_view stripPath(std::string_view path) {
    const auto separator = path.find_last_of("\\/");
    // The result views the caller's characters, so they must outlive it. A path ending in a
    // separator gives an empty view.
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string texturePath(std::string_view storedName) {
    return "Textures/" + std::string(stripPath(storedName));
}

}  // namespace veldmoor
