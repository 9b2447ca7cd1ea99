// RAR 2.0 decoding. The bit reader works on an 8 KB input buffer refilled from the
// packed bytes; symbols of up to 10 bits are decoded through a direct lookup table,
// longer ones through the limits of the canonical code. The window is a 1 MiB ring
// flushed to the sink shortly before unflushed bytes would be overwritten.
#include "assets/rar20_unpacker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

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

constexpr std::uint8_t lengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,   10,  12,  14,  16,  20,
                                         24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
constexpr std::uint8_t lengthExtra[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                          2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
constexpr std::uint32_t distBase[48] = {
    0,      1,      2,      3,      4,      6,      8,      12,     16,     24,     32,     48,
    64,     96,     128,    192,    256,    384,    512,    768,    1024,   1536,   2048,   3072,
    4096,   6144,   8192,   12288,  16384,  24576,  32768,  49152,  65536,  98304,  131072, 196608,
    262144, 327680, 393216, 458752, 524288, 589824, 655360, 720896, 786432, 851968, 917504, 983040};
constexpr std::uint8_t distExtra[48] = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                        7,  7,  8,  8,  9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14,
                                        15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
constexpr std::uint8_t shortDistBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr std::uint8_t shortDistExtra[8] = {2, 2, 3, 4, 5, 6, 6, 6};

struct AudioChannel {
    std::int32_t w1 = 0, w2 = 0, w3 = 0, w4 = 0, w5 = 0;
    std::int32_t d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    std::int32_t lastDelta = 0;
    std::uint32_t errorSum[11] = {};
    std::uint32_t byteCount = 0;
    std::int32_t lastByte = 0;  // kept as 0..255: only its low byte reaches the output
};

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
    std::uint32_t x = 0;
    for (int len = 1; len <= DecodeTable::kFastBits && x < entries; ++len) {
        std::uint32_t end = table.limit[len] >= 0xFFFF ? entries : table.limit[len] >> shift;
        for (; x < end; ++x) {
            std::uint32_t k = table.firstIndex[len] + (((x << shift) - table.limit[len - 1]) >> (16 - len));
            if (k >= n) k = 0;
            table.fast[x] = std::uint16_t(len << 12 | table.symbols[k]);
        }
    }
    for (; x < entries; ++x) table.fast[x] = 0;
}

struct RarUnpacker::State {
    std::unique_ptr<std::uint8_t, FreeWindow> window;
    std::uint32_t writePos = 0;
    std::uint32_t flushPos = 0;

    std::uint8_t inBuf[kInBufSize + 2] = {};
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

