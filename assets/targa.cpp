// Targa decoding: the 18-byte header, then either raw rows or run-length packets.
// Every read is checked against the end of the buffer; a short file gives nullopt.
#include "assets/targa.h"

#include <cstddef>
#include <utility>

namespace veldmoor {

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::uint8_t kRunLengthTrueColour = 10;

std::optional<Image> fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

std::string truncatedAt(std::size_t offset) { return "truncated at byte " + std::to_string(offset); }

// Copies one stored pixel (blue, green, red [, alpha]) as red, green, blue [, alpha].
void storePixel(const std::uint8_t* stored, std::uint8_t* out, int components) {
    out[0] = stored[2];
    out[1] = stored[1];
    out[2] = stored[0];
    if (components == 4) out[3] = stored[3];
}

}  // namespace

std::optional<Image> decodeTarga(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.size() < kHeaderSize) return fail(error, truncatedAt(bytes.size()));
    const std::uint8_t idLength = bytes[0];
    const std::uint8_t imageType = bytes[2];
    const int width = bytes[12] | (bytes[13] << 8);
    const int height = bytes[14] | (bytes[15] << 8);
    const int depth = bytes[16];
    if (width > kMaxImageSide || height > kMaxImageSide)
        return fail(error, "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                               " is larger than " + std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide));
    // The colour map (if any) is not skipped: true-colour files carry none.
    std::size_t pos = kHeaderSize + idLength;

    const bool runLength = imageType == kRunLengthTrueColour;
    const bool trueColour = depth == 24 || depth == 32;
    if (!trueColour && !(depth == 16 && !runLength))
        return fail(error, "unsupported pixel depth " + std::to_string(depth) + " for image type " +
                               std::to_string(imageType));

    Image image;
    image.components = depth == 32 ? 4 : 3;
    image.width = width;
    image.height = height;
    const std::size_t pixelCount = std::size_t(width) * std::size_t(height);
    const std::size_t components = std::size_t(image.components);

    if (runLength) {
        // A run packet of 1 + components bytes gives at most 128 pixels: a header that
        // claims more than the rest of the file can hold is rejected before allocating.
        const std::size_t rest = pos > bytes.size() ? 0 : bytes.size() - pos;
        if (pixelCount > rest / (1 + components) * 128) return fail(error, truncatedAt(bytes.size()));
        image.pixels.resize(pixelCount * components);
        std::uint8_t* out = image.pixels.data();
        std::size_t written = 0;
        while (written < pixelCount) {
            if (pos >= bytes.size()) return fail(error, truncatedAt(pos));
            const std::uint8_t header = bytes[pos++];
            const bool run = header >= 128;
            std::size_t count = run ? std::size_t(header) - 127 : std::size_t(header) + 1;
            if (count > pixelCount - written) count = pixelCount - written;  // cut at the last pixel
            if (run) {
                if (bytes.size() - pos < components) return fail(error, truncatedAt(bytes.size()));
                for (std::size_t i = 0; i < count; ++i, ++written) storePixel(&bytes[pos], out + written * components, image.components);
                pos += components;
            } else {
                if ((bytes.size() - pos) / components < count) return fail(error, truncatedAt(bytes.size()));
                for (std::size_t i = 0; i < count; ++i, ++written, pos += components)
                    storePixel(&bytes[pos], out + written * components, image.components);
            }
        }
        return image;
    }

    const std::size_t storedSize = pixelCount * std::size_t(depth / 8);
    if (pos > bytes.size() || bytes.size() - pos < storedSize)
        return fail(error, "holds " + std::to_string(pos > bytes.size() ? 0 : bytes.size() - pos) +
                               " bytes of pixels where the header needs " + std::to_string(storedSize));
    const std::uint8_t* stored = bytes.data() + pos;
    image.pixels.resize(pixelCount * components);
    std::uint8_t* out = image.pixels.data();
    if (depth == 16) {
        for (std::size_t i = 0; i < pixelCount; ++i) {
            const unsigned v = stored[2 * i] | (stored[2 * i + 1] << 8);
            out[3 * i + 0] = std::uint8_t((v >> 7) & 0xF8);
            out[3 * i + 1] = std::uint8_t((v >> 2) & 0xF8);
            out[3 * i + 2] = std::uint8_t((v << 3) & 0xF8);
        }
        return image;
    }
    for (std::size_t i = 0; i < pixelCount; ++i) storePixel(stored + i * components, out + i * components, image.components);
    return image;
}

}  // namespace veldmoor
