// The archive reader: walks the RAR 2.x block headers once per bound archive, then
// serves lookups from that index. Every read is checked against the archive's size;
// compressed entries go through RarUnpacker, and every result passes its CRC-32.
#include "assets/pak_archive.h"

#include <cstdio>
#include <cstring>

#include "assets/crc32.h"
#include "assets/rar20_unpacker.h"
#include "platform/platform.h"

namespace veldmoor {
namespace {

constexpr std::uint8_t kMarker[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr std::uint32_t kMainHeaderSize = 13;
constexpr std::uint32_t kBlockHeaderSize = 32;  // every block is read as this much
constexpr std::size_t kMaxNameLength = 259;

constexpr std::uint8_t kFileBlock = 0x74;
constexpr std::uint8_t kSubBlock = 0x77;
constexpr std::uint8_t kEndBlock = 0x7B;
constexpr std::uint32_t kEndBlockSize = 7;  // header CRC, type, flags, size: nothing else
constexpr std::uint16_t kHasData = 0x8000;
constexpr std::uint16_t kSolidEntry = 0x0010;
constexpr std::uint16_t kEncrypted = 0x0004;
constexpr std::uint16_t kSolidArchive = 0x0008;
constexpr std::uint8_t kStored = 0x30;
constexpr std::uint64_t kMaxBytesPerSymbol = 260;  // longest RAR 2.0 match

std::uint16_t get16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// A read of n bytes at offset: succeeds only when n > 0 and the bytes lie inside.
bool inside(const ArchiveImage& image, std::uint32_t offset, std::uint64_t n) {
    return n > 0 && std::uint64_t(offset) + n <= image.size;
}

void warnEntry(const PakEntry& entry, const char* what) {
    std::fprintf(stderr, "veldmoor3d: archive: \"%s\" %s\n", entry.name.c_str(), what);
}

PakFile allocateOutput(std::uint32_t size) {
    PakFile file;
    // One byte at least, so that an empty file is still a found file.
    file.data.reset(static_cast<std::uint8_t*>(std::calloc(size ? size : 1, 1)));
    if (file.data) file.size = size;
    return file;
}

}  // namespace

std::string pakNameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c == '\\' || c == '/')
            c = '_';
        else if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return key;
}

PakIndex indexArchive(const ArchiveImage& image) {
    PakIndex index;
    if (!inside(image, 0, sizeof kMarker) || std::memcmp(image.data, kMarker, sizeof kMarker) != 0) {
        index.stopReason = "no RAR marker";
        return index;
    }
    if (!inside(image, sizeof kMarker, kMainHeaderSize)) {
        index.stopReason = "main header truncated";
        return index;
    }
    const std::uint8_t* main = image.data + sizeof kMarker;
    index.marker = true;
    index.mainFlags = get16(main + 3);
    index.solid = (index.mainFlags & kSolidArchive) != 0;

    std::uint32_t pos = sizeof kMarker + get16(main + 5);
    for (;;) {
        if (!inside(image, pos, kBlockHeaderSize)) {
            // Fewer bytes than a block header: the walk ends here. The 7-byte block that
            // closes an archive written by RAR tools is its normal end, not damage.
            const bool endBlock = inside(image, pos, kEndBlockSize) && image.data[pos + 2] == kEndBlock &&
                                  get16(image.data + pos + 5) >= kEndBlockSize &&
                                  inside(image, pos, get16(image.data + pos + 5));
            if (pos != image.size && !endBlock) index.stopReason = "block truncated at byte " + std::to_string(pos);
            return index;
        }
        const std::uint8_t* block = image.data + pos;
        std::uint8_t type = block[2];
        std::uint16_t flags = get16(block + 3);
        std::uint16_t headerSize = get16(block + 5);
        if (headerSize < 7) {
            index.stopReason = "header size below 7 at byte " + std::to_string(pos);
            return index;
        }
        // 32-bit arithmetic on purpose: a size that wraps lands at or before pos and is rejected.
        std::uint32_t next = pos + headerSize + ((flags & kHasData) ? get32(block + 7) : 0);
        if (next <= pos) {
            index.stopReason = "block size wraps at byte " + std::to_string(pos);
            return index;
        }
        if (type == kSubBlock) {
            index.stopReason = "sub-block at byte " + std::to_string(pos);
            return index;
        }
        if (type == kFileBlock) {
            PakEntry entry;
            entry.headerPos = pos;
            entry.dataPos = pos + headerSize;
            entry.packedSize = get32(block + 7);
            entry.unpackedSize = get32(block + 11);
            entry.hostOs = block[15];
            entry.fileCrc = get32(block + 16);
            entry.version = block[24];
            entry.method = block[25];
            entry.flags = flags;
            std::size_t nameLength = std::min<std::size_t>(get16(block + 26), kMaxNameLength);
            if (inside(image, pos + kBlockHeaderSize, nameLength)) {
                const char* name = reinterpret_cast<const char*>(block + kBlockHeaderSize);
                entry.name.assign(name, strnlen(name, nameLength));
            }
            if (!entry.name.empty())
                index.byName.try_emplace(pakNameKey(entry.name), std::uint32_t(index.entries.size()));
            index.entries.push_back(std::move(entry));
        }
        pos = next;
    }
}