    std::uint32_t peekBits() const {
        std::uint32_t v = std::uint32_t(inBuf[bytePos]) << 16 | std::uint32_t(inBuf[bytePos + 1]) << 8 |
                          inBuf[bytePos + 2];
        return (v >> (8 - bitPos)) & 0xFFFF;
    }
    void skipBits(std::uint32_t n) {
        bitPos += n;
        bytePos += bitPos >> 3;
        bitPos &= 7;
    }
    std::uint32_t extra(std::uint32_t k) {
        if (k == 0) return 0;
        std::uint32_t v = peekBits() >> (16 - k);
        skipBits(k);
        return v;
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
    bool pastEnd() const { return bufBase + bytePos > packedEnd + 4; }

    std::uint32_t decode(const DecodeTable& t) {
        std::uint32_t v = peekBits() & 0xFFFE;
        std::uint32_t f = t.fast[v >> (16 - DecodeTable::kFastBits)];
        if (f) {
            skipBits(f >> 12);
            return f & 0xFFF;
        }
        std::uint32_t len = DecodeTable::kFastBits + 1;
        while (len < 15 && v >= t.limit[len]) ++len;
        skipBits(len);
        std::uint32_t k = t.firstIndex[len] + ((v - t.limit[len - 1]) >> (16 - len));
        if (k >= t.symbolCount) k = 0;
        return t.symbols[k];
    }

    void clear() {
        std::memset(window.get(), 0, kWindowSize);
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
        bool taken;
        if (flushPos <= writePos) {
            taken = sink->accept(w + flushPos, writePos - flushPos);
        } else {
            taken = sink->accept(w + flushPos, kWindowSize - flushPos) && sink->accept(w, writePos);
        }
        flushPos = writePos;
        if (!taken) toProduce = -1;
    }

    void copy(std::uint32_t length, std::uint32_t distance) {
        recentDist[recentIndex & 3] = distance;
        ++recentIndex;
        lastDist = distance;
        lastLen = length;
        toProduce -= std::int32_t(length);
        std::uint8_t* w = window.get();
        std::uint32_t src = writePos - distance;
        // Apart and unwrapped: one block copy gives the same bytes as the byte-wise loop.
        if (distance >= length && distance <= writePos && writePos + length <= kWindowSize) {
            std::memcpy(w + writePos, w + src, length);
            writePos += length;
            writePos &= kWindowMask;
            return;
        }
        for (std::uint32_t i = 0; i < length; ++i) {
            w[writePos] = w[(writePos - distance) & kWindowMask];
            writePos = (writePos + 1) & kWindowMask;
        }
    }

    std::uint8_t decodeAudio(std::uint32_t delta) {
        AudioChannel& v = channels[currentChannel];
        ++v.byteCount;
        v.d4 = v.d3;
        v.d3 = v.d2;
        v.d2 = v.lastDelta - v.d1;
        v.d1 = v.lastDelta;
        std::int32_t p = 8 * v.lastByte + v.w1 * v.d1 + v.w2 * v.d2 + v.w3 * v.d3 + v.w4 * v.d4 +
                         v.w5 * channelDelta;
        p = (p >> 3) & 0xFF;
        std::int32_t ch = p - std::int32_t(delta);
        std::int32_t e = std::int32_t(std::int8_t(std::uint8_t(delta))) * 8;
        const std::int32_t terms[5] = {v.d1, v.d2, v.d3, v.d4, channelDelta};
        v.errorSum[0] += std::uint32_t(std::abs(e));
        for (int t = 0; t < 5; ++t) {
            v.errorSum[1 + 2 * t] += std::uint32_t(std::abs(e - terms[t]));
            v.errorSum[2 + 2 * t] += std::uint32_t(std::abs(e + terms[t]));
        }
        channelDelta = v.lastDelta = std::int8_t(std::uint8_t(ch - v.lastByte));
        v.lastByte = ch & 0xFF;
        if ((v.byteCount & 31) == 0) {
            int best = 0;
            for (int k = 1; k < 11; ++k)
                if (v.errorSum[k] < v.errorSum[best]) best = k;
            std::memset(v.errorSum, 0, sizeof v.errorSum);
            std::int32_t* weights[5] = {&v.w1, &v.w2, &v.w3, &v.w4, &v.w5};
            if (best > 0) {
                std::int32_t& w = *weights[(best - 1) / 2];
                if (best & 1) {
                    if (w >= -16) --w;
                } else {
                    if (w < 16) ++w;
                }
            }
        }
        return std::uint8_t(ch);
    }

    void run() {
        while (toProduce >= 0) {
            writePos &= kWindowMask;
            if (bytePos > kInBufSize - 30) refill();
            if (pastEnd()) break;
            if (((flushPos - writePos) & kWindowMask) < kFlushMargin && flushPos != writePos) {
                flush();
                if (toProduce < 0) break;
            }
            if (audioBlock) {
                std::uint32_t s = decode(audioCode[currentChannel]);
                if (s == 256) {
                    readTables();
                    continue;
                }
                window.get()[writePos++] = decodeAudio(s);
                if (++currentChannel == channelCount) currentChannel = 0;
                --toProduce;
                continue;
            }
            std::uint32_t s = decode(mainCode);
            if (s < 256) {
                window.get()[writePos++] = std::uint8_t(s);
                --toProduce;
            } else if (s >= 270) {
                std::uint32_t i = s - 270;
                std::uint32_t length = lengthBase[i] + 3 + extra(lengthExtra[i]);
                std::uint32_t j = decode(distCode);
                std::uint32_t distance = distBase[j] + 1 + extra(distExtra[j]);
                if (distance >= 0x40000) ++length;
                if (distance >= 0x2000) ++length;
                copy(length, distance);
            } else if (s == 269) {
                readTables();
            } else if (s == 256) {
                copy(lastLen, lastDist);
            } else if (s <= 260) {
                std::uint32_t distance = recentDist[(recentIndex - (s - 256)) & 3];
                std::uint32_t j = decode(repLenCode);
                std::uint32_t length = lengthBase[j] + 2 + extra(lengthExtra[j]);
                if (distance >= 0x101) ++length;
                if (distance >= 0x2000) ++length;
                if (distance >= 0x40000) ++length;
                copy(length, distance);
            } else {
                std::uint32_t i = s - 261;
                std::uint32_t distance = shortDistBase[i] + 1 + extra(shortDistExtra[i]);
                copy(2, distance);
            }
        }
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
