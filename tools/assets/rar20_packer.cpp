// RAR 2.0 compression. The encoder mirrors every piece of decoder state that shapes
// the stream (previous code lengths, recent distances, last match, audio predictors,
// current channel), so each symbol it writes means to the decoder what it meant here.
#include "tools/assets/rar20_packer.h"

#include "assets/rar20_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <queue>

namespace veldmoor {
namespace {

// Packs bytes into RAR 2.0 blocks, each coded either as LZ matches or as predicted audio,
// whichever comes out smaller. State::pack parses a block into LzOp records, counts their symbols,
// builds Huffman lengths, and prices the result against audio with one to four channels. The
// winner's table and symbols then go to the BitWriter. Trials work on copies of the repeat and
// audio state, and only the state of the chosen coding is carried on, because the decoder sees
// nothing of the rejected one. History, hash chains and previous table lengths last across calls,
// so a later entry can continue the window.
constexpr int kMainSymbols = 298, kDistSymbols = 48, kRepLenSymbols = 28, kLevelSymbols = 19;
constexpr int kAudioSymbols = 257;
constexpr int kTableSize = kMainSymbols + kDistSymbols + kRepLenSymbols;
constexpr int kMaxLengths = 4 * kAudioSymbols;
constexpr int kMaxCodeLength = 15;
constexpr std::uint32_t kMaxDistance = 0xFFF00;  // inside the 1 MiB window, with room to spare
constexpr std::uint32_t kWindowMask = 0xFFFFF;
constexpr int kHashBits = 16;
// Upper limit on the candidates tried per position; raising it finds longer matches at the cost of
// time.
constexpr int kChainDepth = 48;

using rar20::distBase;
using rar20::distExtra;
using rar20::lengthBase;
using rar20::lengthExtra;
using rar20::shortDistBase;
using rar20::shortDistExtra;

// Collects bits with the highest bit first. put(5, 3) followed by put(1, 1) leaves the bits 1011,
// which finish pads with zeros to the byte 0xB0.
class BitWriter {
public:
    void put(std::uint32_t value, std::uint32_t bits) {
        if (bits == 0) return;
        // Fewer than 8 bits are pending here, so adding up to 32 more fits in the 64-bit
        // accumulator.
        acc_ = (acc_ << bits) | (value & ((1ull << bits) - 1));
        count_ += bits;
        while (count_ >= 8) {
            count_ -= 8;
            out_.push_back(std::uint8_t(acc_ >> count_));
        }
        acc_ &= (1ull << count_) - 1;
    }
    std::size_t bits() const { return out_.size() * 8 + count_; }
    // Hands the buffer over by move, so this is the last call on a writer.
    std::vector<std::uint8_t> finish() {
        if (count_) out_.push_back(std::uint8_t(acc_ << (8 - count_)));
        count_ = 0;
        acc_ = 0;
        return std::move(out_);
    }

private:
    std::vector<std::uint8_t> out_;
    std::uint64_t acc_ = 0;
    std::uint32_t count_ = 0;
};

// Huffman code lengths of at most 15 bits; frequencies are halved until the tree fits.
void huffmanLengths(const std::uint32_t* freqIn, int n, std::uint8_t* lengths) {
    std::vector<std::uint64_t> freq(freqIn, freqIn + n);
    std::fill(lengths, lengths + n, 0);
    int used = 0, only = 0;
    for (int s = 0; s < n; ++s)
        if (freq[s]) ++used, only = s;
    if (used == 0) return;
    // A lone symbol would be the root at depth 0 and get no bits at all, so it is given a one-bit
    // code.
    if (used == 1) {
        lengths[only] = 1;
        return;
    }
    for (;;) {
        struct Node {
            std::uint64_t weight;
            int left, right;
        };
        std::vector<Node> nodes;
        using Item = std::pair<std::uint64_t, int>;
        // Items compare by weight and then by node index, so ties are always resolved the same way
        // and the same input gives the same lengths.
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
        std::vector<int> leafOf;
        for (int s = 0; s < n; ++s) {
            if (!freq[s]) continue;
            heap.push({freq[s], int(nodes.size())});
            // A leaf is marked by left = -1 and keeps its symbol in right.
            nodes.push_back({freq[s], -1, s});
        }
        while (heap.size() > 1) {
            Item a = heap.top();
            heap.pop();
            Item b = heap.top();
            heap.pop();
            heap.push({a.first + b.first, int(nodes.size())});
            nodes.push_back({a.first + b.first, a.second, b.second});
        }
        int maxDepth = 0;
        std::vector<std::pair<int, int>> stack = {{heap.top().second, 0}};
        while (!stack.empty()) {
            auto [node, depth] = stack.back();
            stack.pop_back();
            if (nodes[node].left < 0) {
                // The cap only keeps the value within a byte; a tree that deep fails the check
                // below and is built again.
                lengths[nodes[node].right] = std::uint8_t(std::min(depth, 255));
                maxDepth = std::max(maxDepth, depth);
            } else {
                stack.push_back({nodes[node].left, depth + 1});
                stack.push_back({nodes[node].right, depth + 1});
            }
        }
        if (maxDepth <= kMaxCodeLength) return;
        // Rounding up keeps a used symbol above zero: 3 becomes 2 and 1 stays 1. The weights move
        // towards each other with each round, which flattens the tree until it fits.
        for (auto& f : freq)
            if (f) f = (f + 1) / 2;
    }
}

// Canonical codes: shorter codes first, equal lengths in symbol order.
void canonicalCodes(const std::uint8_t* lengths, int n, std::uint32_t* codes) {
    std::uint32_t count[16] = {}, next[16] = {};
    for (int s = 0; s < n; ++s) ++count[lengths[s]];
    // Unused symbols have length 0 and must not take up code space.
    count[0] = 0;
    std::uint32_t code = 0;
    // Lengths 2, 1, 3, 3 give the first codes 0, 2 and 6 for lengths 1 to 3, so the four symbols
    // get 10, 0, 110 and 111. Lengths must stay below 16 to fit the arrays.
    for (int len = 1; len < 16; ++len) next[len] = code = (code + count[len - 1]) << 1;
    for (int s = 0; s < n; ++s) codes[s] = lengths[s] ? next[lengths[s]]++ : 0;
}

// One code table, with room for the largest alphabet: 257 + 41 is the 298 main symbols. A symbol
// of length 0 writes no bits, so whatever is going to be put must have been counted when the
// lengths were made.
struct HuffmanCode {
    std::uint8_t lengths[kAudioSymbols + 41] = {};
    std::uint32_t codes[kAudioSymbols + 41] = {};
    void build(const std::uint32_t* freq, int n) {
        huffmanLengths(freq, n, lengths);
        canonicalCodes(lengths, n, codes);
    }
    void setLengths(const std::uint8_t* l, int n) {
        std::memcpy(lengths, l, std::size_t(n));
        canonicalCodes(lengths, n, codes);
    }
    void put(BitWriter& w, int symbol) const { w.put(codes[symbol], lengths[symbol]); }
};

// The last four match distances in a ring, plus the most recent length and distance. The newest
// entry is at (recentIndex - 1) & 3; a distance of 0 marks a slot not yet used.
struct RepState {
    std::uint32_t recentDist[4] = {};
    std::uint32_t recentIndex = 0;
    std::uint32_t lastDist = 0;
    std::uint32_t lastLen = 0;