PakFile extractEntry(const ArchiveImage& image, const PakIndex& index, std::size_t entryIndex,
                     bool warn) {
    if (entryIndex >= index.entries.size()) return {};
    const PakEntry& target = index.entries[entryIndex];
    // A solid archive's window is built by every entry before the one asked for.
    std::size_t first = index.solid ? 0 : entryIndex;
    std::unique_ptr<RarUnpacker> unpacker;
    PakFile output;
    for (std::size_t i = first; i <= entryIndex; ++i) {
        const PakEntry& entry = index.entries[i];
        bool wanted = i == entryIndex;
        if (entry.version < 13 || entry.version > 20) {
            if (warn) warnEntry(entry, "needs an unsupported unpack version");
            return {};
        }
        // The archives carry no encrypted entries; such an entry counts as not found.
        if (entry.flags & kEncrypted) return {};
        // Sizes no data area could fill are corrupt: a stored entry holds its bytes, and a
        // RAR 2.0 symbol (at least one bit) yields at most 260 bytes. Checked before the
        // output is allocated, so a bad header cannot claim gigabytes.
        std::uint64_t limit = entry.method == kStored ? entry.packedSize
                                                      : (std::uint64_t(entry.packedSize) + 8) * 8 * kMaxBytesPerSymbol;
        if (entry.unpackedSize > limit) {
            if (warn) warnEntry(entry, "claims more bytes than its data can hold");
            return {};
        }
        if (entry.packedSize > 0 && !inside(image, entry.dataPos, entry.packedSize)) {
            if (warn) warnEntry(entry, "packed data runs past the end of the archive");
            return {};
        }
        if (wanted) {
            output = allocateOutput(entry.unpackedSize);
            if (!output) return {};
        }
        if (entry.method == kStored) {
            if (!wanted) continue;
            if (entry.unpackedSize > 0) std::memcpy(output.data.get(), image.data + entry.dataPos, entry.unpackedSize);
            continue;
        }
        // The 1 MiB window is only needed once an entry is compressed.
        if (!unpacker) {
            unpacker = std::make_unique<RarUnpacker>();
            if (!unpacker->allocate()) return {};
        }
        RarSink sink{wanted ? output.data.get() : nullptr, entry.unpackedSize, 0};
        std::span<const std::uint8_t> packed;
        if (entry.packedSize > 0) packed = {image.data + entry.dataPos, entry.packedSize};
        unpacker->unpack(packed, entry.unpackedSize, (entry.flags & kSolidEntry) != 0, sink);
    }
    if (crc32(output.bytes()) != target.fileCrc) {
        if (warn) warnEntry(target, "fails its CRC-32 check");
        return {};
    }
    return output;
}

void PakArchive::open(Platform& platform) {
    bind(platform.findResource("MediaData", 148), platform.findResource("MediaData", 150));
}

void PakArchive::bind(std::span<const std::uint8_t> media, std::span<const std::uint8_t> glyphs) {
    auto image = [](std::span<const std::uint8_t> bytes) {
        ArchiveImage result;
        if (!bytes.empty() && bytes.size() <= 0xFFFFFFFFu) {
            result.data = bytes.data();
            result.size = std::uint32_t(bytes.size());
        }
        return result;
    };
    media_ = image(media);
    glyphs_ = image(glyphs);
    mediaIndex_ = indexArchive(media_);
    glyphIndex_ = indexArchive(glyphs_);
}

PakFile PakArchive::lookup(const ArchiveImage& image, const PakIndex& index,
                           const std::string& key) const {
    auto found = index.byName.find(key);
    if (found == index.byName.end()) return {};
    return extractEntry(image, index, found->second);
}

std::span<const std::uint8_t> PakArchive::storedMediaEntry(std::size_t entryIndex) const {
    if (mediaIndex_.solid || entryIndex >= mediaIndex_.entries.size()) return {};
    const PakEntry& entry = mediaIndex_.entries[entryIndex];
    if (entry.version < 13 || entry.version > 20 || (entry.flags & kEncrypted) || entry.method != kStored) return {};
    if (entry.unpackedSize == 0 || entry.unpackedSize > entry.packedSize || !inside(media_, entry.dataPos, entry.unpackedSize))
        return {};
    const std::span<const std::uint8_t> bytes(media_.data + entry.dataPos, entry.unpackedSize);
    if (crc32(bytes) != entry.fileCrc) return {};
    return bytes;
}

PakFile PakArchive::openFile(std::string_view path) const {
    // Names are C strings in the archive: a path ends at its first NUL.
    path = path.substr(0, std::min(path.size(), path.find('\0')));
    if (path.empty() || path.size() > kMaxNameLength) return {};
    std::string key = pakNameKey(path);
    if (PakFile file = lookup(media_, mediaIndex_, key)) return file;
    return lookup(glyphs_, glyphIndex_, key);
}

}  // namespace veldmoor
