// RAR 2.0 decoding. The bit reader works on an 8 KB input buffer refilled from the
// packed bytes; symbols of up to 10 bits are decoded through a direct lookup table,
// longer ones through the limits of the canonical code. The window is a 1 MiB ring
// flushed to the sink shortly before unflushed bytes would be overwritten.
#include "assets/rar20_unpacker.h"

#include "assets/rar20_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <immintrin.h>

namespace veldmoor {
namespace {

constexpr std::uint32_t kWindowMask = RarUnpacker::kWindowSize - 1;
constexpr std::uint32_t kInBufSize = 8192;
constexpr std::uint32_t kKeepBytes = 32;  // bytes kept at the front of inBuf by a refill
constexpr std::uint32_t kMainSymbols = 298;
constexpr std::uint32_t kDistSymbols = 48;
constexpr std::uint32_t kRepLenSymbols = 28;
constexpr std::uint32_t kLevelSymbols = 19;
constexpr std::uint32_t kAudioSymbols = 257;
constexpr std::uint32_t kTableSize = kMainSymbols + kDistSymbols + kRepLenSymbols;  // 374
constexpr std::uint32_t kMaxLengths = 4 * kAudioSymbols;                         // 1028
// Each step of the main loop writes at most 260 bytes; flushing when fewer than this
// many free bytes remain keeps unflushed data from being overwritten.
constexpr std::uint32_t kFlushMargin = 270;

using rar20::distBase;
using rar20::distExtra;
using rar20::lengthBase;
using rar20::lengthExtra;
using rar20::shortDistBase;
using rar20::shortDistExtra;

// The predictor of one channel. The format's terms are differences of the channel's
// past deltas L1..L4 (L1 the delta of its last byte): d1 = L1, d2 = L1 - L2,
// d3 = L2 - L3, d4 = L3 - L4, so those four deltas are its whole history.
struct AudioChannel {
    std::int32_t w[5] = {};          // w1..w5, each in -17..16
    std::int16_t past[4] = {};       // L1..L4, signed bytes
    std::int32_t lastByte = 0;       // kept as 0..255: only its low byte reaches the output
    std::uint32_t byteCount = 0;
    // |e|, |e - d1|, |e + d1|, ... |e - d4|, |e + d4|, |e - cd|, |e + cd|; the twelfth stays 0
    // so that the sums can be added to four at a time.
    std::uint32_t errorSum[12] = {};
};

// Every 32 bytes of a channel: the weight whose term had the smallest error sum (the
// first one on ties) moves one step, and the sums start again.
[[gnu::noinline]] void adaptWeights(AudioChannel& v) {
    // Each sum is of at most 32 terms of at most 1279, so sum * 16 + k orders the terms
    // by sum and then by k, and the smallest key names the weight. Signed compares are
    // enough for keys below 2^31; the unused lane holds the largest key.
    std::uint32_t sums[12];
    std::memcpy(sums, v.errorSum, sizeof sums);
    sums[11] = 0x07FFFFFF;
    const __m128i ramp = _mm_setr_epi32(0, 1, 2, 3);
    auto keys = [&](int k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + k));
        return _mm_or_si128(_mm_slli_epi32(x, 4), _mm_add_epi32(ramp, _mm_set1_epi32(k)));
    };
    auto lower = [](__m128i x, __m128i y) {
        const __m128i greater = _mm_cmpgt_epi32(x, y);
        return _mm_or_si128(_mm_and_si128(greater, y), _mm_andnot_si128(greater, x));
    };
    __m128i m = lower(lower(keys(0), keys(4)), keys(8));
    m = lower(m, _mm_shuffle_epi32(m, 0x4E));
    m = lower(m, _mm_shuffle_epi32(m, 0xB1));
    const std::uint32_t index = std::uint32_t(_mm_cvtsi128_si32(m)) & 15;
    std::memset(v.errorSum, 0, sizeof v.errorSum);
    if (index == 0) return;
    std::int32_t& w = v.w[(index - 1) / 2];
    if (index & 1) {
        if (w >= -16) --w;
    } else {
        if (w < 16) ++w;
    }
}

// One byte from the decoded symbol delta (0..255), the format's steps as written, for
// the bytes the batched rounds below do not take. channelDelta is the delta of the
// previous byte of any channel and becomes this byte's.
std::uint8_t predictOne(AudioChannel& v, std::int32_t& channelDelta, std::uint32_t delta) {
    const std::int32_t L1 = v.past[0], L2 = v.past[1], L3 = v.past[2], L4 = v.past[3];
    const std::int32_t d[4] = {L1, L1 - L2, L2 - L3, L3 - L4};
    const std::int32_t cd = channelDelta;
    const std::int32_t p = ((8 * v.lastByte + v.w[0] * d[0] + v.w[1] * d[1] + v.w[2] * d[2] + v.w[3] * d[3] +
                             v.w[4] * cd) >> 3) & 0xFF;
    const std::int32_t ch = p - std::int32_t(delta);
    const std::int32_t e = std::int8_t(std::uint8_t(delta)) * 8;
    v.errorSum[0] += std::uint32_t(std::abs(e));
    for (int k = 0; k < 4; ++k) {
        v.errorSum[1 + 2 * k] += std::uint32_t(std::abs(e - d[k]));
        v.errorSum[2 + 2 * k] += std::uint32_t(std::abs(e + d[k]));
    }
    v.errorSum[9] += std::uint32_t(std::abs(e - cd));
    v.errorSum[10] += std::uint32_t(std::abs(e + cd));
    const std::int32_t newDelta = std::int8_t(std::uint8_t(ch - v.lastByte));
    channelDelta = newDelta;
    v.past[3] = std::int16_t(L3);
    v.past[2] = std::int16_t(L2);
    v.past[1] = std::int16_t(L1);
    v.past[0] = std::int16_t(newDelta);
    v.lastByte = ch & 0xFF;
    if ((++v.byteCount & 31) == 0) adaptWeights(v);
    return std::uint8_t(ch);
}

// The filter sum w1 d1 + ... + w4 d4 as one multiplication. In the deltas it reads
// a1 L1 + a2 L2 + a3 L3 + a4 L4 with a1 = w1 + w2, a2 = w3 - w2, a3 = w4 - w3, a4 = -w4.
// packDeltas puts L_k at bit 16 (k - 1) and packWeights a_k at bit 16 (4 - k), so the
// product (modulo 2^64) carries the sum at bit 48. The terms below bit 48 add up to
// less than 2^46 in magnitude (|L| <= 128, |a| <= 34), so adding 2^47 keeps them from
// borrowing from or carrying into the sum: bits 48..63 are the sum modulo 2^16, of
// which the prediction needs the low 11.
constexpr std::uint64_t kFilterBias = std::uint64_t(1) << 47;

