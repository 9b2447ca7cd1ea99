// BMP decoding: the 14-byte file header, a 40-byte (or longer) info header, an
// optional palette or bit-field masks, then rows padded to four bytes. All sizes are
// checked against the buffer before anything is allocated.
#include "assets/bmp.h"

#include <bit>
#include <cstddef>
#include <utility>

namespace veldmoor {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPlainRgb = 0;
constexpr std::uint32_t kBitFields = 3;

// Lets each check refuse in one statement: the result is always empty, and the reason is dropped
// when the caller passed no string.
std::optional<Image> fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

// Little-endian read with no bounds check, so callers must first prove that at + 3 is inside. The
// top byte is widened to unsigned before its shift, which keeps a value of 0x80 or more out of an
// int's sign bit.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) { return std::uint16_t(b[at] | (b[at + 1] << 8)); }

// The shift of a mask that selects exactly one whole byte, or -1.
int byteShift(std::uint32_t mask) {
    // countr_zero(0) is 32, and shifting a 32-bit value by 32 is undefined, so zero leaves first.
    if (mask == 0) return -1;
    const int shift = std::countr_zero(mask);
    // 0x0000FF00 gives shift 8 and leaves 0xFF, so 8 is returned; 0x00007C00 starts at bit 10 and
    // gives -1.
    return (shift % 8 == 0 && (mask >> shift) == 0xFF) ? shift : -1;
}

}  // namespace

