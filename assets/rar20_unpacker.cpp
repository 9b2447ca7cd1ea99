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

#include <emmintrin.h>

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

// The predictor of one channel. Its terms d1..d4, weights and error sums are 16-bit
// lanes: the deltas are bytes, so d1 lies in -128..127 and d2..d4 in -255..255, the
// weights in -17..16, and every error term |e -+ d| is at most 1024 + 255, so the sums
// of the 32 bytes between resets stay below 2^16 and the lanes hold them unsigned.
struct AudioChannel {
    __m128i pairs = _mm_setzero_si128();     // -d1, d1, -d2, d2, -d3, d3, -d4, d4
    __m128i lastPair = _mm_setzero_si128();  // -lastDelta, lastDelta, -lastDelta, lastDelta, 0...
    __m128i weights = _mm_setzero_si128();   // 0, w1, 0, w2, 0, w3, 0, w4
    __m128i sums = _mm_setzero_si128();      // error sums 1..8: |e - d1|, |e + d1|, ... |e + d4|
    __m128i sums0 = _mm_setzero_si128();     // error sums 0, 9, 10: |e|, |e - cd|, |e + cd|; lanes 3..7 unused
    std::int32_t w5 = 0;
    std::int32_t lastByte = 0;  // kept as 0..255: only its low byte reaches the output
    std::uint32_t byteCount = 0;
};

// Rows of eight 16-bit lanes indexed by a byte, so that a lane vector costs one load.
struct LaneRows {
    alignas(16) std::int16_t rows[256][8];
    __m128i operator[](std::uint32_t i) const { return _mm_load_si128(reinterpret_cast<const __m128i*>(rows[i])); }
};

// Row b: the error base e = 8 * b (b taken as a signed byte) in every lane.
constexpr LaneRows kErrorBase = [] {
    LaneRows t{};
    for (int b = 0; b < 256; ++b)
        for (auto& lane : t.rows[b]) lane = std::int16_t(std::int8_t(std::uint8_t(b)) * 8);
    return t;
}();

// Row b: -x, x, -x, x, 0, 0, 0, 0 for x = b taken as a signed byte.
constexpr LaneRows kSignedPair = [] {
    LaneRows t{};
    for (int b = 0; b < 256; ++b) {
        const std::int16_t x = std::int8_t(std::uint8_t(b));
        t.rows[b][0] = t.rows[b][2] = std::int16_t(-x);
        t.rows[b][1] = t.rows[b][3] = x;
    }
    return t;
}();

// Every 32 bytes of a channel: the weight whose term had the smallest error sum (the
// first one on ties) moves one step, and the sums start again.
[[gnu::noinline]] void adaptWeights(AudioChannel& v) {
    alignas(16) std::uint16_t sums[8], sums0[8];
    alignas(16) std::int16_t weights[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), v.sums);
    _mm_store_si128(reinterpret_cast<__m128i*>(sums0), v.sums0);
    v.sums = v.sums0 = _mm_setzero_si128();
    // Keys sum << 4 | index: the smallest key is the smallest sum with the lowest index.
    std::uint32_t best = std::uint32_t(sums0[0]) << 4;
    for (std::uint32_t k = 0; k < 8; ++k) best = std::min(best, std::uint32_t(sums[k]) << 4 | (k + 1));
    best = std::min(best, std::uint32_t(sums0[1]) << 4 | 9);
    best = std::min(best, std::uint32_t(sums0[2]) << 4 | 10);
    const std::uint32_t index = best & 15;
    if (index == 0) return;
    _mm_store_si128(reinterpret_cast<__m128i*>(weights), v.weights);
    std::int32_t w = index < 9 ? weights[(index - 1) | 1] : v.w5;  // w1..w4 sit in the odd lanes
    if (index & 1) {
        if (w >= -16) --w;
    } else {
        if (w < 16) ++w;
    }
    if (index < 9) {
        weights[(index - 1) | 1] = std::int16_t(w);
        v.weights = _mm_load_si128(reinterpret_cast<const __m128i*>(weights));
    } else {
        v.w5 = w;
    }
}

