// The constant tables of the RAR 2.0 method: the base values and extra-bit counts of
// lengths and distances, shared by the decoder and our encoder.
#pragma once

#include <cstdint>

namespace veldmoor::rar20 {

// Each base is the previous one plus 2 to the power of its extra bits, so the ranges meet without
// gaps. Symbol 282 gives index 12: 16 + 3, plus two extra bits, makes lengths 19 to 22.
constexpr std::uint8_t lengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,   10,  12,  14,  16,  20,
                                         24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
constexpr std::uint8_t lengthExtra[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                          2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
constexpr std::uint32_t distBase[48] = {
    0,      1,      2,      3,      4,      6,      8,      12,     16,     24,     32,     48,
    64,     96,     128,    192,    256,    384,    512,    768,    1024,   1536,   2048,   3072,
    4096,   6144,   8192,   12288,  16384,  24576,  32768,  49152,  65536,  98304,  131072, 196608,
    262144, 327680, 393216, 458752, 524288, 589824, 655360, 720896, 786432, 851968, 917504, 983040};
// Sixteen is the most the decoder's extra() can read at once. The last slot reaches 983040 + 1 +
// 65535 = 1048576, the whole window.
constexpr std::uint8_t distExtra[48] = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                        7,  7,  8,  8,  9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14,
                                        15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
// For two-byte matches, symbols 261 to 268, covering distances 1 to 256.
constexpr std::uint8_t shortDistBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr std::uint8_t shortDistExtra[8] = {2, 2, 3, 4, 5, 6, 6, 6};

}  // namespace veldmoor::rar20
