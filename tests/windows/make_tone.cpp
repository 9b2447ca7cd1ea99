// Writes a short Ogg Vorbis tone for the Windows saver's music test: one second of
// 440 Hz, mono, at 22050 Hz (half the output rate, so playback resamples it).
#include <cstdio>

#include "tests/unit/ogg_vorbis_fixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-tone OUT.ogg\n");
        return 2;
    }
    const int rate = 22050;
    const std::vector<std::uint8_t> file =
        veldmoor::test::encodeOggVorbis(veldmoor::test::sineTone(440.0, 1.0, rate, 1, 0.5f), 1, rate);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (file.empty() || !out) return 1;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
