// inspect for RAR archives: the block walk of the archive reader, and every entry
// extracted through the reader to prove it decodes and passes its CRC-32.
#include <string>

#include "assets/pak_archive.h"
#include "tools/assets/file_summary.h"

namespace veldmoor {

void inspectRar(JsonWriter& json, std::span<const std::uint8_t> bytes) {
    ArchiveImage image;
    if (bytes.size() <= 0xFFFFFFFFu) {
        image.data = bytes.data();
        image.size = std::uint32_t(bytes.size());
    }
    PakIndex index = indexArchive(image);
    std::string error = index.stopReason;
    for (std::size_t i = 0; i < index.entries.size() && error.empty(); ++i) {
        if (!extractEntry(image, index, i, false))
            error = "entry \"" + index.entries[i].name + "\" does not extract";
    }
    json.key("complete").boolean(error.empty());
    if (error.empty())
        json.key("error").null();
    else
        json.key("error").string(error);
    json.key("solid").boolean(index.solid);
    json.key("entries").beginArray();
    for (const PakEntry& e : index.entries) {
        json.beginObject();
        json.key("name").string(e.name);
        json.key("packed").integer(e.packedSize);
        json.key("unpacked").integer(e.unpackedSize);
        json.key("method").integer(e.method);
        json.key("version").integer(e.version);
        json.key("flags").integer(e.flags);
        json.key("crc32").string(hex8(e.fileCrc));
        json.endObject();
    }
    json.endArray();
}

}  // namespace veldmoor
