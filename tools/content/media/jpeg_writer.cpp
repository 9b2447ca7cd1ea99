// JPEG encoding through libjpeg's memory destination; errors return to us by longjmp
// from the library's error exit and give an empty result.
#include "tools/content/media/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace veldmoor::media {
namespace {

// Compresses an RGB picture to JPEG in memory, with this struct carrying both libjpeg's error
// handler and the jump point back into encodeJpeg. The handler casts the base pointer to the whole
// struct, so base must remain the first member.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void errorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

}  // namespace

std::vector<std::uint8_t> encodeJpeg(const Picture& picture, int quality) {
    if (picture.components != 3 || picture.width <= 0 || picture.height <= 0) return {};
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    // Replaces the default handler, which would end the process.
    errors.base.error_exit = errorExit;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The jump point must be set before the first call that can fail.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.pixels.data() +
                                            static_cast<std::size_t>(info.next_scanline) * picture.width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last data and settles buffer and size, so the copy has to come after
    // it and before the free.
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace veldmoor::media
