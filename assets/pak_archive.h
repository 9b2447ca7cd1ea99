// Reads files out of the two embedded RAR 2.x archives (the media archive, resource
// "MediaData" 148, then the clock-glyph archive, 150): name lookup that ignores case and
// slash direction, stored and RAR 2.0 compressed entries, CRC-32 check.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veldmoor {

class Platform;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// One embedded archive: read only, valid for the life of the process.
struct ArchiveImage {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};

// The result of a lookup: a buffer allocated for this one call, owned by the caller;
// null data and size 0 when the file was not found or could not be extracted.
struct PakFile {
    std::unique_ptr<std::uint8_t[], FreeDeleter> data;
    std::uint32_t size = 0;

    explicit operator bool() const { return data != nullptr; }
    std::span<const std::uint8_t> bytes() const { return {data.get(), size}; }
};

// One file header met by the block walk, with the fields the reader uses.
struct PakEntry {
    std::string name;              // as stored, cut to 259 bytes
    std::uint32_t headerPos = 0;   // offset of the block
    std::uint32_t dataPos = 0;     // offset of the packed data (block + header size)
    std::uint32_t packedSize = 0;
    std::uint32_t unpackedSize = 0;
    std::uint32_t fileCrc = 0;
    std::uint16_t flags = 0;
    std::uint8_t hostOs = 0;
    std::uint8_t version = 0;      // unpack version
    std::uint8_t method = 0;       // 0x30 stored, anything else RAR 2.0 compressed
};

// The file headers of one archive in block order, found by one walk from the start.
// Built once when an archive is bound, so that a lookup does not walk the blocks again.
struct PakIndex {
    bool marker = false;            // the archive starts with the RAR marker and main header
    bool solid = false;             // main header flag 0x0008
    std::uint16_t mainFlags = 0;
    std::vector<PakEntry> entries;
    std::string stopReason;         // empty when the walk ran to the end of the bytes or of an end-of-archive block
    std::unordered_map<std::string, std::uint32_t> byName;  // name key -> first entry
};

// The lookup key of a name: slashes and backslashes become '_', letters upper case.
std::string pakNameKey(std::string_view name);

// Walks the blocks of an archive and lists its file headers; stops where the bytes
// end or a block is corrupt (stopReason says which).
PakIndex indexArchive(const ArchiveImage& image);

// Extracts entry number entryIndex of an indexed archive (decoding the entries before
// it first when the archive is solid) and checks its CRC-32; {null, 0} on any failure.
// warn: print one line on stderr when the entry is rejected as corrupt.
PakFile extractEntry(const ArchiveImage& image, const PakIndex& index, std::size_t entryIndex,
                     bool warn = true);

class PakArchive {
public:
    // Binds the two "MediaData" resources 148 and 150 of the program; a missing
    // resource leaves its image empty.
    void open(Platform& platform);
    // Binds archives given as bytes (tests, --media). The bytes must outlive the archive.
    void bind(std::span<const std::uint8_t> media, std::span<const std::uint8_t> glyphs);

    // The file at path, from the media archive or else the glyph archive; {null, 0}
    // when it is in neither. Never shows a message.
    PakFile openFile(std::string_view path) const;

    // The bytes of entry entryIndex of the media archive where they lie, without a copy:
    // only for a stored, unencrypted entry of an archive that is not solid, whose bytes
    // pass the CRC-32 check. Empty otherwise (openFile then decides what the entry gives).
    // Safe to call from several threads at once.
    std::span<const std::uint8_t> storedMediaEntry(std::size_t entryIndex) const;
    const PakIndex& mediaIndex() const { return mediaIndex_; }

    const ArchiveImage& media() const { return media_; }
    const ArchiveImage& glyphs() const { return glyphs_; }

private:
    PakFile lookup(const ArchiveImage& image, const PakIndex& index, const std::string& key) const;

    ArchiveImage media_;
    ArchiveImage glyphs_;
    PakIndex mediaIndex_;
    PakIndex glyphIndex_;
};

}  // namespace veldmoor