    void record(std::uint32_t length, std::uint32_t distance) {
        // Repeated distances are recorded again as well, so the ring can hold the same distance
        // more than once.
        recentDist[recentIndex & 3] = distance;
        ++recentIndex;
        lastDist = distance;
        lastLen = length;
    }
};

// Predictor state of one channel: five weights, the recent deltas they apply to, and error sums
// that decide how the weights move.
struct AudioChannel {
    std::int32_t w[5] = {};
    std::int32_t d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    std::int32_t lastDelta = 0;
    std::uint32_t errorSum[11] = {};
    std::uint32_t byteCount = 0;
    std::int32_t lastByte = 0;
};

struct AudioState {
    AudioChannel channels[4];
    std::int32_t channelDelta = 0;
    std::uint32_t currentChannel = 0;

    // The symbol δ that makes the decoder's predictor produce byte, advancing it alike.
    std::uint32_t encode(std::uint8_t byte) {
        AudioChannel& v = channels[currentChannel];
        ++v.byteCount;
        v.d4 = v.d3;
        v.d3 = v.d2;
        // d2 and the older terms are differences between successive deltas, not deltas themselves.
        // The shifts run from oldest to newest so that no value is overwritten before it is used.
        v.d2 = v.lastDelta - v.d1;
        v.d1 = v.lastDelta;
        std::int32_t p = 8 * v.lastByte + v.w[0] * v.d1 + v.w[1] * v.d2 + v.w[2] * v.d3 + v.w[3] * v.d4 +
                         v.w[4] * channelDelta;
        p = (p >> 3) & 0xFF;
        // The decoder subtracts this from the same prediction. In a fresh channel the byte 100 is
        // predicted as 0 and gives 156, and 0 - 156 is 100 modulo 256. A second 100 is then
        // predicted exactly and gives 0.
        std::uint32_t delta = std::uint32_t(p - byte) & 0xFF;
        std::int32_t e = std::int32_t(std::int8_t(std::uint8_t(delta))) * 8;
        // Taken before channelDelta is replaced below, so the sums judge the terms that made this
        // prediction.
        const std::int32_t terms[5] = {v.d1, v.d2, v.d3, v.d4, channelDelta};
        v.errorSum[0] += std::uint32_t(std::abs(e));
        for (int t = 0; t < 5; ++t) {
            v.errorSum[1 + 2 * t] += std::uint32_t(std::abs(e - terms[t]));
            v.errorSum[2 + 2 * t] += std::uint32_t(std::abs(e + terms[t]));
        }
        // The difference wraps to a signed byte: going from 250 to 4 counts as +10. channelDelta
        // is shared, so the next channel predicts from the change just made in this one.
        channelDelta = v.lastDelta = std::int8_t(std::uint8_t(byte - v.lastByte));
        v.lastByte = byte;
        // Weights move once per 32 bytes of a channel, by at most one step in one weight, and the
        // sums start again from zero.
        if ((v.byteCount & 31) == 0) {
            int best = 0;
            for (int k = 1; k < 11; ++k)
                if (v.errorSum[k] < v.errorSum[best]) best = k;
            std::memset(v.errorSum, 0, sizeof v.errorSum);
            if (best > 0) {
                // Sums 1 and 2 belong to weight 0, 3 and 4 to weight 1, up to 9 and 10 for weight
                // 4. The odd one lowers the weight and the even one raises it.
                std::int32_t& w = v.w[(best - 1) / 2];
                if (best & 1) {
                    // The uneven limits let a weight range from -17 to 16; the decoder has to stop
                    // at the same values.
                    if (w >= -16) --w;
                } else {
                    if (w < 16) ++w;
                }
            }
        }
        return delta;
    }
};

// One LZ symbol with its extra bits and, for matches, the second symbol
// (a distance slot or a repeat-length slot) with its extra bits.
struct LzOp {
    std::uint16_t main = 0;
    std::uint8_t mainExtraBits = 0;
    std::uint8_t secondKind = 0;  // 0 none, 1 distance slot, 2 repeat-length slot
    std::uint32_t mainExtra = 0;
    std::uint16_t second = 0;
    std::uint8_t secondExtraBits = 0;
    std::uint32_t secondExtra = 0;
};

// The highest slot whose base does not exceed value; the rest goes into the slot's extra bits.
std::uint32_t lengthSlot(std::uint32_t value) {
    std::uint32_t i = 27;
    while (lengthBase[i] > value) --i;
    return i;
}
// The bases count from zero while distances count from 1, hence the + 1. A distance of 0 has no
// slot.
std::uint32_t distSlot(std::uint32_t distance) {
    std::uint32_t j = 47;
    while (distBase[j] + 1 > distance) --j;
    return j;
}
std::uint32_t shortSlot(std::uint32_t distance) {
    std::uint32_t i = 7;
    while (shortDistBase[i] + 1 > distance) --i;
    return i;
}
// Extra length that a far match carries without it being coded: 1 from distance 0x2000 and 2 from
// 0x40000. The coded length is reduced by this amount.
std::uint32_t longAdjust(std::uint32_t d) { return (d >= 0x2000) + (d >= 0x40000); }
// As longAdjust, with one more step at 0x101, for matches that name a recent distance.
std::uint32_t repAdjust(std::uint32_t d) { return (d >= 0x101) + (d >= 0x2000) + (d >= 0x40000); }

// The table of code lengths as level symbols, with run symbols 16, 17 and 18.
struct LevelOp {
    std::uint8_t symbol;
    std::uint8_t extraBits;
    std::uint8_t extra;
};

std::vector<LevelOp> levelOps(const std::uint8_t* lengths, int size, const std::uint8_t* prev, bool keep) {
    std::vector<LevelOp> ops;
    int i = 0;
    while (i < size) {
        if (lengths[i] == 0) {
            int run = 1;
            while (i + run < size && lengths[i + run] == 0 && run < 138) ++run;
            if (run >= 11) {
                // Covers 11 to 138 zeros in seven extra bits; 20 zeros are written as symbol 18
                // with the extra value 9.
                ops.push_back({18, 7, std::uint8_t(run - 11)});
                i += run;
                continue;
            }
            if (run >= 3) {
                ops.push_back({17, 3, std::uint8_t(run - 3)});
                i += run;
                continue;
            }
        } else if (i > 0 && lengths[i] == lengths[i - 1]) {
            // Symbol 16 copies the length before it, 3 to 6 times. Five lengths of 4 become one
            // plain 4 and a run of four with the extra value 1.
            int run = 1;
            while (i + run < size && lengths[i + run] == lengths[i - 1] && run < 6) ++run;
            if (run >= 3) {
                ops.push_back({16, 2, std::uint8_t(run - 3)});
                i += run;
                continue;
            }
        }
        // With keep, the difference modulo 16 is stored: an old length of 5 and a new one of 3
        // give 14, and 5 + 14 is 3 modulo 16. Runs hold actual lengths and do not use prev.
        ops.push_back({std::uint8_t((lengths[i] - (keep ? prev[i] : 0)) & 15), 0, 0});
        ++i;
    }
    return ops;
}

// Writes a table header and the lengths, delta-coded against prev or not, whichever is
// shorter; then prev holds the new lengths, as in the decoder.
void writeTable(BitWriter& w, bool audio, std::uint32_t channels, const std::uint8_t* lengths, int size,
                std::uint8_t* prev) {
    std::vector<LevelOp> best;
    HuffmanCode bestLevel;
    std::size_t bestBits = SIZE_MAX;
    bool bestKeep = false;
    // The header has the same size both ways and is left out of the comparison. On a tie the form
    // without prev stays.
    for (bool keep : {false, true}) {
        std::vector<LevelOp> ops = levelOps(lengths, size, prev, keep);
        std::uint32_t freq[kLevelSymbols] = {};
        for (const LevelOp& op : ops) ++freq[op.symbol];
        HuffmanCode level;
        level.build(freq, kLevelSymbols);
        std::size_t bits = 0;
        for (const LevelOp& op : ops) bits += level.lengths[op.symbol] + op.extraBits;
        if (bits < bestBits) {
            bestBits = bits;
            best = std::move(ops);
            bestLevel = level;
            bestKeep = keep;
        }
    }
    w.put(audio ? 1 : 0, 1);
    w.put(bestKeep ? 1 : 0, 1);
    if (audio) w.put(channels - 1, 2);
    for (int s = 0; s < kLevelSymbols; ++s) w.put(bestLevel.lengths[s], 4);
    for (const LevelOp& op : best) {
        bestLevel.put(w, op.symbol);
        w.put(op.extra, op.extraBits);
    }
    // Entries past size become zero, so a longer table that follows is coded against zeros there
    // and not against an older table.
    std::memset(prev, 0, kMaxLengths);
    std::memcpy(prev, lengths, std::size_t(size));
}

// Measures a table by writing it to a scratch buffer with a copy of prev, so the real previous
// lengths stay as they are for the coding that wins.
std::size_t tableBits(bool audio, std::uint32_t channels, const std::uint8_t* lengths, int size,
                      const std::uint8_t* prev) {
    BitWriter scratch;
    std::uint8_t copy[kMaxLengths];
    std::memcpy(copy, prev, kMaxLengths);
    writeTable(scratch, audio, channels, lengths, size, copy);
    return scratch.bits();
}

}  // namespace

// All that lasts from one pack call to the next. history grows by each entry and positions are
// indexes into it. The rep and audio members describe what the decoder holds after the bits
// written so far, so they may change only for symbols that are really written.
struct Rar20Packer::State {
    Rar20PackOptions options;
    std::vector<std::uint8_t> history;  // every byte of the window chain so far
    // Latest position for each hash, or -1 when there is none.
    std::vector<std::int32_t> head = std::vector<std::int32_t>(1 << kHashBits, -1);
    // Links a position to the previous one with the same hash, indexed by position modulo the
    // window size.
    std::vector<std::int32_t> chain = std::vector<std::int32_t>(kWindowMask + 1, -1);
    std::uint32_t hashed = 0;  // positions below this are in the hash chains