std::uint64_t packDeltas(const std::int16_t* past) {
    std::uint64_t packed = 0;
    for (int k = 3; k >= 0; --k) packed = (packed << 16) + std::uint64_t(std::int64_t(past[k]));
    return packed;
}

std::uint64_t packWeights(const std::int32_t* w) {
    const std::int64_t a[4] = {w[0] + w[1], w[2] - w[1], w[3] - w[2], -w[3]};
    return std::uint64_t(a[3]) + (std::uint64_t(a[2]) << 16) + (std::uint64_t(a[1]) << 32) +
           (std::uint64_t(a[0]) << 48);
}

// What the batched rounds keep of each byte, per channel slot (slot j: the j-th channel
// of a round): its symbol and its new delta as the low and high byte of one 16-bit
// record, stored by two byte stores. pair[j][r + 4] is that of round r, pair[j][0..3]
// hold the slot channel's L4..L1 before the run in their high bytes, so round r's L_k
// is the high byte of pair[j][r + 4 - k]. The padding lets the error sums read whole
// vectors.
struct AudioRecords {
    static constexpr std::uint32_t kRounds = 1024;
    alignas(32) std::uint8_t pair[4][kRounds + 32][2] = {};
};

// 16-bit lanes in the compiler's vector types rather than intrinsics, so that one body
// compiles for the baseline instruction set and for AVX (three-operand forms and a
// one-instruction absolute value) in eight lanes, and for AVX2 in sixteen.
using Lanes = std::int16_t __attribute__((vector_size(16)));
using WideLanes = std::int16_t __attribute__((vector_size(32)));

// Vectors go by reference: 32-byte ones by value would change the calling convention
// between functions built with and without AVX.
template <class V, class T>
[[gnu::always_inline]] inline void loadLanes(V& v, const T* p) {
    std::memcpy(&v, p, sizeof v);
}

// Sum of the lanes (each below 2^14).
template <class V>
[[gnu::always_inline]] inline std::uint32_t laneSum(const V& lanes) {
    if constexpr (sizeof(V) == 32) {
        Lanes low, high;
        std::memcpy(&low, &lanes, 16);
        std::memcpy(&high, reinterpret_cast<const char*>(&lanes) + 16, 16);
        return laneSum(low + high);
    } else {
        __m128i x = _mm_madd_epi16(__m128i(lanes), _mm_set1_epi16(1));
        x = _mm_add_epi32(x, _mm_shuffle_epi32(x, 0x4E));
        x = _mm_add_epi32(x, _mm_shuffle_epi32(x, 0xB1));
        return std::uint32_t(_mm_cvtsi128_si32(x));
    }
}

// Sums in acc the error terms of slot j's bytes of rounds from..to-1 (at most 32), one
// round to a lane. Each lane gathers at most four terms of at most 1024 + 255, so the
// 16-bit lanes do not overflow; nor does the total of a lane set, below 32 * 1279 <
// 2^16 when taken as unsigned.
template <std::uint32_t N, class V>
[[gnu::always_inline]] inline void addErrorSumsOf(const AudioRecords& rec, std::uint32_t j, std::uint32_t from,
                                                  std::uint32_t to, V (&acc)[11]) {
    constexpr std::uint32_t kLanes = sizeof(V) / 2;
    const std::uint8_t(*past)[2] = rec.pair[j];
    // The delta before each byte of slot j: that of slot j - 1 in the same round, or for
    // slot 0 that of the last slot in the round before.
    const std::uint8_t(*before)[2] = j ? rec.pair[j - 1] + 4 : rec.pair[N - 1] + 3;
    V a0 = {}, a1 = {}, a2 = {}, a3 = {}, a4 = {}, a5 = {}, a6 = {}, a7 = {}, a8 = {}, a9 = {}, a10 = {};
    auto vectorOf = [&]<bool kMasked>(std::uint32_t r, std::uint32_t lanes) __attribute__((always_inline)) {
        // Lanes past the end are cleared through the mask.
        V index;
        for (std::uint32_t i = 0; i < kLanes; ++i) index[i] = std::int16_t(i);
        const V mask = index < std::int16_t(lanes);
        auto add = [&](V& acc, const V& term) __attribute__((always_inline)) {
            V x = term < 0 ? -term : term;
            if constexpr (kMasked) x &= mask;
            acc += x;
        };
        // The high byte of a record is a delta; the low byte a symbol, whose signed value
        // times 8 is the error: shifted up to the top and back by 5.
        V x, l1, l2, l3, l4, cd;
        loadLanes(x, past + r + 4);
        loadLanes(l1, past + r + 3);
        loadLanes(l2, past + r + 2);
        loadLanes(l3, past + r + 1);
        loadLanes(l4, past + r);
        loadLanes(cd, before + r);
        l1 >>= 8;
        l2 >>= 8;
        l3 >>= 8;
        l4 >>= 8;
        cd >>= 8;
        const V e = (x << 8) >> 5;
        add(a0, e);
        add(a1, e - l1);
        add(a2, e + l1);
        const V d2 = l1 - l2;
        add(a3, e - d2);
        add(a4, e + d2);
        const V d3 = l2 - l3;
        add(a5, e - d3);
        add(a6, e + d3);
        const V d4 = l3 - l4;
        add(a7, e - d4);
        add(a8, e + d4);
        add(a9, e - cd);
        add(a10, e + cd);
    };
    std::uint32_t r = from;
    for (; r + kLanes <= to; r += kLanes) vectorOf.template operator()<false>(r, kLanes);
    if (r < to) vectorOf.template operator()<true>(r, to - r);
    acc[0] = a0, acc[1] = a1, acc[2] = a2, acc[3] = a3, acc[4] = a4, acc[5] = a5;
    acc[6] = a6, acc[7] = a7, acc[8] = a8, acc[9] = a9, acc[10] = a10;
}

// Adds the 16-bit totals of sums 0..7 (low) and 8..10 (high, lanes 0..2, the rest 0)
// to errorSum, widened to 32 bits.
[[gnu::always_inline]] inline void addTotals(std::uint32_t* errorSum, __m128i low, __m128i high) {
    const __m128i zero = _mm_setzero_si128();
    __m128i* const at = reinterpret_cast<__m128i*>(errorSum);
    _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), _mm_unpacklo_epi16(low, zero)));
    _mm_storeu_si128(at + 1, _mm_add_epi32(_mm_loadu_si128(at + 1), _mm_unpackhi_epi16(low, zero)));
    _mm_storeu_si128(at + 2, _mm_add_epi32(_mm_loadu_si128(at + 2), _mm_unpacklo_epi16(high, zero)));
}

