// Reads files out of the two embedded RAR 2.x archives (the media archive, resource
// "MediaData" 148, then the clock-glyph archive, 150): name lookup that ignores case and
// slash direction, stored and RAR 2.0 compressed entries, CRC-32 check.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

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

    const ArchiveImage& media() const { return media_; }
    const ArchiveImage& glyphs() const { return glyphs_; }

private:
    ArchiveImage media_;
    ArchiveImage glyphs_;
};

}  // namespace veldmoor
