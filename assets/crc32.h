// CRC-32 of the archive entries: the common reflected CRC-32 (polynomial 0xEDB88320,
// initial value 0xFFFFFFFF, final complement), table driven, eight bytes per step.
#pragma once

#include <cstdint>
#include <span>

namespace veldmoor {

// CRC-32 of bytes. Pass the result of an earlier call as crc to continue over a
// second piece; crc32(a + b) == crc32(b, crc32(a)).
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace veldmoor
