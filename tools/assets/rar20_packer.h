// Our RAR 2.0 compressor: LZ77 with hash chains over the 1 MiB window, canonical
// Huffman codes limited to 15 bits, each table delta-coded against the previous one,
// a new table for every block of about 32 KB, and the audio mode for a block when it
// codes smaller than LZ. Keeps its window across entries of a solid archive.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace veldmoor {

struct Rar20PackOptions {
    std::uint32_t blockSize = 32768;  // input bytes per table
    bool allowAudio = true;           // try the audio mode for every block
    bool forceAudio = false;          // audio blocks only (tests of the audio mode)
    std::uint32_t audioChannels = 0;  // with forceAudio: 1..4 channels, 0 = best
};

class Rar20Packer {
public:
    explicit Rar20Packer(Rar20PackOptions options = {});
    ~Rar20Packer();
    Rar20Packer(const Rar20Packer&) = delete;
    Rar20Packer& operator=(const Rar20Packer&) = delete;

    // The packed bytes of one entry. continueWindow: the entry follows the previous one
    // in a solid window (its header carries flag 0x0010); otherwise everything restarts.
    std::vector<std::uint8_t> pack(std::span<const std::uint8_t> data, bool continueWindow);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace veldmoor
