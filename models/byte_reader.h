// The bounded cursor with which the model, animation, scene and particle readers walk a
// file handed over as one block of little-endian, unaligned bytes; it never reads past
// the block. Also the convention by which those files name textures.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "models/maths.h"

namespace veldmoor {

class ByteReader {
public:
    // The longest string a file may store; a longer one marks the reader failed.
    static constexpr std::int32_t maxStringLength = 3000;

    // A reader over no file: every read does nothing.
    ByteReader() = default;
    // A reader over bytes (empty span with a null pointer: the file is missing). The
    // bytes must outlive the reader.
    // Files are addressed with a 32-bit offset: bytes past 2 GiB are out of reach.
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : data(bytes.data()), size_(std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), INT32_MAX)) {}

    // Each read advances offset by the bytes consumed. A read that would pass the end
    // of the file reads nothing, leaves its destination as it was and marks the reader
    // failed; once failed (or when data is null) every read does nothing.
    std::int32_t readInt32();
    std::uint8_t readByte();
    float readFloat();
    Vec3 readVec3();
    Quat readQuat();
    // n consecutive 12-byte vectors into out (nothing read when n <= 0).
    void readVec3Array(std::int32_t n, Vec3* out);
    // n consecutive 4-byte words copied bit for bit into out (floats or integers).
    void readWordArray(std::int32_t n, void* out);
    // An int32 byte count n and n bytes, cut at the first zero byte, then reduced to
    // what follows the last '\' or '/'. A count below 0 or above maxStringLength marks
    // the reader failed. Empty on a failed read.
    std::string readString();
    // Moves past n bytes without reading them (fails like a read when they are not there).
    void skip(std::int64_t n);

    // Whether count records of recordSize bytes still fit in the file (false once
    // failed); readers check stored counts with it before allocating.
    bool canRead(std::int64_t count, std::int64_t recordSize) const;
    // True once a read went past the end (or met a corrupt string length).
    bool failed() const { return failed_; }
    // True when the reader has a file and stands exactly at its end without failure.
    bool atEnd() const { return data != nullptr && !failed_ && offset == size_; }
    std::int64_t size() const { return size_; }

    const std::uint8_t* data = nullptr;
    std::int32_t offset = 0;

private:
    // Copies n bytes at offset into out and advances; false (nothing copied) if the
    // reader has no data, has failed, or the bytes are not all there.
    bool take(void* out, std::int64_t n);

    std::int64_t size_ = 0;
    bool failed_ = false;
};

// The part of path after its last '\' or '/' (the whole path when it has neither).
std::string_view stripPath(std::string_view path);
// The archive path of a texture named in a file: "Textures/" + the file-name part.
std::string texturePath(std::string_view storedName);

}  // namespace veldmoor
