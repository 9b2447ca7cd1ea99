// Chooses the reader for inspect by the file's name and frames its JSON object.
#include "tools/assets/file_summary.h"

#include <cctype>

#include "tools/assets/image_summary.h"
#include "tools/assets/model_summary.h"
#include "tools/assets/particle_summary.h"
#include "tools/assets/scene_summary.h"

namespace veldmoor {
namespace {

// The length test comes first because the subtraction would wrap round for a name shorter than the
// suffix. Callers pass a name already in lower case.
bool endsWith(const std::string& lower, std::string_view suffix) {
    return lower.size() >= suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// The first match wins, and the picture formats come last, so their empty result is also the
// answer for an unknown name. "Hall.BSS" gives "bss".
std::string inspectFormat(std::string_view fileName) {
    std::string lower(fileName);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (endsWith(lower, ".rar")) return "rar";
    if (endsWith(lower, ".bin")) return "particles";
    if (endsWith(lower, ".bss")) return "bss";
    if (std::string model = modelFormat(fileName); !model.empty()) return model;
    return imageFormat(fileName);
}

std::optional<std::string> inspectFile(std::string_view fileName, std::span<const std::uint8_t> bytes) {
    std::string format = inspectFormat(fileName);
    // Leaves before any JSON is begun, so an unknown format yields no partial object.
    if (format.empty()) return std::nullopt;
    JsonWriter json;
    json.beginObject();
    json.key("file").string(fileName);
    json.key("format").string(format);
    if (format == "rar") {
        inspectRar(json, bytes);
    } else if (format == "bsm" || format == "bsa" || format == "bsa-anim") {
        inspectModel(json, format, fileName, bytes);
    } else if (format == "bss") {
        inspectScene(json, bytes);
    } else if (format == "particles") {
        inspectParticles(json, bytes, fileName);
    } else {
        // Takes whatever no branch above claimed; a format that is not a picture either is
        // reported there as an error inside the JSON.
        inspectImage(json, format, bytes);
    }
    json.endObject();
    return json.text();
}

}  // namespace veldmoor
