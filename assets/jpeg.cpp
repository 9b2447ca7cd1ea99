// JPEG decoding with libjpeg's memory source. libjpeg reports errors by calling
// error_exit, which by default ends the process; ours jumps back to the decode call
// instead. Warnings (such as a premature end of data) are treated as failures too, so
// a truncated file is rejected rather than delivered with grey rows.
#include "assets/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>

#include "platform/platform.h"

namespace veldmoor {

namespace {

struct JpegErrorManager {
    jpeg_error_mgr base;  // first, so the library's pointer converts back
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpBack(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    manager->base.format_message(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0) jumpBack(cinfo);  // a warning: the data is damaged
}

std::optional<Image> fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

// Runs the decode proper. Kept apart from the setjmp frame's owner so that no object
// with a destructor lives between setjmp and a longjmp: the image is filled through a
// pointer and only plain data is touched after the jump.
bool decodeInto(jpeg_decompress_struct& cinfo, JpegErrorManager& errors, std::span<const std::uint8_t> bytes,
                Image& image) {
    if (setjmp(errors.jump)) return false;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Refused before the library allocates anything for the whole picture.
    if (cinfo.image_width > JDIMENSION(kMaxImageSide) || cinfo.image_height > JDIMENSION(kMaxImageSide)) {
        std::snprintf(errors.message, sizeof errors.message, "picture of %u x %u is larger than %d x %d",
                      unsigned(cinfo.image_width), unsigned(cinfo.image_height), kMaxImageSide, kMaxImageSide);
        return false;
    }
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE) cinfo.out_color_space = JCS_RGB;
    if (cinfo.out_color_space != JCS_RGB) {
        std::snprintf(errors.message, sizeof errors.message, "unsupported colour space %d",
                      int(cinfo.jpeg_color_space));
        return false;
    }
    jpeg_start_decompress(&cinfo);
    image.components = cinfo.output_components;
    image.width = static_cast<std::int32_t>(cinfo.output_width);
    image.height = static_cast<std::int32_t>(cinfo.output_height);
    const std::size_t rowLength = std::size_t(cinfo.output_components) * cinfo.output_width;
    // Rows are appended as they arrive, so a header that claims a huge picture costs
    // memory only for the rows that really decode.
    while (cinfo.output_scanline < cinfo.output_height) {
        image.pixels.resize(image.pixels.size() + rowLength);
        JSAMPROW row = image.pixels.data() + image.pixels.size() - rowLength;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            std::snprintf(errors.message, sizeof errors.message, "no data for row %u", cinfo.output_scanline);
            return false;
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

}  // namespace

std::optional<Image> decodeJpeg(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) return fail(error, "empty file");
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpBack;
    errors.base.emit_message = onMessage;
    jpeg_create_decompress(&cinfo);
    Image image;
    const bool ok = decodeInto(cinfo, errors, bytes, image);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return fail(error, errors.message);
    return image;
}

std::optional<Image> decodeJpegFile(const std::string& path, Platform& platform, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        platform.messageBox("Unable to load JPG File!", "Error");
        return fail(error, "cannot be opened");
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeJpeg(bytes, error);
}

}  // namespace veldmoor
