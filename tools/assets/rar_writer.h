// Writes RAR 2.x archives in memory: marker, main header, one file header per entry
// (unpack version 20, CRC-32 of the data, header CRCs), folder entries for the folders
// the names use, entries stored (method 0x30) or RAR 2.0 compressed (method 0x33).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace veldmoor {

// One file to put in an archive. The name may use '/' or '\' between folders; the
// archive stores backslashes ("Textures\tex_default.tga").
struct RarSource {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct RarWriteOptions {
    bool compress = false;  // RAR 2.0 method 0x33 instead of stored 0x30
    bool solid = false;     // one window over all compressed entries (main header flag 0x0008)
};

// The archive holding entries in the order given, each folder entry written before the
// first file inside it. Deterministic: the same entries give the same bytes.
std::vector<std::uint8_t> writeRarArchive(std::span<const RarSource> entries,
                                          const RarWriteOptions& options = {});

}  // namespace veldmoor
