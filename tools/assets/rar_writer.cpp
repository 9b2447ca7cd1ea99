// The RAR 2.x container: block headers with their CRC-16 (the low half of a CRC-32
// over the header after its CRC field), file CRC-32s, folder entries.
#include "tools/assets/rar_writer.h"

#include <set>

#include "assets/crc32.h"
#include "tools/assets/rar20_packer.h"

namespace veldmoor {
namespace {

constexpr std::uint8_t kMarker[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr std::uint16_t kHasData = 0x8000;
constexpr std::uint16_t kSolidEntry = 0x0010;
constexpr std::uint16_t kFolderFlags = 0x00E0;
constexpr std::uint16_t kSolidArchive = 0x0008;
constexpr std::uint8_t kHostWin32 = 2;
constexpr std::uint32_t kFileTime = 0x5C210000;  // 2026-01-01 00:00 in DOS form: fixed, reproducible
constexpr std::uint32_t kAttrFile = 0x20;
constexpr std::uint32_t kAttrFolder = 0x10;

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Sets the CRC field of the block that starts at start and runs to the end of out.
void sealHeader(std::vector<std::uint8_t>& out, std::size_t start) {
    std::uint32_t crc = crc32(std::span<const std::uint8_t>(out).subspan(start + 2));
    out[start] = std::uint8_t(crc);
    out[start + 1] = std::uint8_t(crc >> 8);
}

struct FileHeader {
    std::string name;
    std::uint16_t flags = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t unpackedSize = 0;
    std::uint32_t fileCrc = 0;
    std::uint8_t method = 0x30;
    std::uint32_t attributes = kAttrFile;
};

void writeFileHeader(std::vector<std::uint8_t>& out, const FileHeader& h) {
    std::size_t start = out.size();
    put16(out, 0);
    out.push_back(0x74);
    put16(out, h.flags | kHasData);
    put16(out, std::uint32_t(32 + h.name.size()));
    put32(out, h.packedSize);
    put32(out, h.unpackedSize);
    out.push_back(kHostWin32);
    put32(out, h.fileCrc);
    put32(out, kFileTime);
    out.push_back(20);
    out.push_back(h.method);
    put16(out, std::uint32_t(h.name.size()));
    put32(out, h.attributes);
    out.insert(out.end(), h.name.begin(), h.name.end());
    sealHeader(out, start);
}

}  // namespace

std::vector<std::uint8_t> writeRarArchive(std::span<const RarSource> entries,
                                          const RarWriteOptions& options) {
    std::vector<std::uint8_t> out(kMarker, kMarker + sizeof kMarker);
    std::size_t mainStart = out.size();
    put16(out, 0);
    out.push_back(0x73);
    put16(out, options.solid ? kSolidArchive : 0);
    put16(out, 13);
    put16(out, 0);
    put32(out, 0);
    sealHeader(out, mainStart);

    std::set<std::string> folders;
    Rar20Packer packer;
    bool windowStarted = false;
    for (const RarSource& source : entries) {
        std::string name = source.name;
        for (char& c : name)
            if (c == '/') c = '\\';
        for (std::size_t cut = name.find('\\'); cut != std::string::npos; cut = name.find('\\', cut + 1)) {
            std::string folder = name.substr(0, cut);
            if (folder.empty() || !folders.insert(folder).second) continue;
            FileHeader h;
            h.name = folder;
            h.flags = kFolderFlags;
            h.attributes = kAttrFolder;
            writeFileHeader(out, h);
        }
        FileHeader h;
        h.name = name;
        h.unpackedSize = std::uint32_t(source.bytes.size());
        h.fileCrc = crc32(source.bytes);
        std::vector<std::uint8_t> packed;
        // Empty files are stored: a compressed entry of no bytes would carry a table for nothing.
        if (options.compress && !source.bytes.empty()) {
            bool continueWindow = options.solid && windowStarted;
            packed = packer.pack(source.bytes, continueWindow);
            windowStarted = true;
            // Outside a solid window an entry that does not shrink is better stored.
            if (options.solid || packed.size() < source.bytes.size()) {
                h.method = 0x33;
                if (continueWindow) h.flags |= kSolidEntry;
            }
        }
        const std::vector<std::uint8_t>& data = h.method == 0x30 ? source.bytes : packed;
        h.packedSize = std::uint32_t(data.size());
        writeFileHeader(out, h);
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

}  // namespace veldmoor