template <std::uint32_t N>
[[gnu::noinline]] void addErrorSumsBaseline(const AudioRecords& rec, std::uint32_t j, std::uint32_t from,
                                            std::uint32_t to, std::uint32_t* errorSum) {
    Lanes acc[11];
    addErrorSumsOf<N, Lanes>(rec, j, from, to, acc);
    for (int k = 0; k < 11; ++k) errorSum[k] += laneSum(acc[k]);
}

// The eleven lane sets added up together by horizontal additions of pairs: three rounds
// take the eight lanes of each set down to one total.
template <std::uint32_t N>
[[gnu::noinline, gnu::target("avx")]] void addErrorSumsAvx(const AudioRecords& rec, std::uint32_t j,
                                                           std::uint32_t from, std::uint32_t to,
                                                           std::uint32_t* errorSum) {
    Lanes a[11];
    addErrorSumsOf<N, Lanes>(rec, j, from, to, a);
    const __m128i zero = _mm_setzero_si128();
    const __m128i b0 = _mm_hadd_epi16(__m128i(a[0]), __m128i(a[1])), b1 = _mm_hadd_epi16(__m128i(a[2]), __m128i(a[3])),
                  b2 = _mm_hadd_epi16(__m128i(a[4]), __m128i(a[5])), b3 = _mm_hadd_epi16(__m128i(a[6]), __m128i(a[7])),
                  b4 = _mm_hadd_epi16(__m128i(a[8]), __m128i(a[9])), b5 = _mm_hadd_epi16(__m128i(a[10]), zero);
    const __m128i c0 = _mm_hadd_epi16(b0, b1), c1 = _mm_hadd_epi16(b2, b3), c2 = _mm_hadd_epi16(b4, b5);
    addTotals(errorSum, _mm_hadd_epi16(c0, c1), _mm_hadd_epi16(c2, zero));
}

// As above in 32-byte vectors, whose halves are added at the end.
template <std::uint32_t N>
[[gnu::noinline, gnu::target("avx2")]] void addErrorSumsAvx2(const AudioRecords& rec, std::uint32_t j,
                                                            std::uint32_t from, std::uint32_t to,
                                                            std::uint32_t* errorSum) {
    WideLanes a[11];
    addErrorSumsOf<N, WideLanes>(rec, j, from, to, a);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i b0 = _mm256_hadd_epi16(__m256i(a[0]), __m256i(a[1])),
                  b1 = _mm256_hadd_epi16(__m256i(a[2]), __m256i(a[3])),
                  b2 = _mm256_hadd_epi16(__m256i(a[4]), __m256i(a[5])),
                  b3 = _mm256_hadd_epi16(__m256i(a[6]), __m256i(a[7])),
                  b4 = _mm256_hadd_epi16(__m256i(a[8]), __m256i(a[9])), b5 = _mm256_hadd_epi16(__m256i(a[10]), zero);
    const __m256i c0 = _mm256_hadd_epi16(b0, b1), c1 = _mm256_hadd_epi16(b2, b3), c2 = _mm256_hadd_epi16(b4, b5);
    const __m256i low = _mm256_hadd_epi16(c0, c1), high = _mm256_hadd_epi16(c2, zero);
    addTotals(errorSum,
              _mm_add_epi16(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1)),
              _mm_add_epi16(_mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1)));
}

// GCC does not align the stack for spilled 32-byte vectors on Windows, so the wide lanes
// are left out there.
#if defined(_WIN32)
constexpr bool kWideLanesAllowed = false;
#else
constexpr bool kWideLanesAllowed = true;
#endif

// 2: AVX2, 1: AVX, 0: neither.
const int kVectorLevel = [] {
    __builtin_cpu_init();
    if (kWideLanesAllowed && __builtin_cpu_supports("avx2")) return 2;
    return __builtin_cpu_supports("avx") ? 1 : 0;
}();

template <std::uint32_t N>
void addErrorSums(const AudioRecords& rec, std::uint32_t j, std::uint32_t from, std::uint32_t to,
                  std::uint32_t* errorSum) {
    if constexpr (kWideLanesAllowed) {
        if (kVectorLevel == 2) return addErrorSumsAvx2<N>(rec, j, from, to, errorSum);
    }
    if (kVectorLevel == 1)
        addErrorSumsAvx<N>(rec, j, from, to, errorSum);
    else
        addErrorSumsBaseline<N>(rec, j, from, to, errorSum);
}

// A code longer than DecodeTable::kFastBits, from the next 16 bits: symbol << 4 | length.
[[gnu::noinline]] std::uint32_t longCode(const DecodeTable& t, std::uint32_t bits) {
    const std::uint32_t v = bits & 0xFFFE;
    std::uint32_t len = DecodeTable::kFastBits + 1;
    while (len < 15 && v >= t.limit[len]) ++len;
    std::uint32_t k = t.firstIndex[len] + ((v - t.limit[len - 1]) >> (16 - len));
    if (k >= t.symbolCount) k = 0;
    return std::uint32_t(t.symbols[k]) << 4 | len;
}

// The code of one audio channel: its table and a lookup of the next kFastBits bits
// giving symbol << 8 | length for the bytes' codes of up to kFastBits bits, so that the
// length is the entry's low byte, whole as a shift count. Symbol 256 and the long
// codes have entries above kLastByteEntry, sending the decoder to the table.
struct AudioCode {
    static constexpr std::uint16_t kLastByteEntry = 255 << 8 | 15;
    DecodeTable table;
    std::uint16_t fast[1 << DecodeTable::kFastBits] = {};

    void build(const std::uint8_t* lengths) {
        buildDecodeTable(table, lengths, kAudioSymbols);
        // Eight entries at a time; those of symbol 256 and up (kLongCode among them)
        // become 0xFFFF. Entries are below 2^15 except kLongCode, so signed compares do.
        const __m128i rare = _mm_set1_epi16(256 << 4), low = _mm_set1_epi16(15);
        for (std::uint32_t x = 0; x < (1u << DecodeTable::kFastBits); x += 8) {
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.fast + x));
            const __m128i entry = _mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(e, 4), 8), _mm_and_si128(e, low));
            const __m128i isRare = _mm_or_si128(_mm_cmpgt_epi16(e, _mm_sub_epi16(rare, _mm_set1_epi16(1))),
                                                _mm_cmplt_epi16(e, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(fast + x), _mm_or_si128(entry, isRare));
        }
    }
};

