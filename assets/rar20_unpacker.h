// The RAR 2.0 decompressor: LZ77 over a 1 MiB ring window with canonical Huffman codes
// whose lengths are delta-coded against the previous table, plus the audio mode (an
// adaptive linear predictor per channel). Used by the archive reader for entries with
// a method other than stored; carries its window and tables over solid entries.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace veldmoor {

// Receives the unpacked bytes in order. Never accepts more than capacity bytes; with
// a null out it counts and discards them (entries decoded only to advance a solid
// window).
struct RarSink {
    std::uint8_t* out = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t written = 0;

    // Takes up to capacity - written of the n bytes; false when some were refused.
    bool accept(const std::uint8_t* bytes, std::uint32_t n);
};

// A canonical Huffman decoding table. limit/firstIndex/symbols follow the format's
// construction; fast[] maps the next 10 bits straight to (symbol << 4 | length) for
// codes of up to 10 bits (kLongCode: take the long path).
struct DecodeTable {
    static constexpr int kMaxSymbols = 298;
    static constexpr int kFastBits = 10;
    static constexpr std::uint16_t kLongCode = 0xFFFF;
    std::uint32_t symbolCount = 0;
    std::uint32_t limit[16] = {};
    std::uint32_t firstIndex[16] = {};
    std::uint16_t symbols[kMaxSymbols] = {};
    std::uint16_t fast[1 << kFastBits] = {};
};

// Builds table from n code lengths (each 0..15, 0 = absent), n <= DecodeTable::kMaxSymbols.
void buildDecodeTable(DecodeTable& table, const std::uint8_t* lengths, std::uint32_t n);

class RarUnpacker {
public:
    static constexpr std::uint32_t kWindowSize = 0x100000;

    RarUnpacker();
    ~RarUnpacker();
    RarUnpacker(const RarUnpacker&) = delete;
    RarUnpacker& operator=(const RarUnpacker&) = delete;

    // Allocates the 1 MiB window; false when memory is short. Must succeed before unpack.
    bool allocate();

    // Decodes one entry's packed bytes into sink until unpackedSize bytes are produced,
    // the sink refuses more, or the data runs out. solid: continue the window, tables
    // and predictor state of the previous entry instead of starting cleared. Returns
    // the number of bytes the sink accepted. Corrupt data gives wrong bytes (the
    // caller's CRC check rejects them), never a read outside packed or the window.
    std::uint32_t unpack(std::span<const std::uint8_t> packed, std::uint32_t unpackedSize,
                         bool solid, RarSink& sink);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace veldmoor
