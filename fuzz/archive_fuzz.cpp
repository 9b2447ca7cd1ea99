// Feeds arbitrary bytes to the archive reader as the media archive and looks up a few
// names: every lookup must give a whole file or nothing, never read outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "assets/pak_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    veldmoor::PakArchive archive;
    archive.bind({data, size}, {data, size});
    for (const char* path : {"Textures/tex_default.tga", "Models/test.bss", "a", "Textures\\tex_sym_0.tga"}) {
        const veldmoor::PakFile file = archive.openFile(path);
        if (file && file.size == 0 && file.data == nullptr) std::abort();
    }
    return 0;
}