    std::uint8_t prevLengths[kMaxLengths] = {};
    RepState rep;
    AudioState audio;
    bool haveTables = false;
    bool audioBlock = false;
    std::uint32_t channelCount = 1;
    HuffmanCode mainCode, distCode, repLenCode, audioCode[4];

    // Puts the state back to the start of a stream. The old code tables stay in memory but are not
    // used, because haveTables is false until new ones are set.
    void reset() {
        history.clear();
        std::fill(head.begin(), head.end(), -1);
        std::fill(chain.begin(), chain.end(), -1);
        hashed = 0;
        std::memset(prevLengths, 0, sizeof prevLengths);
        rep = RepState{};
        audio = AudioState{};
        haveTables = false;
        audioBlock = false;
        channelCount = 1;
    }

    // Mixes three bytes into 16 bits, so p + 2 must lie inside history. Different byte triples can
    // share a hash, and matchLength sorts these out.
    std::uint32_t hashAt(std::uint32_t p) const {
        std::uint32_t v = history[p] | history[p + 1] << 8 | history[p + 2] << 16;
        return (v * 2654435761u) >> (32 - kHashBits);
    }
    void insertUpTo(std::uint32_t end) {
        // The last two positions cannot be hashed yet, as three bytes are needed: with 10 bytes
        // the last one hashed is 7. They are picked up by a later call once history has grown.
        std::uint32_t limit = history.size() >= 3 ? std::uint32_t(history.size() - 2) : 0;
        for (; hashed < end && hashed < limit; ++hashed) {
            std::uint32_t h = hashAt(hashed);
            chain[hashed & kWindowMask] = head[h];
            head[h] = std::int32_t(hashed);
        }
    }

