/*
 * Encodes raw pixels as Targa or JPEG files held in byte vectors. The Targa header and pixels are
 * written by hand, while the JPEG goes through libjpeg's memory destination.
 */
#include "tests/support/picture_files.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace veldmoor::test {

Bytes makeTarga(int width, int height, int components, const Bytes& pixels) {
    Bytes file(18, 0);
    file[2] = 2;
    // Sizes are stored low byte first: a width of 256 becomes 0, then 1.
    file[12] = static_cast<std::uint8_t>(width & 0xFF);
    file[13] = static_cast<std::uint8_t>(width >> 8);
    file[14] = static_cast<std::uint8_t>(height & 0xFF);
    file[15] = static_cast<std::uint8_t>(height >> 8);
    file[16] = static_cast<std::uint8_t>(components * 8);
    // The low bits of the descriptor give the number of alpha bits per pixel.
    file[17] = components == 4 ? 8 : 0;
    // The bound drops an incomplete pixel at the end instead of reading past it.
    for (std::size_t i = 0; i + components <= pixels.size(); i += components) {
        // Targa stores blue, green, red, so the RGB input is swapped here.
        file.push_back(pixels[i + 2]);
        file.push_back(pixels[i + 1]);
        file.push_back(pixels[i]);
        if (components == 4) file.push_back(pixels[i + 3]);
    }
    return file;
}

Bytes solidTarga(int width, int height, int components, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                 std::uint8_t a) {
    Bytes pixels;
    for (int i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), {r, g, b});
        if (components == 4) pixels.push_back(a);
    }
    return makeTarga(width, height, components, pixels);
}

Bytes makeJpeg(int width, int height, const Bytes& pixels, int components) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The standard handler ends the process on a fatal libjpeg error, so no error return is
    // checked below.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Starting from a null pointer, libjpeg allocates the buffer and replaces it as the data
    // grows.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on in_color_space, so it must be set first.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, which both picks the row and ends the loop.
        JSAMPROW row =
            const_cast<JSAMPROW>(pixels.data() + static_cast<std::size_t>(cinfo.next_scanline) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The pointer and size are final only after jpeg_finish_compress; destroying the compressor
    // does not free this buffer, hence the separate free.
    Bytes file(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return file;
}

}  // namespace veldmoor::test
