// Writing RAR 2.0 bitstreams by hand in tests: a most-significant-bit-first writer,
// canonical codes from code lengths, table headers and the distance slots of the format.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace veldmoor::rar_test {

using Bytes = std::vector<std::uint8_t>;

constexpr int kMain = 298, kDist = 48, kRepLen = 28, kTable = kMain + kDist + kRepLen;
constexpr std::uint32_t distBase[48] = {
    0,      1,      2,      3,      4,      6,      8,      12,     16,     24,     32,     48,
    64,     96,     128,    192,    256,    384,    512,    768,    1024,   1536,   2048,   3072,
    4096,   6144,   8192,   12288,  16384,  24576,  32768,  49152,  65536,  98304,  131072, 196608,
    262144, 327680, 393216, 458752, 524288, 589824, 655360, 720896, 786432, 851968, 917504, 983040};
constexpr int distExtra[48] = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                               7,  7,  8,  8,  9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14,
                               15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};

constexpr std::uint32_t lengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,   10,  12,  14,  16,  20,
                                          24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
constexpr int lengthExtra[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// Bits most significant first, as the decoder reads them.
struct BitWriter {
    Bytes bytes;
    std::size_t bitCount = 0;
    void put(std::uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            if (bitCount % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= std::uint8_t(0x80 >> (bitCount % 8));
            ++bitCount;
        }
    }
};

// A canonical code: shorter codes first, equal lengths in symbol order.
struct Code {
    std::vector<std::uint8_t> lengths;
    std::vector<std::uint32_t> codes;
    explicit Code(std::vector<std::uint8_t> l) : lengths(std::move(l)), codes(lengths.size()) {
        std::uint32_t count[16] = {}, next[16] = {};
        for (auto len : lengths) ++count[len];
        count[0] = 0;
        std::uint32_t code = 0;
        for (int len = 1; len < 16; ++len) next[len] = code = (code + count[len - 1]) << 1;
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s]) codes[s] = next[lengths[s]]++;
    }
    void put(BitWriter& w, int symbol) const {
        ASSERT_GT(lengths[symbol], 0) << "symbol " << symbol << " has no code";
        w.put(codes[symbol], lengths[symbol]);
    }
};

// The three LZ alphabets given as {symbol, length} lists.
struct LzTables {
    std::vector<std::uint8_t> all = std::vector<std::uint8_t>(kTable, 0);
    LzTables(std::initializer_list<std::pair<int, int>> main, std::initializer_list<std::pair<int, int>> dist = {},
             std::initializer_list<std::pair<int, int>> repLen = {}) {
        for (auto [s, l] : main) all[s] = std::uint8_t(l);
        for (auto [s, l] : dist) all[kMain + s] = std::uint8_t(l);
        for (auto [s, l] : repLen) all[kMain + kDist + s] = std::uint8_t(l);
    }
    Code main() const { return Code({all.begin(), all.begin() + kMain}); }
    Code dist() const { return Code({all.begin() + kMain, all.begin() + kMain + kDist}); }
    Code repLen() const { return Code({all.begin() + kMain + kDist, all.end()}); }
};

// A table header whose level code gives all 19 level symbols 5 bits (symbol s = code s),
// then one level symbol per length: (length - previous length) mod 16.
inline void writeTable(BitWriter& w, const std::vector<std::uint8_t>& lengths, const std::vector<std::uint8_t>& previous,
                bool keep, bool audio = false, int channels = 1) {
    w.put(audio, 1);
    w.put(keep, 1);
    if (audio) w.put(std::uint32_t(channels - 1), 2);
    for (int i = 0; i < 19; ++i) w.put(5, 4);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        int before = keep && i < previous.size() ? previous[i] : 0;
        w.put(std::uint32_t((lengths[i] - before) & 15), 5);
    }
}

// The distance slot for a distance, and its extra bits.
inline void putDistance(BitWriter& w, const Code& dist, std::uint32_t distance) {
    int j = 47;
    while (distBase[j] + 1 > distance) --j;
    dist.put(w, j);
    w.put(distance - 1 - distBase[j], distExtra[j]);
}

// A match of 3..258 bytes: main symbol 270 + slot with its extra bits (the distance,
// written by the caller, must stay below 0x2000 to add nothing to the length).
inline void putLength(BitWriter& w, const Code& main, std::uint32_t length) {
    int i = 27;
    while (lengthBase[i] + 3 > length) --i;
    main.put(w, 270 + i);
    w.put(length - 3 - lengthBase[i], lengthExtra[i]);
}

}  // namespace veldmoor::rar_test