// The bit reader over inBuf: the next 16 bits at (pos, bit), most significant first.
// Reads four bytes where three hold the bits; inBuf has spare bytes for it.
struct Cursor {
    const std::uint8_t* buf;
    std::uint32_t pos;
    std::uint32_t bit;

    std::uint32_t peek() const {
        std::uint32_t v;
        std::memcpy(&v, buf + pos, 4);
        v = __builtin_bswap32(v);
        return (v << bit) >> 16;
    }
    void skip(std::uint32_t n) {
        bit += n;
        pos += bit >> 3;
        bit &= 7;
    }
    std::uint32_t extra(std::uint32_t k) {
        if (k == 0) return 0;
        std::uint32_t v = peek() >> (16 - k);
        skip(k);
        return v;
    }
    std::uint32_t decode(const DecodeTable& t) {
        std::uint32_t f = t.fast[peek() >> (16 - DecodeTable::kFastBits)];
        if (__builtin_expect(f == DecodeTable::kLongCode, 0)) f = longCode(t, peek());
        skip(f & 15);
        return f >> 4;
    }
};

// The same bit stream held in a 64-bit register for the main loop: a lookup then costs
// a shift instead of a load. Its position is always that of a Cursor over the same
// bytes; it reads up to 8 bytes ahead, which inBuf's spare bytes cover.
struct BitBuffer {
    const std::uint8_t* buf = nullptr;
    std::uint32_t next = 0;   // the next byte to load
    std::uint64_t bits = 0;   // unread bits, most significant first
    std::uint32_t count = 0;  // how many of them are valid

    void load(const std::uint8_t* in, std::uint32_t pos, std::uint32_t bit) {
        buf = in;
        next = pos;
        bits = 0;
        count = 0;
        fill();
        skip(bit);
    }
    // At least 56 valid bits afterwards.
    void fill() {
        std::uint64_t v;
        std::memcpy(&v, buf + next, 8);
        bits |= __builtin_bswap64(v) >> count;
        next += (63 - count) >> 3;
        count |= 56;
    }
    std::uint32_t bytePos() const { return (next * 8 - count) >> 3; }
    std::uint32_t bitPos() const { return (next * 8 - count) & 7; }
    std::uint32_t peek() const { return std::uint32_t(bits >> 48); }
    void skip(std::uint32_t n) {
        bits <<= n;
        count -= n;
    }
    std::uint32_t extra(std::uint32_t k) {
        if (k == 0) return 0;
        std::uint32_t v = peek() >> (16 - k);
        skip(k);
        return v;
    }
    std::uint32_t decode(const DecodeTable& t) {
        std::uint32_t f = t.fast[peek() >> (16 - DecodeTable::kFastBits)];
        if (__builtin_expect(f == DecodeTable::kLongCode, 0)) f = longCode(t, peek());
        skip(f & 15);
        return f >> 4;
    }
};

// Turns the n deltas at out, written by rounds of N channels from channel 0 on, into
// bytes: each byte is the one N before it (for the first N, the channel's last byte)
// plus its delta, modulo 256. Sixteen bytes at a time: sums over the block in steps of
// N, 2N, 4N and 8N bytes (those under 16), then the block before's last byte of each
// channel added.
template <std::uint32_t N>
void addUpDeltas(std::uint8_t* out, std::uint32_t n, const AudioChannel* channels) {
    alignas(16) std::uint8_t lastBytes[16] = {};
    for (std::uint32_t k = 0; k < 16; ++k) lastBytes[k] = std::uint8_t(channels[(k + 16 * N - 16) % N].lastByte);
    __m128i before = _mm_load_si128(reinterpret_cast<const __m128i*>(lastBytes));
    std::uint32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        x = _mm_add_epi8(x, _mm_slli_si128(x, N));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 2 * N));
        if constexpr (N < 4) x = _mm_add_epi8(x, _mm_slli_si128(x, 4 * N));
        if constexpr (N < 2) x = _mm_add_epi8(x, _mm_slli_si128(x, 8 * N));
        // Byte k of the block follows byte 16 - N + k % N of the block before.
        __m128i carry;
        if constexpr (N == 4) {
            carry = _mm_shuffle_epi32(before, 0xFF);
        } else if constexpr (N == 2) {
            carry = _mm_shuffle_epi32(_mm_shufflehi_epi16(before, 0xFF), 0xFF);
        } else if constexpr (N == 1) {
            carry = _mm_shuffle_epi32(_mm_shufflehi_epi16(_mm_unpackhi_epi8(before, before), 0xFF), 0xFF);
        } else {
            carry = _mm_srli_si128(before, 16 - N);
            carry = _mm_or_si128(carry, _mm_slli_si128(carry, N));
            carry = _mm_or_si128(carry, _mm_slli_si128(carry, 2 * N));
            carry = _mm_or_si128(carry, _mm_slli_si128(carry, 4 * N));
        }
        before = _mm_add_epi8(x, carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), before);
    }
    for (; i < n; ++i) out[i] = std::uint8_t(out[i] + (i >= N ? out[i - N] : lastBytes[16 - N + i]));
}