std::optional<Image> decodeBmp(std::span<const std::uint8_t> bytes, std::string* error) {
    // These 54 bytes cover every fixed-offset header read below, the last of which ends at byte
    // 49.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize)
        return fail(error, "truncated at byte " + std::to_string(bytes.size()));
    if (bytes[0] != 'B' || bytes[1] != 'M') return fail(error, "not a BMP file");
    const std::uint32_t pixelOffset = u32(bytes, 10);
    const std::uint32_t infoSize = u32(bytes, 14);
    // A shorter header lays its fields out differently, so the offsets used below would not apply.
    if (infoSize < kInfoHeaderSize) return fail(error, "unsupported header size " + std::to_string(infoSize));
    // The cast to int32 recovers the sign, and the 64-bit variable lets the height be negated even
    // at -2147483648.
    const std::int64_t width = std::int32_t(u32(bytes, 18));
    const std::int64_t storedHeight = std::int32_t(u32(bytes, 22));
    const int bitCount = u16(bytes, 28);
    const std::uint32_t compression = u32(bytes, 30);
    const std::uint32_t coloursUsed = u32(bytes, 46);
    // Only the row count is needed: a negative height marks a top-down file, and rows are
    // delivered in stored order either way.
    const std::int64_t height = storedHeight < 0 ? -storedHeight : storedHeight;
    if (width <= 0 || height == 0 || width > 0x7FFF'FFFF || height > 0x7FFF'FFFF)
        return fail(error, "bad size " + std::to_string(width) + " x " + std::to_string(storedHeight));
    // With both sides capped, the output is at most 8192 x 8192 x 3 bytes, so the size products
    // below stay small.
    if (width > kMaxImageSide || height > kMaxImageSide)
        return fail(error, "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                               " is larger than " + std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide));

    // Run-length compression is refused here, and bit fields pass only with 32 bits, the one depth
    // whose loop uses the shifts.
    const bool layoutOk = (bitCount == 8 && compression == kPlainRgb) || (bitCount == 24 && compression == kPlainRgb) ||
                          (bitCount == 32 && (compression == kPlainRgb || compression == kBitFields));
    if (!layoutOk)
        return fail(error, "unsupported layout: " + std::to_string(bitCount) + " bits, compression " +
                               std::to_string(compression));

    // 32-bit pixels are little-endian words; plain ones hold blue, green, red, unused.
    int redShift = 16, greenShift = 8, blueShift = 0;
    if (compression == kBitFields) {
        // The masks sit inside a longer header, or right after a 40-byte one.
        const std::size_t maskAt = kFileHeaderSize + kInfoHeaderSize;
        // Three masks of four bytes follow byte 54, so the file must hold at least 66 bytes.
        if (bytes.size() < maskAt + 12) return fail(error, "truncated at byte " + std::to_string(bytes.size()));
        redShift = byteShift(u32(bytes, maskAt));
        greenShift = byteShift(u32(bytes, maskAt + 4));
        blueShift = byteShift(u32(bytes, maskAt + 8));
        if (redShift < 0 || greenShift < 0 || blueShift < 0) return fail(error, "unsupported bit-field masks");
    }

    std::span<const std::uint8_t> palette;
    if (bitCount == 8) {
        // The palette starts after the header's declared length, which may be more than 40 bytes.
        const std::size_t paletteAt = kFileHeaderSize + std::size_t(infoSize);
        // Zero stands for the full 256 entries, and larger counts are cut to 256 because a
        // one-byte index reaches no further.
        const std::size_t entries = coloursUsed == 0 || coloursUsed > 256 ? 256 : coloursUsed;
        // The offset is tested first so that the subtraction cannot wrap below zero.
        if (paletteAt > bytes.size() || (bytes.size() - paletteAt) / 4 < entries)
            return fail(error, "palette truncated at byte " + std::to_string(bytes.size()));
        palette = bytes.subspan(paletteAt, entries * 4);
    }

    const std::size_t bytesPerPixel = std::size_t(bitCount / 8);
    // Rounds up to a multiple of four: 5 pixels of 24 bits take 15 bytes, stored as 16.
    const std::size_t rowStride = (std::size_t(width) * bytesPerPixel + 3) / 4 * 4;
    // A coarse bound that keeps the product in the exact check below from exceeding the file size.
    // The stride is at least 4 here, so the division is defined.
    if (rowStride > bytes.size() || std::size_t(height - 1) > bytes.size() / rowStride)
        return fail(error, "pixels truncated: the file has " + std::to_string(bytes.size()) + " bytes");
    // The last row's padding may be missing; its pixels may not.
    const std::size_t needed = rowStride * std::size_t(height - 1) + std::size_t(width) * bytesPerPixel;
    // For 5 x 2 pixels at 24 bits, needed is 16 + 15 = 31 bytes. Testing the offset first keeps
    // the subtraction from wrapping.
    if (pixelOffset > bytes.size() || bytes.size() - pixelOffset < needed)
        return fail(error, "pixels truncated: " + std::to_string(needed) + " bytes needed at byte " +
                               std::to_string(pixelOffset) + ", file has " + std::to_string(bytes.size()));

    Image image;
    image.components = 3;
    image.width = std::int32_t(width);
    image.height = std::int32_t(height);
    image.pixels.resize(std::size_t(width) * std::size_t(height) * 3);
    std::uint8_t* out = image.pixels.data();
    // out runs on across rows without a reset, so the padding skipped by rowStride never reaches
    // the packed output.
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = bytes.data() + pixelOffset + std::size_t(y) * rowStride;
        for (std::int64_t x = 0; x < width; ++x, out += 3) {
            if (bitCount == 24) {
                const std::uint8_t* p = row + x * 3;
                // The file stores blue first, so the outer two bytes change places.
                out[0] = p[2], out[1] = p[1], out[2] = p[0];
            } else if (bitCount == 32) {
                const std::uint8_t* p = row + x * 4;
                const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
                // The narrowing cast keeps the low byte of each shifted word: with the default
                // shifts, bytes 33 22 11 00 (hex) give red 11, green 22, blue 33.
                out[0] = std::uint8_t(v >> redShift), out[1] = std::uint8_t(v >> greenShift),
                out[2] = std::uint8_t(v >> blueShift);
            } else {
                const std::size_t index = row[x];
                // A palette may have fewer than 256 entries: with 16 it holds 64 bytes, so index
                // 16 is refused. The partly filled image is then discarded.
                if (index * 4 >= palette.size())
                    return fail(error, "palette index " + std::to_string(index) + " past the palette");
                const std::uint8_t* entry = palette.data() + index * 4;
                out[0] = entry[2], out[1] = entry[1], out[2] = entry[0];
            }
        }
    }
    return image;
}

}  // namespace veldmoor