    // The source may run on into the bytes being matched; at distance 1 a run of equal bytes
    // matches at its full length. The caller's maxLen must keep p + maxLen within history.
    std::uint32_t matchLength(std::uint32_t p, std::uint32_t from, std::uint32_t maxLen) const {
        const std::uint8_t* a = history.data() + p;
        const std::uint8_t* b = history.data() + from;
        std::uint32_t n = 0;
        while (n < maxLen && a[n] == b[n]) ++n;
        return n;
    }

    struct Choice {
        std::uint32_t length = 0;
        std::uint32_t distance = 0;
        std::int32_t gain = 0;  // bits saved against literals
    };

    // The cheapest way to code up to available bytes at distance, given the repeat state.
    static void consider(Choice& best, std::uint32_t available, std::uint32_t distance, const RepState& rs) {
        // Costs are fixed estimates in bits, because the Huffman lengths are not known until the
        // parse is done. Repeating a 10-byte match costs 5, a gain of 75. A tie keeps the earlier
        // offer.
        auto offer = [&](std::uint32_t length, std::int32_t cost) {
            std::int32_t gain = std::int32_t(length) * 8 - cost;
            if (gain > best.gain) best = {length, distance, gain};
        };
        // This form has no operands, so it can offer just the previous length, even if more bytes
        // match.
        if (distance == rs.lastDist && rs.lastLen >= 2 && available >= rs.lastLen) offer(rs.lastLen, 5);
        for (std::uint32_t k = 1; k <= 4; ++k) {
            if (rs.recentDist[(rs.recentIndex - k) & 3] != distance) continue;
            std::uint32_t adj = repAdjust(distance);
            std::uint32_t length = std::min(available, 257 + adj);
            // The implied length sets a minimum: at distance 0x2000 adj is 2 and fewer than 4
            // bytes cannot be expressed. An older slot with the same distance has the same limit,
            // so the search ends here.
            if (length < 2 + adj) break;
            offer(length, 7 + std::int32_t(lengthExtra[lengthSlot(length - 2 - adj)]));
            break;
        }
        // Two-byte matches have symbols of their own that reach back no further than 256.
        if (distance <= 256 && available >= 2) offer(2, 7 + std::int32_t(shortDistExtra[shortSlot(distance)]));
        std::uint32_t adj = longAdjust(distance);
        std::uint32_t length = std::min(available, 258 + adj);
        if (length >= 3 + adj)
            offer(length, 14 + std::int32_t(lengthExtra[lengthSlot(length - 3 - adj)] + distExtra[distSlot(distance)]));
    }

