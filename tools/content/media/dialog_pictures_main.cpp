// veldmoor-dialog-picture IN.png WIDTH HEIGHT OUT: turns a screenshot of the saver into a
// dialog picture: cropped to the target's shape around the centre, scaled down by area
// averaging, written as a 24-bit BMP (OUT ending in .bmp) or an RGB PNG (.png).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Converts a PNG into a picture of a requested size. The pixels travel through this struct as
// tightly packed RGB rows: main reads the input into one, scaled crops and averages it into a
// second, and a writer chosen by the output name's ending saves that. Reading must succeed before
// scaling, since the crop is worked out from the input's size.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top first
};

// The output format has to be set between the two libpng calls: the first fills in the image's
// size and own format, the second converts to the one requested. On failure the contents of out
// are not usable.
bool readPng(const char* path, Rgb& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

// Needs a positive width and height, which main checks. For 1920 x 1080 into 400 x 400, full width
// would need 1920 rows, so the crop becomes 1080 x 1080 starting at column 420.
Rgb scaled(const Rgb& in, int width, int height) {
    // The largest centred region of the target's aspect.
    double cropW = in.width;
    double cropH = in.width * static_cast<double>(height) / width;
    if (cropH > in.height) {
        cropH = in.height;
        cropW = in.height * static_cast<double>(width) / height;
    }
    const double x0 = (in.width - cropW) / 2;
    const double y0 = (in.height - cropH) / 2;
    Rgb out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each target pixel averages a box of source pixels. With 2.7 source columns per pixel
            // from 420, the first covers 420-421 and the second 422-424: boxes meet without gaps
            // or overlap when shrinking.
            const int sx0 = static_cast<int>(x0 + x * cropW / width);
            // At least one column is taken, so enlarging repeats source pixels instead of
            // averaging an empty box.
            const int sx1 = std::max(sx0 + 1, static_cast<int>(x0 + (x + 1) * cropW / width));
            const int sy0 = static_cast<int>(y0 + y * cropH / height);
            const int sy1 = std::max(sy0 + 1, static_cast<int>(y0 + (y + 1) * cropH / height));
            long sum[3] = {0, 0, 0};
            long count = 0;
            for (int sy = sy0; sy < sy1 && sy < in.height; ++sy)
                for (int sx = sx0; sx < sx1 && sx < in.width; ++sx, ++count)
                    for (int c = 0; c < 3; ++c) sum[c] += in.pixels[(static_cast<std::size_t>(sy) * in.width + sx) * 3 + c];
            for (int c = 0; c < 3; ++c)
                out.pixels[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<std::uint8_t>(count ? sum[c] / count : 0);
        }
    return out;
}

// Writes the low byte first, as BMP requires whatever the machine's own byte order.
void put16(std::vector<std::uint8_t>& b, unsigned v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
void put32(std::vector<std::uint8_t>& b, unsigned v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

bool writeBmp(const std::string& path, const Rgb& picture) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const unsigned rowBytes = (picture.width * 3 + 3) & ~3u;
    std::vector<std::uint8_t> file;
    file.insert(file.end(), {'B', 'M'});
    // The pixels start after 54 bytes, a 14-byte file header and a 40-byte picture header.
    put32(file, 54 + rowBytes * picture.height);
    put32(file, 0);
    put32(file, 54);
    put32(file, 40);
    put32(file, picture.width);
    put32(file, picture.height);  // bottom-up
    put16(file, 1);
    put16(file, 24);
    for (int i = 0; i < 6; ++i) put32(file, 0);
    // The positive height in the header means the bottom row comes first, so rows are written in
    // reverse.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            // BMP stores blue, green, red.
            file.insert(file.end(), {p[2], p[1], p[0]});
        }
        file.resize(file.size() + rowBytes - picture.width * 3, 0);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // A failed open leaves the stream in a failed state, so it gives false here too.
    return static_cast<bool>(out);
}

bool writePng(const std::string& path, const Rgb& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: veldmoor-dialog-picture IN.png WIDTH HEIGHT OUT.bmp|OUT.png\n");
        return 2;
    }
    Rgb in;
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    // atoi gives 0 for text that is not a number, so such sizes are turned away here as well.
    if (!readPng(argv[1], in) || width < 1 || height < 1) {
        std::fprintf(stderr, "veldmoor-dialog-picture: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string out = argv[4];
    const Rgb picture = scaled(in, width, height);
    // The length test comes first because size() - 4 would wrap around for shorter names. The
    // ending is case-sensitive, and anything but .png is written as BMP.
    const bool ok = out.size() > 4 && out.compare(out.size() - 4, 4, ".png") == 0 ? writePng(out, picture)
                                                                                 : writeBmp(out, picture);
    return ok ? 0 : 1;
}
