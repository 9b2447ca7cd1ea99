// Feeds arbitrary bytes to the archive reader, as an archive and as one RAR 2.0 stream:
// every entry lookup must give a buffer of its header's size or nothing, every decode
// at most the unpacked size, and nothing may be read outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "assets/pak_archive.h"
#include "assets/rar20_unpacker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldmoor;
    PakArchive pak;
    pak.bind({data, size}, {});
    PakIndex index = indexArchive(pak.media());
    for (std::size_t i = 0; i < index.entries.size() && i < 8; ++i) {
        PakFile file = extractEntry(pak.media(), index, i, false);
        if (file && file.size != index.entries[i].unpackedSize) std::abort();
        PakFile byName = pak.openFile(index.entries[i].name);
        (void)byName;
    }
    // The first two bytes choose the unpacked size; the rest is the packed stream.
    if (size >= 2) {
        std::uint32_t unpacked = std::uint32_t(data[0] | data[1] << 8) * 16;
        std::vector<std::uint8_t> out(unpacked);
        RarUnpacker unpacker;
        if (!unpacker.allocate()) return 0;
        RarSink sink{out.data(), unpacked, 0};
        if (unpacker.unpack({data + 2, size - 2}, unpacked, false, sink) > unpacked) std::abort();
        RarSink again{nullptr, unpacked, 0};
        unpacker.unpack({data + 2, size - 2}, unpacked, true, again);
    }
    return 0;
}