    Choice findMatch(std::uint32_t p, std::uint32_t entryEnd, const RepState& rs) {
        Choice best;
        // 260 is the longest length any form can express, 258 + 2 for the farthest distances.
        // Stopping at entryEnd keeps a match inside the current entry.
        std::uint32_t maxLen = std::min<std::uint32_t>(260, entryEnd - p);
        if (maxLen < 2) return best;
        for (std::uint32_t k = 1; k <= 4; ++k) {
            std::uint32_t d = rs.recentDist[(rs.recentIndex - k) & 3];
            // Skips unused slots and distances that reach back before the start of history.
            if (d == 0 || d > p || d > kMaxDistance) continue;
            std::uint32_t n = matchLength(p, p - d, maxLen);
            if (n >= 2) consider(best, n, d, rs);
        }
        if (maxLen >= 3 && p + 2 < history.size()) {
            std::int32_t cand = head[hashAt(p)];
            std::uint32_t longest = 0;
            for (int depth = 0; depth < kChainDepth && cand >= 0; ++depth) {
                std::uint32_t c = std::uint32_t(cand);
                if (c >= p || p - c > kMaxDistance) break;
                // A candidate that differs at the byte just past the best length cannot be longer,
                // so the full comparison is skipped.
                if (history[c + longest] == history[p + longest] || longest == 0) {
                    std::uint32_t n = matchLength(p, c, maxLen);
                    if (n >= 3 && n > longest) {
                        longest = n;
                        consider(best, n, p - c, rs);
                        if (n == maxLen) break;
                    }
                }
                std::int32_t next = chain[c & kWindowMask];
                // Links must lead to ever older positions. A slot reused by a newer position would
                // break that order and could make the walk go round in circles.
                if (next >= cand) break;
                cand = next;
            }
        }
        return best;
    }

