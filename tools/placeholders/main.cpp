// veldmoor-placeholders OUTDIR: small stand-in media so that every step of the saver
// builds and runs before the real generated media exist. Writes
//   placeholder-media.rar   a media archive holding only the default texture
//   placeholder-glyphs.rar  the sixteen clock glyphs (block letters) and thumb.tga
//   placeholder-loading.jpg the 512 x 512 loading picture
//   placeholder-corner.tga  the 256 x 128 corner picture; placeholder-clear.tga 1 x 1
//   placeholder-icon.png    the 64 x 64 icon of the desktop entry
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "tools/assets/rar_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes targa(int width, int height, int components, const Bytes& rgba) {
    Bytes file(18, 0);
    file[2] = 2;
    file[12] = static_cast<std::uint8_t>(width);
    file[13] = static_cast<std::uint8_t>(width >> 8);
    file[14] = static_cast<std::uint8_t>(height);
    file[15] = static_cast<std::uint8_t>(height >> 8);
    file[16] = static_cast<std::uint8_t>(components * 8);
    file[17] = components == 4 ? 8 : 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        file.insert(file.end(), {rgba[i + 2], rgba[i + 1], rgba[i]});
        if (components == 4) file.push_back(rgba[i + 3]);
    }
    return file;
}

// 5 x 7 block letters for the clock's sixteen characters.
const char* glyphRows(char c) {
    switch (c) {
    case '0': return "01110100011001110101110011000101110";
    case '1': return "00100011000010000100001000010001110";
    case '2': return "01110100010000100110010001000011111";
    case '3': return "11110000010000101110000010000111110";
    case '4': return "00010001100101010010111110001000010";
    case '5': return "11111100001111000001000011000101110";
    case '6': return "00110010001000011110100011000101110";
    case '7': return "11111000010001000100010000100001000";
    case '8': return "01110100011000101110100011000101110";
    case '9': return "01110100011000101111000010001001100";
    case 'a': return "00000000000111000001011111000101111";
    case 'm': return "00000000001101010101101011000110001";
    case 'p': return "00000000001111010001111101000010000";
    case ':': return "00000001000010000000001000010000000";
    case '.': return "00000000000000000000000000110001100";
    default: return "00000000000000000000000000000000000";
    }
}

Bytes glyph(char c) {
    Bytes rgba(64 * 64 * 4, 0);
    const char* rows = glyphRows(c);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &rgba[(y * 64 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            const int gx = (x - 12) / 8;
            const int gy = (y - 4) / 8;  // rows in file order: top row first
            if (x >= 12 && gx < 5 && y >= 4 && gy < 7 && rows[(6 - gy) * 5 + gx] == '1') p[3] = 255;
        }
    return targa(64, 64, 4, rgba);
}

Bytes jpeg(int width, int height) {
    Bytes rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool band = (y / 32) % 2 == 0;
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(band ? 60 : 40), 50, static_cast<std::uint8_t>(band ? 40 : 70)});
        }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rgb.data() + cinfo.next_scanline * width * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes file(out, out + size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return file;
}

bool writeIcon(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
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
    return std::fclose(file) == 0 && ok;
}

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
        const bool light = ((i % 64) / 8 + (i / 64) / 8) % 2 == 0;
        checker[i * 4] = checker[i * 4 + 1] = checker[i * 4 + 2] = light ? 170 : 110;
        checker[i * 4 + 3] = 255;
    }
    const std::vector<veldmoor::RarSource> media = {{"Textures/tex_default.tga", targa(64, 64, 3, checker)}};

    std::vector<veldmoor::RarSource> glyphs;
    const std::string characters = "0123456789amp:. ";
    const char* names[16] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "m", "p", "colon", "point", "space"};
    for (int i = 0; i < 16; ++i)
        glyphs.push_back({std::string("Textures/tex_sym_") + names[i] + ".tga", glyph(characters[i])});
    glyphs.push_back({"Textures/thumb.tga", targa(64, 64, 3, checker)});
    veldmoor::RarWriteOptions compressed;
    compressed.compress = true;

    Bytes corner(256 * 128 * 4);
    for (int i = 0; i < 256 * 128; ++i) {
        corner[i * 4] = 200;
        corner[i * 4 + 1] = 190;
        corner[i * 4 + 2] = 160;
        corner[i * 4 + 3] = (i % 256 > 16 && i % 256 < 240 && i / 256 > 16 && i / 256 < 112) ? 0 : 90;
    }
    const bool ok = write(dir / "placeholder-media.rar", veldmoor::writeRarArchive(media)) &&
                    write(dir / "placeholder-glyphs.rar", veldmoor::writeRarArchive(glyphs, compressed)) &&
                    write(dir / "placeholder-loading.jpg", jpeg(512, 512)) &&
                    write(dir / "placeholder-corner.tga", targa(256, 128, 4, corner)) &&
                    write(dir / "placeholder-clear.tga", targa(1, 1, 4, {255, 255, 255, 0})) &&
                    writeIcon(dir / "placeholder-icon.png");
    return ok ? 0 : 1;
}
