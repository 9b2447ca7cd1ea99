// Picture summaries for the inspect command: decode, then report the size, component
// count and the CRC-32 of the decoded pixels exactly as the decoder delivered them.
#include "tools/assets/image_summary.h"

#include <cctype>
#include <optional>

#include "assets/bmp.h"
#include "assets/crc32.h"
#include "assets/jpeg.h"
#include "assets/targa.h"

namespace veldmoor {

// Only the part after the last dot counts: "wall.old.JPG" gives "jpeg", and a name ending in a dot
// gives an empty result.
std::string imageFormat(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    // Without this test npos + 1 would wrap to 0, and a file named just "tga" would pass as a
    // picture.
    if (dot == std::string_view::npos) return {};
    std::string ext(fileName.substr(dot + 1));
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "tga") return "tga";
    if (ext == "jpg" || ext == "jpeg") return "jpeg";
    if (ext == "bmp") return "bmp";
    return {};
}

// Writes keys into an object the caller has already begun and will end. An empty image means
// failure, whether the decoder gave none or the format is unknown; error then carries the reason.
void inspectImage(JsonWriter& json, std::string_view format, std::span<const std::uint8_t> bytes) {
    std::string error;
    std::optional<Image> image;
    if (format == "tga")
        image = decodeTarga(bytes, &error);
    else if (format == "jpeg")
        image = decodeJpeg(bytes, &error);
    else if (format == "bmp")
        image = decodeBmp(bytes, &error);
    else
        error = "not a picture format";

    json.key("complete").boolean(image.has_value());
    if (image)
        json.key("error").null();
    else
        json.key("error").string(error);
    if (image) {
        json.key("width").integer(image->width);
        json.key("height").integer(image->height);
        json.key("components").integer(image->components);
        json.key("pixelsCrc32").string(hex8(crc32(image->pixels)));
    } else {
        // The same keys appear as null after a failure, so readers find one set of keys either
        // way.
        for (const char* name : {"width", "height", "components", "pixelsCrc32"}) json.key(name).null();
    }
}

// Unlike inspectFile, this returns an object even for an unknown name: "notes.txt" gives a null
// format, complete false and the error "not a picture format".
std::string inspectImageJson(const std::string& fileName, std::span<const std::uint8_t> bytes) {
    const std::string format = imageFormat(fileName);
    JsonWriter json;
    json.beginObject();
    json.key("file").string(fileName);
    if (format.empty())
        json.key("format").null();
    else
        json.key("format").string(format);
    inspectImage(json, format, bytes);
    json.endObject();
    return json.text();
}

}  // namespace veldmoor
