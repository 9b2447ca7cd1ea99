/*
 * Splits a capture into two steps that may run at different times: a read-back copies the back
 * buffer into a HeldFrame, and the PNG writer later stores those pixels through a side file. Only
 * the read-back touches OpenGL, so it needs a current context, while writing a held frame needs
 * none. The immediate capture simply chains the two.
 */
#include "shell/screenshot.h"

#include <GL/glew.h>
#include <png.h>

#include <cstdio>
#include <filesystem>

namespace veldmoor {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbBottomUp) {
    // The signs are tested first, so a negative width is never cast to a huge size. A 4 x 2
    // picture needs at least 24 bytes.
    if (width <= 0 || height <= 0 || rgbBottomUp.size() < static_cast<std::size_t>(width) * height * 3) return false;
    // Written beside the target and renamed over it, so that whoever watches for the file
    // (a test waiting for a captured frame) never reads half a picture.
    const std::string partial = path + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports a failure by jumping back to this setjmp with a nonzero value, which skips
    // the block. As ok is set after the last libpng call, it is still false then.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // PNG stores the top row first, so the bottom-up rows are written from the last to the
        // first.
        for (int row = height - 1; row >= 0; --row) {
            png_write_row(png, rgbBottomUp.data() + static_cast<std::size_t>(row) * width * 3);
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose stands first so that the file is closed even after a failed write; a failed final
    // flush also counts as failure.
    ok = std::fclose(file) == 0 && ok;
    std::error_code error;
    if (ok) std::filesystem::rename(partial, path, error);
    if (ok && !error) return true;
    std::filesystem::remove(partial, error);
    return false;
}

void holdBackBuffer(HeldFrame& frame, int width, int height) {
    if (width <= 0 || height <= 0) {
        frame = HeldFrame{};
        return;
    }
    frame.width = width;
    frame.height = height;
    frame.rgbBottomUp.resize(static_cast<std::size_t>(width) * height * 3);
    // Read before the swap: after it the back buffer's contents are gone.
    glReadBuffer(GL_BACK);
    // The default alignment of 4 would pad a row of 5 pixels from 15 to 16 bytes and run past the
    // buffer, which is sized without padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgbBottomUp.data());
}

bool writeHeldFrame(const HeldFrame& frame, const std::string& path) {
    return !frame.empty() && writePng(path, frame.width, frame.height, frame.rgbBottomUp);
}

bool writeScreenshot(const std::string& path, int width, int height) {
    HeldFrame frame;
    holdBackBuffer(frame, width, height);
    return writeHeldFrame(frame, path);
}

}  // namespace veldmoor