// The byte the predictor of channel v gives for the decoded symbol delta (0..255).
// channelDelta is the delta of the previous byte of any channel and cdPair its
// kSignedPair row; both become this byte's.
[[gnu::always_inline]] inline std::uint8_t predictAudio(AudioChannel& v, std::int32_t& channelDelta,
                                                        __m128i& cdPair, std::uint32_t delta) {
    // The terms shift by one place: each pair moves up, the new d2 = lastDelta - d1 is
    // the old (-d1, d1) negated plus (-lastDelta, lastDelta), which also enters as d1.
    const __m128i flipD2 = _mm_set_epi16(0, 0, 0, 0, -1, -1, 0, 0);
    __m128i pairs = _mm_slli_si128(v.pairs, 4);
    pairs = _mm_add_epi16(_mm_sub_epi16(_mm_xor_si128(pairs, flipD2), flipD2), v.lastPair);
    v.pairs = pairs;

    // w1 d1 + w2 d2 + w3 d3 + w4 d4.
    __m128i dot = _mm_madd_epi16(pairs, v.weights);
    dot = _mm_add_epi32(dot, _mm_shuffle_epi32(dot, 0x4E));
    dot = _mm_add_epi32(dot, _mm_shuffle_epi32(dot, 0xB1));
    const std::int32_t cd = channelDelta;
    // Only the low byte of the prediction matters, so the mask of (p >> 3) is left to the
    // byte conversions below.
    const std::int32_t p = (8 * v.lastByte + _mm_cvtsi128_si32(dot) + v.w5 * cd) >> 3;
    const std::int32_t ch = p - std::int32_t(delta);
    const std::uint8_t newDelta = std::uint8_t(ch - v.lastByte);
    v.lastByte = ch & 0xFF;

    // The error of each term against e: lanes e + (-d1, d1, ...) and e + (0, -cd, cd).
    const __m128i ev = kErrorBase[delta];
    const __m128i zero = _mm_setzero_si128();
    __m128i x = _mm_add_epi16(ev, pairs);
    v.sums = _mm_add_epi16(v.sums, _mm_max_epi16(x, _mm_sub_epi16(zero, x)));
    __m128i y = _mm_add_epi16(ev, _mm_slli_si128(cdPair, 2));
    v.sums0 = _mm_add_epi16(v.sums0, _mm_max_epi16(y, _mm_sub_epi16(zero, y)));

    channelDelta = std::int8_t(newDelta);
    cdPair = v.lastPair = kSignedPair[newDelta];
    return std::uint8_t(ch);
}

// A code longer than DecodeTable::kFastBits, from the next 16 bits: length << 12 | symbol.
[[gnu::noinline]] std::uint32_t longCode(const DecodeTable& t, std::uint32_t bits) {
    const std::uint32_t v = bits & 0xFFFE;
    std::uint32_t len = DecodeTable::kFastBits + 1;
    while (len < 15 && v >= t.limit[len]) ++len;
    std::uint32_t k = t.firstIndex[len] + ((v - t.limit[len - 1]) >> (16 - len));
    if (k >= t.symbolCount) k = 0;
    return len << 12 | t.symbols[k];
}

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
        if (__builtin_expect(f == 0, 0)) f = longCode(t, peek());
        skip(f >> 12);
        return f & 0xFFF;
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
        if (__builtin_expect(f == 0, 0)) f = longCode(t, peek());
        skip(f >> 12);
        return f & 0xFFF;
    }
};