// Decodes up to n audio bytes into out, the N channels taking turns from channel on.
// Stops early at symbol 256 (new tables follow, tableChange is set) and after the pass
// of rounds that takes the bit position past byte inLimit. Returns the number of bytes
// written and advances channel.
//
// The bytes go in rounds of N, one per channel, with each channel's deltas packed for
// one multiplication (packDeltas) and its other state in locals. The error sums do not
// take part in the prediction until a channel's 32nd byte, so the rounds only record
// each byte's symbol and delta, and the sums of a channel's stretch of rounds are added
// up in vectors when its weights adapt or the run ends. A channel's weights adapt after
// its byte of the round, before its next one, so the test for it comes once per round.
template <std::uint32_t N>
std::uint32_t decodeAudioRunOf(BitBuffer& c, const AudioCode* codes, AudioChannel* channels,
                               std::uint32_t& channel, std::int32_t& channelDelta, std::uint8_t* out,
                               std::uint32_t n, std::uint32_t inLimit, bool& tableChange, AudioRecords& rec) {
    std::uint32_t done = 0;
    tableChange = false;
    while (done < n) {
        // Rounds go in passes of three unless there are three channels, so that a pass
        // holds a whole number of register loads (one per three symbols).
        constexpr std::uint32_t kGroup = N == 3 ? 1 : 3;
        const std::uint32_t rounds = std::min((n - done) / N, AudioRecords::kRounds) / kGroup * kGroup;
        // Rounds start at channel 0 and take the delta before the run from the last
        // channel's history; after a change of the channel count the two may differ.
        // Bytes up to the next round, and the last bytes short of one, go one at a time.
        if (rounds == 0 || channel != 0 || channels[N - 1].past[0] != channelDelta) {
            c.fill();
            const std::uint32_t s = c.decode(codes[channel].table);
            if (s == 256) {
                tableChange = true;
                break;
            }
            out[done++] = predictOne(channels[channel], channelDelta, s);
            channel = channel + 1 == N ? 0 : channel + 1;
            continue;
        }

        AudioChannel* v[N];
        std::uint64_t packed[N], weights[N];
        std::uint64_t w5High[N];
        std::uint32_t sumsFrom[N], adaptRound[N];
        for (std::uint32_t j = 0; j < N; ++j) {
            v[j] = channels + j;
            for (int k = 0; k < 4; ++k) rec.pair[j][3 - k][1] = std::uint8_t(v[j]->past[k]);
            packed[j] = packDeltas(v[j]->past);
            weights[j] = packWeights(v[j]->w);
            w5High[j] = std::uint64_t(std::int64_t(v[j]->w[4])) << 48;
            sumsFrom[j] = 0;
            adaptRound[j] = 31 - (v[j]->byteCount & 31);  // the round of its next 32nd byte
        }
        std::uint32_t nextAdapt = *std::min_element(adaptRound, adaptRound + N);
        auto adapt = [&](std::uint32_t j, std::uint32_t round) {
            addErrorSums<N>(rec, j, sumsFrom[j], round + 1, v[j]->errorSum);
            adaptWeights(*v[j]);
            weights[j] = packWeights(v[j]->w);
            w5High[j] = std::uint64_t(std::int64_t(v[j]->w[4])) << 48;
            sumsFrom[j] = round + 1;
            adaptRound[j] += 32;
        };

        // The bit register's fields as locals, so that they stay in registers. A fill
        // leaves at least 56 bits and an audio symbol takes at most 15, so a fill before
        // every third symbol is enough. The fill's load does not wait for the last
        // symbol's length; only the shift that merges it does.
        const std::uint8_t* in = c.buf + c.next;
        std::uint64_t bits = c.bits;
        std::uint32_t count = c.count;
        std::int64_t delta = channelDelta;
        std::uint8_t* to = out + done;
        std::uint32_t r = 0;         // the first round of the pass
        std::uint32_t stopSlot = N;  // the slot and round whose symbol was 256
        std::uint32_t stopRound = 0;
        // Step K of a pass: slot J of its round g.
        auto step = [&]<std::uint32_t K>(std::integral_constant<std::uint32_t, K>) __attribute__((always_inline)) {
            constexpr std::uint32_t J = K % N, g = K / N;
            if constexpr (K % 3 == 0) {
                std::uint64_t ahead;
                std::memcpy(&ahead, in, 8);
                bits |= __builtin_bswap64(ahead) >> count;
                in += (63 - count) >> 3;
                count |= 56;
            }
            const AudioCode& code = codes[J];
            std::uint32_t f = code.fast[bits >> (64 - DecodeTable::kFastBits)];
            // One test for both rare entries: symbol 256 and a long code.
            if (__builtin_expect(f > AudioCode::kLastByteEntry, 0)) {
                std::uint32_t e = code.table.fast[bits >> (64 - DecodeTable::kFastBits)];
                if (e == DecodeTable::kLongCode) e = longCode(code.table, std::uint32_t(bits >> 48));
                if (e >= 256 << 4) {
                    bits <<= e & 15;
                    count -= e & 15;
                    stopSlot = J;
                    stopRound = r + g;
                    return false;
                }
                f = (e >> 4) << 8 | (e & 15);
            }
            const std::uint32_t length = f & 0xFF;
            bits <<= length;
            count -= length;
            const std::uint32_t s = f >> 8;
            // The prediction is lastByte + (filter sum >> 3) (8 lastByte divides by 8), so
            // the new delta, byte minus lastByte, is (filter sum >> 3) - s. w5High holds w5
            // at bit 48, which puts w5 cd into the filter sum at bit 48 too: bits 51..58
            // of the whole are (filter sum >> 3) modulo 256.
            const std::uint64_t sum = packed[J] * weights[J] + w5High[J] * std::uint64_t(delta) + kFilterBias;
            const std::int64_t newDelta = std::int8_t(std::uint8_t(std::uint32_t(sum >> 51) - s));
            packed[J] = (packed[J] << 16) + std::uint64_t(newDelta);
            // The byte is its channel's last plus the delta: the pass below adds those up.
            to[K] = std::uint8_t(newDelta);
            rec.pair[J][r + g + 4][0] = std::uint8_t(s);
            rec.pair[J][r + g + 4][1] = std::uint8_t(newDelta);
            delta = newDelta;
            if constexpr (J == N - 1) {
                if (__builtin_expect(r + g == nextAdapt, 0)) {
                    for (std::uint32_t j = 0; j < N; ++j)
                        if (adaptRound[j] == r + g) adapt(j, r + g);
                    nextAdapt = *std::min_element(adaptRound, adaptRound + N);
                }
            }
            return true;
        };
        for (; r < rounds; r += kGroup) {
            const bool whole = [&]<std::uint32_t... K>(std::integer_sequence<std::uint32_t, K...>) {
                return (step(std::integral_constant<std::uint32_t, K>{}) && ...);
            }(std::make_integer_sequence<std::uint32_t, N * kGroup>{});
            if (!whole) break;
            to += N * kGroup;
            if (std::uint32_t(in - c.buf) > inLimit) {  // in runs at most 8 bytes ahead of the bits
                r += kGroup;
                break;
            }
        }
        c.next = std::uint32_t(in - c.buf);
        c.bits = bits;
        c.count = count;
        channelDelta = std::int32_t(delta);

        // The whole rounds made, and the slots before stopSlot have a byte in the next.
        const bool stopped = stopSlot < N;
        const std::uint32_t whole = stopped ? stopRound : r;
        for (std::uint32_t j = 0; j < N; ++j) {
            const std::uint32_t made = whole + (stopped && j < stopSlot ? 1 : 0);
            if (adaptRound[j] < made) adapt(j, adaptRound[j]);
            addErrorSums<N>(rec, j, sumsFrom[j], made, v[j]->errorSum);
            for (int k = 0; k < 4; ++k) v[j]->past[k] = std::int8_t(rec.pair[j][made + 3 - k][1]);
            v[j]->byteCount += made;
        }
        const std::uint32_t made = whole * N + (stopped ? stopSlot : 0);
        std::uint8_t* const first = out + done;
        addUpDeltas<N>(first, made, channels);
        for (std::uint32_t j = 0; j < N && j < made; ++j) v[j]->lastByte = first[(made - 1 - j) / N * N + j];
        done += made;
        channel = made % N;
        if (stopped) {
            tableChange = true;
            break;
        }
        if (r < rounds) break;  // at inLimit
    }
    return done;
}

