// veldmoor-media OUTDIR: writes the embedded pictures and the music track:
//   glyphs.rar    the clock-glyph archive (resource "MediaData" 150), RAR 2.0 compressed
//   loading.jpg   the loading picture (156); corner.tga (158); clear.tga (159-161)
//   music.ogg     "Music/music.ogg" for the media archive
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tools/assets/rar_writer.h"
#include "tools/content/media/glyph_pictures.h"
#include "tools/content/media/loading_pictures.h"
#include "tools/content/media/music_synth.h"

namespace {

// Generates the embedded pictures and the music in memory and writes each result as one file into
// the directory given on the command line. The clock glyphs and a thumbnail are gathered into one
// source list first and become a single compressed archive. The exit code is 2 for wrong usage, 1
// for a failed write and 0 otherwise.
bool write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veldmoor-media OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    constexpr std::uint32_t kSeed = 7;

    std::vector<veldmoor::RarSource> glyphs;
    for (const veldmoor::media::MediaFile& f : veldmoor::media::makeClockGlyphs()) glyphs.push_back({f.path, f.bytes});
    // The thumbnail goes in after all the clock glyphs, and its seed is the one the loading
    // picture gets below.
    const veldmoor::media::MediaFile thumb = veldmoor::media::makeGlyphArchiveThumbnail(kSeed);
    glyphs.push_back({thumb.path, thumb.bytes});
    veldmoor::RarWriteOptions compressed;
    compressed.compress = true;

    // The chain stops at the first failed write: later pictures and the music are then not even
    // generated, while files already written stay in the directory.
    const bool ok = write(dir / "glyphs.rar", veldmoor::writeRarArchive(glyphs, compressed)) &&
                    write(dir / "loading.jpg", veldmoor::media::makeLoadingPicture(kSeed)) &&
                    write(dir / "corner.tga", veldmoor::media::makeCornerPicture()) &&
                    write(dir / "clear.tga", veldmoor::media::makeCornerPlaceholder()) &&
                    write(dir / "music.ogg", veldmoor::media::makeMusic());
    if (!ok) std::fprintf(stderr, "veldmoor-media: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