// Decodes up to n audio bytes into out, the N channels taking turns from channel on,
// with their state in locals for the run. Stops early at symbol 256 (new tables follow,
// tableChange is set). Returns the number of bytes written and advances channel.
template <std::uint32_t N>
std::uint32_t decodeAudioRunOf(BitBuffer& c, const DecodeTable* codes, AudioChannel* channels,
                               std::uint32_t& channel, std::int32_t& channelDelta, std::uint8_t* out,
                               std::uint32_t n, bool& tableChange) {
    AudioChannel v[N];
    const DecodeTable* t[N];
    for (std::uint32_t i = 0; i < N; ++i) {
        v[i] = channels[(channel + i) % N];
        t[i] = codes + (channel + i) % N;
    }
    // The bit register's fields as locals, so that they stay in registers.
    const std::uint8_t* in = c.buf + c.next;
    std::uint64_t bits = c.bits;
    std::uint32_t count = c.count;
    std::int32_t delta = channelDelta;
    __m128i deltaPair = kSignedPair[std::uint8_t(delta)];
    std::uint8_t* to = out;
    std::uint8_t* const end = out + n;
    bool stopped = false;
    // Every 32 bytes of a channel its weights adapt. Channel k takes the bytes k, k + N,
    // ...; nextAdapt[k] is the output offset just after its next 32nd byte, adaptAt the
    // nearest of them.
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(out);
    std::uintptr_t nextAdapt[N];
    for (std::uint32_t k = 0; k < N; ++k) nextAdapt[k] = base + k + (31 - (v[k].byteCount & 31)) * N + 1;
    std::uintptr_t adaptAt = *std::min_element(nextAdapt, nextAdapt + N);
    // One test per byte: the nearer of the output's end and the next adaptation.
    const std::uintptr_t endAt = reinterpret_cast<std::uintptr_t>(end);
    std::uintptr_t checkAt = std::min(adaptAt, endAt);
    // The register holds at least 56 bits after a fill and an audio symbol takes at most
    // 15, so a fill before every second symbol is enough: the steps come in groups of an
    // even number (the channels once or twice) with a fill before each even step.
    constexpr std::uint32_t kGroup = N % 2 == 0 ? N : 2 * N;
    auto step = [&]<std::uint32_t I>(std::integral_constant<std::uint32_t, I>) __attribute__((always_inline)) {
        if constexpr (I % 2 == 0) {
            std::uint64_t ahead;
            std::memcpy(&ahead, in, 8);
            bits |= __builtin_bswap64(ahead) >> count;
            in += (63 - count) >> 3;
            count |= 56;
        }
        const DecodeTable& table = *t[I % N];
        std::uint32_t f = table.fast[bits >> (64 - DecodeTable::kFastBits)];
        if (__builtin_expect(f == 0, 0)) f = longCode(table, std::uint32_t(bits >> 48));
        bits <<= f >> 12;
        count -= f >> 12;
        const std::uint32_t s = f & 0xFFF;
        if (s == 256) {
            stopped = true;
            return false;
        }
        *to++ = predictAudio(v[I % N], delta, deltaPair, s);
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(to);
        if (__builtin_expect(at == checkAt, 0)) {
            if (at == adaptAt) {
                adaptWeights(v[I % N]);
                nextAdapt[I % N] += 32 * N;
                adaptAt = *std::min_element(nextAdapt, nextAdapt + N);
            }
            if (at == endAt) return false;
            checkAt = std::min(adaptAt, endAt);
        }
        return true;
    };
    [&]<std::uint32_t... I>(std::integer_sequence<std::uint32_t, I...>) {
        while ((step(std::integral_constant<std::uint32_t, I>{}) && ...)) {
        }
    }(std::make_integer_sequence<std::uint32_t, kGroup>{});
    const std::uint32_t done = std::uint32_t(to - out);
    for (std::uint32_t k = 0; k < N; ++k) v[k].byteCount += done / N + (k < done % N ? 1 : 0);
    for (std::uint32_t i = 0; i < N; ++i) channels[(channel + i) % N] = v[i];
    channel = (channel + done) % N;
    channelDelta = delta;
    c.next = std::uint32_t(in - c.buf);
    c.bits = bits;
    c.count = count;
    tableChange = stopped;
    return done;
}

std::uint32_t decodeAudioRun(BitBuffer& c, const DecodeTable* codes, AudioChannel* channels, std::uint32_t count,
                             std::uint32_t& channel, std::int32_t& channelDelta, std::uint8_t* out,
                             std::uint32_t n, bool& tableChange) {
    switch (count) {
    case 1: return decodeAudioRunOf<1>(c, codes, channels, channel, channelDelta, out, n, tableChange);
    case 2: return decodeAudioRunOf<2>(c, codes, channels, channel, channelDelta, out, n, tableChange);
    case 3: return decodeAudioRunOf<3>(c, codes, channels, channel, channelDelta, out, n, tableChange);
    default: return decodeAudioRunOf<4>(c, codes, channels, channel, channelDelta, out, n, tableChange);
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
            const std::uint16_t entry = std::uint16_t(len << 12 | table.symbols[k]);
            if (run >= 8) {
                const __m128i entries8 = _mm_set1_epi16(std::int16_t(entry));
                for (std::uint32_t j = 0; j < run; j += 8)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(table.fast + x + j), entries8);
            } else {
                std::fill_n(table.fast + x, run, entry);
            }
        }
    }
    for (; x < entries; ++x) table.fast[x] = 0;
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

    DecodeTable mainCode, distCode, repLenCode, levelCode, audioCode[4];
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
                buildDecodeTable(audioCode[c], lengths + kAudioSymbols * c, kAudioSymbols);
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
                // byte kInBufSize - 30; audio symbols take at most 15 bits.
                std::uint32_t room = (flushPos - wp) & kWindowMask;
                std::uint32_t flushBudget = (room == 0 ? kWindowSize : room) - kFlushMargin + 1;
                bool newTables = false;
                for (;;) {
                    std::uint32_t inputBudget = (kInBufSize - 30 - c.bytePos()) * 8 / 15 + 1;
                    std::uint32_t n = std::min({flushBudget, std::uint32_t(left) + 1, kWindowSize - wp, inputBudget});
                    std::uint32_t done = decodeAudioRun(c, audioCode, channels, channelCount, currentChannel,
                                                        channelDelta, w + wp, n, newTables);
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
                if (decode(audioCode[currentChannel]) == 256) readTables();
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
    for (DecodeTable& t : s.audioCode) buildDecodeTable(t, none, kAudioSymbols);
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