std::uint32_t decodeAudioRun(BitBuffer& c, const AudioCode* codes, AudioChannel* channels, std::uint32_t count,
                             std::uint32_t& channel, std::int32_t& channelDelta, std::uint8_t* out,
                             std::uint32_t n, std::uint32_t inLimit, bool& tableChange, AudioRecords& rec) {
    switch (count) {
    case 1: return decodeAudioRunOf<1>(c, codes, channels, channel, channelDelta, out, n, inLimit, tableChange, rec);
    case 2: return decodeAudioRunOf<2>(c, codes, channels, channel, channelDelta, out, n, inLimit, tableChange, rec);
    case 3: return decodeAudioRunOf<3>(c, codes, channels, channel, channelDelta, out, n, inLimit, tableChange, rec);
    default: return decodeAudioRunOf<4>(c, codes, channels, channel, channelDelta, out, n, inLimit, tableChange, rec);
    }
}

template <std::size_t N>
inline void copyBlock(std::uint8_t* to, const std::uint8_t* from) {
    std::uint8_t block[N];
    std::memcpy(block, from, N);
    std::memcpy(to, block, N);
}

struct FreeWindow {
    void operator()(std::uint8_t* p) const { std::free(p); }
};

}  // namespace

bool RarSink::accept(const std::uint8_t* bytes, std::uint32_t n) {
    std::uint32_t room = capacity - written;
    std::uint32_t take = std::min(n, room);
    if (out && take) std::memcpy(out + written, bytes, take);
    written += take;
    return take == n;
}

void buildDecodeTable(DecodeTable& table, const std::uint8_t* lengths, std::uint32_t n) {
    std::uint32_t count[16] = {};
    for (std::uint32_t i = 0; i < n; ++i) ++count[lengths[i] & 15];
    count[0] = 0;
    table.limit[0] = 0;
    table.firstIndex[0] = 0;
    std::uint32_t c = 0;
    for (int len = 1; len < 16; ++len) {
        c = 2 * (c + count[len]);
        table.limit[len] = std::min<std::uint32_t>(c << (15 - len), 0xFFFF);
        table.firstIndex[len] = table.firstIndex[len - 1] + count[len - 1];
    }
    std::uint32_t next[16];
    std::memcpy(next, table.firstIndex, sizeof next);
    std::fill(table.symbols, table.symbols + n, 0);
    for (std::uint32_t s = 0; s < n; ++s)
        if (lengths[s] & 15) table.symbols[next[lengths[s] & 15]++] = std::uint16_t(s);
    table.symbolCount = n;

    // Lookup of the codes of up to kFastBits bits. The limits of those lengths are
    // multiples of 2^(16 - length), so the first kFastBits bits decide them.
    constexpr int shift = 16 - DecodeTable::kFastBits;
    constexpr std::uint32_t entries = 1u << DecodeTable::kFastBits;
    // Within one length, consecutive codes cover aligned runs of 2^(kFastBits - length)
    // entries (the limits of these lengths are multiples of that run), one symbol each.
    std::uint32_t x = 0;
    for (int len = 1; len <= DecodeTable::kFastBits && x < entries; ++len) {
        std::uint32_t end = table.limit[len] >= 0xFFFF ? entries : table.limit[len] >> shift;
        const std::uint32_t run = 1u << (DecodeTable::kFastBits - len);
        for (; x < end; x += run) {
            std::uint32_t k = table.firstIndex[len] + (((x << shift) - table.limit[len - 1]) >> (16 - len));
            if (k >= n) k = 0;
            const std::uint16_t entry = std::uint16_t(table.symbols[k] << 4 | len);
            if (run >= 8) {
                const __m128i entries8 = _mm_set1_epi16(std::int16_t(entry));
                for (std::uint32_t j = 0; j < run; j += 8)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(table.fast + x + j), entries8);
            } else {
                std::fill_n(table.fast + x, run, entry);
            }
        }
    }
    for (; x < entries; ++x) table.fast[x] = DecodeTable::kLongCode;
}

struct RarUnpacker::State {
    std::unique_ptr<std::uint8_t, FreeWindow> window;
    std::uint32_t writePos = 0;
    std::uint32_t flushPos = 0;

    std::uint8_t inBuf[kInBufSize + 16] = {};  // spare bytes for reading ahead
    std::uint32_t bytePos = 0;
    std::uint32_t bitPos = 0;
    std::uint32_t validBytes = 0;
    const std::uint8_t* packed = nullptr;
    std::uint32_t packedLeft = 0;
    // Packed offset of inBuf[0] and the end of the packed bytes: a corrupt stream that
    // keeps decoding stale buffer bytes past the end is stopped there.
    std::uint64_t bufBase = 0;
    std::uint64_t packedEnd = 0;
    std::int32_t toProduce = 0;

    DecodeTable mainCode, distCode, repLenCode, levelCode;
    AudioCode audioCode[4];
    std::uint8_t prevLengths[kMaxLengths] = {};

    std::uint32_t recentDist[4] = {};
    std::uint32_t recentIndex = 0;
    std::uint32_t lastDist = 0;
    std::uint32_t lastLen = 0;

    bool audioBlock = false;
    std::uint32_t channelCount = 1;
    std::uint32_t currentChannel = 0;
    std::int32_t channelDelta = 0;
    AudioChannel channels[4];
    AudioRecords audioRecords;

    RarSink* sink = nullptr;
    std::uint64_t windowFill = 0;  // bytes written to the window since it was last cleared

    std::uint32_t peekBits() const { return Cursor{inBuf, bytePos, bitPos}.peek(); }
    void skipBits(std::uint32_t n) {
        bitPos += n;
        bytePos += bitPos >> 3;
        bitPos &= 7;
    }
    std::uint32_t decode(const DecodeTable& t) {
        Cursor c{inBuf, bytePos, bitPos};
        std::uint32_t s = c.decode(t);
        bytePos = c.pos;
        bitPos = c.bit;
        return s;
    }

