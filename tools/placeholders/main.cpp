// veldmoor-placeholders OUTDIR: small stand-in media so that every step of the saver
// builds and runs before the real generated media exist. Writes
//   placeholder-media.rar   a media archive holding only the default texture
//   placeholder-icon.png    the 64 x 64 icon of the desktop entry
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

#include "tools/assets/rar_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds an uncompressed true-colour TGA: an 18-byte header, then the pixels. The input holds four
// bytes per pixel whatever `components` says; 3 drops the alpha byte, 4 keeps it.
Bytes targa(int width, int height, int components, const Bytes& rgba) {
    Bytes file(18, 0);
    file[2] = 2;
    // Sizes are stored low byte first, so 300 would become 44, 1.
    file[12] = static_cast<std::uint8_t>(width);
    file[13] = static_cast<std::uint8_t>(width >> 8);
    file[14] = static_cast<std::uint8_t>(height);
    file[15] = static_cast<std::uint8_t>(height >> 8);
    file[16] = static_cast<std::uint8_t>(components * 8);
    // The low bits give the alpha depth. The origin bits stay 0, so the first input row is the
    // bottom of the picture.
    file[17] = components == 4 ? 8 : 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // TGA stores blue, green, red.
        file.insert(file.end(), {rgba[i + 2], rgba[i + 1], rgba[i]});
        if (components == 4) file.push_back(rgba[i + 3]);
    }
    return file;
}

bool writeIcon(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    // libpng reports an error by jumping back here with a non-zero value. That skips the drawing
    // and leaves `ok` false, while the cleanup below still runs.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, 64, 64, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < 64; ++y) {
            Bytes row(64 * 4);
            for (int x = 0; x < 64; ++x) {
                // An arched doorway of warm light on a dark ground.
                const int dx = x - 32;
                // The half circle has radius 14 (196 = 14 * 14) about (32, 24), matching the width
                // of the straight part below. Its top row is 11, so the frame from row 8 shows
                // three rows above it.
                const bool arch = (y >= 24 && y < 56 && dx > -14 && dx < 14) || (y < 24 && dx * dx + (y - 24) * (y - 24) < 196);
                const bool frame = !arch && y >= 8 && y < 58 && dx > -20 && dx < 20;
                row[x * 4] = arch ? 250 : frame ? 90 : 30;
                row[x * 4 + 1] = arch ? 200 : frame ? 60 : 24;
                row[x * 4 + 2] = arch ? 110 : frame ? 40 : 36;
                row[x * 4 + 3] = 255;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // Closing comes first in the test so that it happens even after a failed drawing; it also
    // flushes, so a late write error counts.
    return std::fclose(file) == 0 && ok;
}

// A failed open marks the stream bad, so the write does nothing and the result is false.
bool write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veldmoor-placeholders OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    Bytes checker(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; ++i) {
        // Squares of 8 pixels: i = 8 gives 1 + 0, dark; i = 520 gives 1 + 1, light.
        const bool light = ((i % 64) / 8 + (i / 64) / 8) % 2 == 0;
        checker[i * 4] = checker[i * 4 + 1] = checker[i * 4 + 2] = light ? 170 : 110;
        checker[i * 4 + 3] = 255;
    }
    const std::vector<veldmoor::RarSource> media = {{"Textures/tex_default.tga", targa(64, 64, 3, checker)}};

    // The icon is attempted only once the archive is written.
    const bool ok = write(dir / "placeholder-media.rar", veldmoor::writeRarArchive(media)) &&
                    writeIcon(dir / "placeholder-icon.png");
    return ok ? 0 : 1;
}