    // Turns a chosen match into symbols and records it in rs. The order of the tests matches the
    // forms consider can offer, so a length and distance that did not come from there may fit none
    // of them.
    static LzOp matchOp(std::uint32_t length, std::uint32_t distance, RepState& rs) {
        LzOp op;
        std::uint32_t k = 0;
        for (std::uint32_t i = 1; i <= 4 && !k; ++i)
            if (rs.recentDist[(rs.recentIndex - i) & 3] == distance) k = i;
        std::uint32_t rAdj = repAdjust(distance), lAdj = longAdjust(distance);
        if (length == rs.lastLen && distance == rs.lastDist) {
            // The decoder takes both length and distance from the previous match, so nothing else
            // is stored.
            op.main = 256;
        } else if (k && length >= 2 + rAdj && length <= 257 + rAdj) {
            std::uint32_t v = length - 2 - rAdj, j = lengthSlot(v);
            // 257 to 260 name the recent distance by age, with 257 for the newest.
            op.main = std::uint16_t(256 + k);
            op.secondKind = 2;
            op.second = std::uint16_t(j);
            op.secondExtraBits = std::uint8_t(lengthExtra[j]);
            op.secondExtra = v - lengthBase[j];
        } else if (length == 2) {
            std::uint32_t i = shortSlot(distance);
            op.main = std::uint16_t(261 + i);
            op.mainExtraBits = std::uint8_t(shortDistExtra[i]);
            // Distance 1 is stored as 0.
            op.mainExtra = distance - 1 - shortDistBase[i];
        } else {
            std::uint32_t v = length - 3 - lAdj, i = lengthSlot(v), j = distSlot(distance);
            op.main = std::uint16_t(270 + i);
            op.mainExtraBits = std::uint8_t(lengthExtra[i]);
            op.mainExtra = v - lengthBase[i];
            op.secondKind = 1;
            op.second = std::uint16_t(j);
            op.secondExtraBits = std::uint8_t(distExtra[j]);
            op.secondExtra = distance - 1 - distBase[j];
        }
        rs.record(length, distance);
        return op;
    }