    std::uint32_t readPacked(std::uint8_t* to, std::uint32_t n) {
        n = std::min(n, packedLeft);
        if (n == 0) return 0;
        std::memcpy(to, packed, n);
        packed += n;
        packedLeft -= n;
        return n;
    }
    void firstFill() {
        std::uint32_t n = readPacked(inBuf, kInBufSize);
        bytePos = 0;
        bufBase = 0;
        validBytes = n;
    }
    void refill() {
        std::memmove(inBuf, inBuf + kInBufSize - kKeepBytes, kKeepBytes);
        bytePos &= kKeepBytes - 1;
        bufBase += kInBufSize - kKeepBytes;
        std::uint32_t n = readPacked(inBuf + kKeepBytes, kInBufSize - kKeepBytes);
        validBytes = n ? n + kKeepBytes : bytePos;
    }
    void clear() {
        // Only the bytes written since the last clear can be non-zero: writing starts at
        // 0 and runs on in order, so that is the first windowFill bytes (all once wrapped).
        std::memset(window.get(), 0, std::min<std::uint64_t>(windowFill, kWindowSize));
        windowFill = 0;
        std::memset(prevLengths, 0, sizeof prevLengths);
        std::memset(recentDist, 0, sizeof recentDist);
        recentIndex = lastDist = lastLen = 0;
        writePos = flushPos = 0;
        currentChannel = 0;
        channelDelta = 0;
        for (AudioChannel& c : channels) c = AudioChannel{};
    }

    void readTables() {
        if (bytePos > kInBufSize - 25) refill();
        std::uint32_t b = peekBits();
        audioBlock = (b & 0x8000) != 0;
        if (!(b & 0x4000)) std::memset(prevLengths, 0, sizeof prevLengths);
        skipBits(2);
        std::uint32_t size;
        if (audioBlock) {
            channelCount = ((b >> 12) & 3) + 1;
            if (currentChannel >= channelCount) currentChannel = 0;
            skipBits(2);
            size = kAudioSymbols * channelCount;
        } else {
            size = kTableSize;
        }
        std::uint8_t levels[kLevelSymbols];
        for (std::uint32_t i = 0; i < kLevelSymbols; ++i) {
            levels[i] = std::uint8_t(peekBits() >> 12);
            skipBits(4);
        }
        buildDecodeTable(levelCode, levels, kLevelSymbols);

        std::uint8_t lengths[kMaxLengths] = {};
        std::uint32_t i = 0;
        while (i < size) {
            if (bytePos > kInBufSize - 5) refill();
            std::uint32_t s = decode(levelCode);
            if (s < 16) {
                lengths[i] = std::uint8_t((s + prevLengths[i]) & 15);
                ++i;
            } else if (s == 16) {
                std::uint32_t n = (peekBits() >> 14) + 3;
                skipBits(2);
                for (; n > 0 && i < size; --n, ++i) lengths[i] = i ? lengths[i - 1] : 0;
            } else {
                std::uint32_t n;
                if (s == 17) {
                    n = (peekBits() >> 13) + 3;
                    skipBits(3);
                } else {
                    n = (peekBits() >> 9) + 11;
                    skipBits(7);
                }
                for (; n > 0 && i < size; --n, ++i) lengths[i] = 0;
            }
        }
        if (audioBlock) {
            for (std::uint32_t c = 0; c < channelCount; ++c)
                audioCode[c].build(lengths + kAudioSymbols * c);
        } else {
            buildDecodeTable(mainCode, lengths, kMainSymbols);
            buildDecodeTable(distCode, lengths + kMainSymbols, kDistSymbols);
            buildDecodeTable(repLenCode, lengths + kMainSymbols + kDistSymbols, kRepLenSymbols);
        }
        std::memcpy(prevLengths, lengths, sizeof prevLengths);
    }

    // Hands the window bytes from flushPos up to writePos to the sink.
    void flush() {
        const std::uint8_t* w = window.get();
        windowFill += (writePos - flushPos) & kWindowMask;
        bool taken;
        if (flushPos <= writePos) {
            taken = sink->accept(w + flushPos, writePos - flushPos);
        } else {
            taken = sink->accept(w + flushPos, kWindowSize - flushPos) && sink->accept(w, writePos);
        }
        flushPos = writePos;
        if (!taken) toProduce = -1;
    }

