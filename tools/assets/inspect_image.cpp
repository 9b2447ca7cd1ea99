// Picture summaries for the inspect command: decode, then report the size, component
// count and the CRC-32 of the decoded pixels exactly as the decoder delivered them.
#include "tools/assets/inspect_image.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

#include "assets/bmp.h"
#include "assets/jpeg.h"
#include "assets/targa.h"

namespace veldmoor {

namespace {

// Turns a picture file's bytes into one JSON object that tells whether they decode and what came
// out. inspectImageJson picks a decoder from the lower-cased extension, holds either the image or
// an error text, and then appends the keys in a fixed order. The file name and the error go
// through jsonString, and the decoded pixel bytes are reduced to a table-driven CRC-32. Without an
// image the four picture keys are still written, as null, so the set of keys does not change.
std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) {
    static constexpr auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // For i = 128 seven plain shifts bring c down to 1, and the eighth leaves 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    // The low byte of the running value selects the entry, so one lookup stands for eight
    // single-bit steps. Starting at all ones and inverting at the end makes an empty input give 0.
    for (const std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// A name without a dot gives an empty string; "a.b.JPG" gives "jpg".
std::string lowerExtension(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = fileName.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

std::string inspectImageJson(const std::string& fileName, std::span<const std::uint8_t> bytes) {
    const std::string ext = lowerExtension(fileName);
    std::string format;
    std::optional<Image> image;
    std::string error;
    if (ext == "tga") {
        format = "tga";
        image = decodeTarga(bytes, &error);
    } else if (ext == "jpg" || ext == "jpeg") {
        format = "jpeg";
        image = decodeJpeg(bytes, &error);
    } else if (ext == "bmp") {
        format = "bmp";
        image = decodeBmp(bytes, &error);
    } else {
        error = "not a picture file name";
    }

    std::string json = "{\"file\":" + jsonString(fileName);
    json += ",\"format\":" + (format.empty() ? std::string("null") : jsonString(format));
    json += image ? ",\"complete\":true,\"error\":null" : ",\"complete\":false,\"error\":" + jsonString(error);
    if (image) {
        // Eight digits and the terminating zero; the padding keeps leading zeros.
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", crc32Of(image->pixels));
        json += ",\"width\":" + std::to_string(image->width) + ",\"height\":" + std::to_string(image->height) +
                ",\"components\":" + std::to_string(image->components) + ",\"pixelsCrc32\":\"" + crc + "\"";
    } else {
        json += ",\"width\":null,\"height\":null,\"components\":null,\"pixelsCrc32\":null";
    }
    return json + "}";
}

}  // namespace veldmoor