    // LZ parse from pos until at least blockEnd (the last match may run further);
    // returns where it stopped.
    std::uint32_t parseLz(std::uint32_t pos, std::uint32_t blockEnd, std::uint32_t entryEnd, RepState& rs,
                          std::vector<LzOp>& ops) {
        std::uint32_t p = pos;
        while (p < blockEnd) {
            insertUpTo(p);
            Choice here = findMatch(p, entryEnd, rs);
            // Looks one byte ahead, except for matches of 32 or more, which are taken at once to
            // save time.
            if (here.gain > 0 && here.length < 32 && p + 1 < blockEnd) {
                insertUpTo(p + 1);
                // Position p has been hashed by now, so the second search can also match at
                // distance 1.
                Choice next = findMatch(p + 1, entryEnd, rs);
                // The margin of 8 is the price of the extra literal: with a gain of 10 here, the
                // next match needs at least 19.
                if (next.gain > here.gain + 8) here.gain = 0;  // a literal now, the better match next
            }
            if (here.gain <= 0) {
                LzOp op;
                op.main = history[p];
                ops.push_back(op);
                ++p;
                continue;
            }
            ops.push_back(matchOp(here.length, here.distance, rs));
            p += here.length;
        }
        // Also hashes the inside of the last match, so the next block can refer to it.
        insertUpTo(p);
        return p;
    }

    // Uses the codes of the block just ended, because the decoder still reads with those when the
    // symbol arrives.
    void changeTables(BitWriter& w) {
        if (audioBlock)
            audioCode[audio.currentChannel].put(w, 256);
        else
            mainCode.put(w, 269);
    }