    // The main loop keeps the bit position, write position and byte count in locals:
    // window stores could otherwise alias them and force reloads on every byte.
    void run() {
        std::uint8_t* const w = window.get();
        BitBuffer c;
        c.load(inBuf, bytePos, bitPos);
        std::uint32_t wp = writePos;
        std::int32_t left = toProduce;
        auto save = [&] {
            bytePos = c.bytePos();
            bitPos = c.bitPos();
            writePos = wp;
            toProduce = left;
        };
        auto load = [&] {
            c.load(inBuf, bytePos, bitPos);
            wp = writePos;
            left = toProduce;
        };
        std::int64_t stopAt = 0;
        auto updateStop = [&] { stopAt = std::int64_t(packedEnd) + 4 - std::int64_t(bufBase); };
        updateStop();
        auto copy = [&](std::uint32_t length, std::uint32_t distance) __attribute__((always_inline)) {
            recentDist[recentIndex & 3] = distance;
            ++recentIndex;
            lastDist = distance;
            lastLen = length;
            left -= std::int32_t(length);
            if (distance <= wp && wp + length <= kWindowSize) {
                std::uint8_t* to = w + wp;
                const std::uint8_t* from = to - distance;
                wp += length;
                if (distance >= 8) {
                    // Blocks of up to eight bytes read only bytes already final, as the byte-wise
                    // copy would, so blocks may overlap: the last one ends at the match's end.
                    if (length >= 8) {
                        for (std::uint32_t i = 0; i + 8 < length; i += 8) copyBlock<8>(to + i, from + i);
                        copyBlock<8>(to + length - 8, from + length - 8);
                    } else if (length >= 4) {
                        copyBlock<4>(to, from);
                        copyBlock<4>(to + length - 4, from + length - 4);
                    } else if (length >= 2) {
                        copyBlock<2>(to, from);
                        copyBlock<2>(to + length - 2, from + length - 2);
                    } else if (length == 1) {
                        *to = *from;
                    }
                    return;
                }
                if (distance == 1) {
                    std::memset(to, *from, length);
                    return;
                }
                std::uint32_t i = 0;
                if (distance >= 2 && length >= 8) {
                    // The byte-wise copy repeats the distance bytes before the match: eight
                    // bytes of that pattern, stored at every multiple of the distance that
                    // fits in steps of up to eight, agree wherever they overlap.
                    std::uint8_t pattern[8];
                    for (std::uint32_t k = 0; k < 8; ++k) pattern[k] = from[k % distance];
                    const std::uint32_t stride = 8 - 8 % distance;
                    for (; i + 8 <= length; i += stride) std::memcpy(to + i, pattern, 8);
                }
                for (; i < length; ++i) to[i] = from[i];
                return;
            }
            for (std::uint32_t i = 0; i < length; ++i) {
                w[wp] = w[(wp - distance) & kWindowMask];
                wp = (wp + 1) & kWindowMask;
            }
        };
        while (left >= 0) {
            wp &= kWindowMask;
            // Each step reads at most 51 bits (symbol, extra, distance slot, extra).
            c.fill();
            if (c.bytePos() > kInBufSize - 30) {
                save();
                refill();
                load();
                updateStop();
            }
            if (std::int64_t(c.bytePos()) > stopAt) break;
            if (((flushPos - wp) & kWindowMask) < kFlushMargin && flushPos != wp) {
                save();
                flush();
                load();
                if (left < 0) break;
            }
            if (audioBlock) {
                // Runs of audio bytes, each as long as the loop-top checks above allow: it
                // ends before the flush test would fire, at the output's end, at the end of
                // the window and (for the refill test) after the symbol that reaches past
                // byte kInBufSize - 30. Far from that byte the run watches the position
                // itself and stops kAudioSlack bytes short of it (more than its steps
                // between two looks can take); closer, the number of symbols that surely
                // stay short of it bounds the run (audio symbols take at most 15 bits).
                constexpr std::uint32_t kAudioSlack = 24;
                std::uint32_t room = (flushPos - wp) & kWindowMask;
                std::uint32_t flushBudget = (room == 0 ? kWindowSize : room) - kFlushMargin + 1;
                bool newTables = false;
                for (;;) {
                    const std::uint32_t pos = c.bytePos();
                    std::uint32_t inputBudget = pos + kAudioSlack < kInBufSize - 30
                                                    ? kWindowSize
                                                    : (kInBufSize - 30 - pos) * 8 / 15 + 1;
                    std::uint32_t n = std::min({flushBudget, std::uint32_t(left) + 1, kWindowSize - wp, inputBudget});
                    std::uint32_t done =
                        decodeAudioRun(c, audioCode, channels, channelCount, currentChannel, channelDelta, w + wp, n,
                                       kInBufSize - 30 - kAudioSlack, newTables, audioRecords);
                    wp = (wp + done) & kWindowMask;
                    left -= std::int32_t(done);
                    flushBudget -= done;
                    if (newTables || left < 0 || flushBudget == 0 || c.bytePos() > kInBufSize - 30) break;
                }
                if (newTables) {
                    save();
                    readTables();
                    load();
                    updateStop();
                }
                continue;
            }
            // LZ steps for as long as none of the loop-top checks can fire: the flush
            // test not before R - kFlushMargin more bytes (R: the free room now), the
            // refill and end tests not while the register's next load lies at or before
            // both limits (the bit position is never past it).
            const std::uint32_t room = (flushPos - wp) & kWindowMask;
            const std::int32_t stopLeft = std::int32_t(std::max<std::int64_t>(
                0, std::int64_t(left) - ((room == 0 ? kWindowSize : room) - kFlushMargin)));
            const std::int64_t inLimit = std::min<std::int64_t>(kInBufSize - 30, stopAt);
            for (;;) {
                std::uint32_t s = c.decode(mainCode);
                if (s < 256) {
                    w[wp++] = std::uint8_t(s);
                    --left;
                } else if (s >= 270) {
                    std::uint32_t i = s - 270;
                    std::uint32_t length = lengthBase[i] + 3 + c.extra(lengthExtra[i]);
                    std::uint32_t j = c.decode(distCode);
                    std::uint32_t distance = distBase[j] + 1 + c.extra(distExtra[j]);
                    if (distance >= 0x40000) ++length;
                    if (distance >= 0x2000) ++length;
                    copy(length, distance);
                } else if (s == 269) {
                    save();
                    readTables();
                    load();
                    updateStop();
                    break;
                } else if (s == 256) {
                    copy(lastLen, lastDist);
                } else if (s <= 260) {
                    std::uint32_t distance = recentDist[(recentIndex - (s - 256)) & 3];
                    std::uint32_t j = c.decode(repLenCode);
                    std::uint32_t length = lengthBase[j] + 2 + c.extra(lengthExtra[j]);
                    if (distance >= 0x101) ++length;
                    if (distance >= 0x2000) ++length;
                    if (distance >= 0x40000) ++length;
                    copy(length, distance);
                } else {
                    std::uint32_t i = s - 261;
                    std::uint32_t distance = shortDistBase[i] + 1 + c.extra(shortDistExtra[i]);
                    copy(2, distance);
                }
                if (left < stopLeft || std::int64_t(c.next) > inLimit) break;
                wp &= kWindowMask;
                c.fill();
            }
        }
        save();
        // A table change right after an entry's last byte belongs to the next solid entry.
        if (validBytes >= bytePos + 5) {
            if (audioBlock) {
                if (decode(audioCode[currentChannel].table) == 256) readTables();
            } else if (decode(mainCode) == 269) {
                readTables();
            }
        }
        writePos &= kWindowMask;
        flush();
    }
};

RarUnpacker::RarUnpacker() : state_(std::make_unique<State>()) {
    std::uint8_t none[kMainSymbols] = {};
    State& s = *state_;
    buildDecodeTable(s.mainCode, none, kMainSymbols);
    buildDecodeTable(s.distCode, none, kDistSymbols);
    buildDecodeTable(s.repLenCode, none, kRepLenSymbols);
    buildDecodeTable(s.levelCode, none, kLevelSymbols);
    for (AudioCode& code : s.audioCode) code.build(none);
}

RarUnpacker::~RarUnpacker() = default;

bool RarUnpacker::allocate() {
    if (!state_->window) {
        state_->window.reset(static_cast<std::uint8_t*>(std::calloc(kWindowSize, 1)));
    }
    return state_->window != nullptr;
}

std::uint32_t RarUnpacker::unpack(std::span<const std::uint8_t> packed, std::uint32_t unpackedSize,
                                  bool solid, RarSink& sink) {
    State& s = *state_;
    if (!s.window) return 0;
    std::uint32_t before = sink.written;
    s.sink = &sink;
    s.packed = packed.data();
    s.packedLeft = std::uint32_t(std::min<std::size_t>(packed.size(), 0xFFFFFFFFu));
    s.packedEnd = s.packedLeft;
    s.bytePos = s.bitPos = 0;
    if (!solid) s.clear();
    s.firstFill();
    if (!solid) s.readTables();
    s.toProduce = std::int32_t(unpackedSize - 1);
    s.run();
    s.sink = nullptr;
    return sink.written - before;
}

}  // namespace veldmoor