    std::vector<std::uint8_t> pack(std::span<const std::uint8_t> data, bool continueWindow) {
        // A window can be continued only if an earlier block left tables behind; otherwise the
        // entry starts afresh.
        if (!continueWindow || !haveTables) reset();
        std::uint32_t entryStart = std::uint32_t(history.size());
        history.insert(history.end(), data.begin(), data.end());
        std::uint32_t entryEnd = std::uint32_t(history.size());
        BitWriter w;
        std::uint32_t pos = entryStart;
        while (pos < entryEnd) {
            std::uint32_t blockEnd = std::min(entryEnd, pos + options.blockSize);
            // The parse updates a copy, since the block may still end up as audio.
            RepState rs = rep;
            std::vector<LzOp> ops;
            std::uint32_t end = parseLz(pos, blockEnd, entryEnd, rs, ops);

            std::uint32_t mainFreq[kMainSymbols] = {}, distFreq[kDistSymbols] = {}, repFreq[kRepLenSymbols] = {};
            for (const LzOp& op : ops) {
                ++mainFreq[op.main];
                if (op.secondKind == 1) ++distFreq[op.second];
                if (op.secondKind == 2) ++repFreq[op.second];
            }
            ++mainFreq[269];  // every table can hand over to the next one
            // The three alphabets lie one after the other: main, distance, repeat length. The
            // decoder reads them as one table.
            std::uint8_t lzLengths[kTableSize];
            huffmanLengths(mainFreq, kMainSymbols, lzLengths);
            huffmanLengths(distFreq, kDistSymbols, lzLengths + kMainSymbols);
            huffmanLengths(repFreq, kRepLenSymbols, lzLengths + kMainSymbols + kDistSymbols);
            // From here lzBits is the exact size of the LZ form, apart from the handover symbol.
            std::size_t lzBits = tableBits(false, 1, lzLengths, kTableSize, prevLengths);
            for (const LzOp& op : ops) {
                lzBits += lzLengths[op.main] + op.mainExtraBits + op.secondExtraBits;
                if (op.secondKind == 1) lzBits += lzLengths[kMainSymbols + op.second];
                if (op.secondKind == 2) lzBits += lzLengths[kMainSymbols + kDistSymbols + op.second];
            }

            std::uint32_t bestChannels = 0;
            // With forceAudio the LZ size is out of the race and the first audio candidate wins
            // over SIZE_MAX.
            std::size_t bestBits = options.forceAudio ? SIZE_MAX : lzBits;
            std::uint8_t audioLengths[kMaxLengths] = {};
            if (options.allowAudio || options.forceAudio) {
                for (std::uint32_t c = 1; c <= 4; ++c) {
                    if (options.forceAudio && options.audioChannels && c != options.audioChannels) continue;
                    // Each channel count starts from the same real state, so the trials do not
                    // affect each other.
                    AudioState trial = audio;
                    if (trial.currentChannel >= c) trial.currentChannel = 0;
                    std::vector<std::uint32_t> freq(kMaxLengths, 0);
                    // Audio covers the same bytes as the LZ parse, up to end and not blockEnd, so
                    // pos moves on equally for both.
                    for (std::uint32_t p = pos; p < end; ++p) {
                        ++freq[trial.currentChannel * kAudioSymbols + trial.encode(history[p])];
                        if (++trial.currentChannel == c) trial.currentChannel = 0;
                    }
                    std::uint8_t lengths[kMaxLengths] = {};
                    std::size_t bits = 0;
                    for (std::uint32_t k = 0; k < c; ++k) {
                        std::uint32_t* f = freq.data() + k * kAudioSymbols;
                        // Gives the handover symbol a code in each channel, since the block can
                        // end on any of them. The size below leaves it out, as the LZ size does.
                        ++f[256];
                        huffmanLengths(f, kAudioSymbols, lengths + k * kAudioSymbols);
                        for (int s = 0; s < 256; ++s) bits += std::size_t(f[s]) * lengths[k * kAudioSymbols + s];
                    }
                    bits += tableBits(true, c, lengths, int(c * kAudioSymbols), prevLengths);
                    if (bits < bestBits) {
                        bestBits = bits;
                        bestChannels = c;
                        std::memcpy(audioLengths, lengths, sizeof lengths);
                    }
                }
            }

            // The first block of a fresh stream starts directly with its table. Later blocks, and
            // the first block of a continued entry, are announced by a symbol in the old codes.
            if (haveTables) changeTables(w);
            if (bestChannels == 0) {
                writeTable(w, false, 1, lzLengths, kTableSize, prevLengths);
                mainCode.setLengths(lzLengths, kMainSymbols);
                distCode.setLengths(lzLengths + kMainSymbols, kDistSymbols);
                repLenCode.setLengths(lzLengths + kMainSymbols + kDistSymbols, kRepLenSymbols);
                audioBlock = false;
                for (const LzOp& op : ops) {
                    mainCode.put(w, op.main);
                    w.put(op.mainExtra, op.mainExtraBits);
                    if (op.secondKind == 1) distCode.put(w, op.second);
                    if (op.secondKind == 2) repLenCode.put(w, op.second);
                    w.put(op.secondExtra, op.secondExtraBits);
                }
                // The distances recorded during the parse become real only now. After an audio
                // block rep stays as it was.
                rep = rs;
            } else {
                std::uint32_t c = bestChannels;
                writeTable(w, true, c, audioLengths, int(c * kAudioSymbols), prevLengths);
                audioBlock = true;
                channelCount = c;
                // The trial made the same correction, so the counted symbols and the written ones
                // agree.
                if (audio.currentChannel >= c) audio.currentChannel = 0;
                for (std::uint32_t k = 0; k < c; ++k) audioCode[k].setLengths(audioLengths + k * kAudioSymbols, kAudioSymbols);
                for (std::uint32_t p = pos; p < end; ++p) {
                    // Runs the predictor again, this time on the real state. A symbol the trial
                    // did not count would have no code.
                    audioCode[audio.currentChannel].put(w, int(audio.encode(history[p])));
                    if (++audio.currentChannel == c) audio.currentChannel = 0;
                }
            }
            haveTables = true;
            pos = end;
        }
        return w.finish();
    }
};

Rar20Packer::Rar20Packer(Rar20PackOptions options) : state_(std::make_unique<State>()) {
    state_->options = options;
    // With a block size of 0 the parse would stop where it started and the loop in pack would not
    // end.
    if (state_->options.blockSize == 0) state_->options.blockSize = 32768;
}

// Defined here because unique_ptr needs the complete State type to delete it.
Rar20Packer::~Rar20Packer() = default;

std::vector<std::uint8_t> Rar20Packer::pack(std::span<const std::uint8_t> data, bool continueWindow) {
    return state_->pack(data, continueWindow);
}

}  // namespace veldmoor
