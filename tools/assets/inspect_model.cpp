// Model summaries for the inspect command: run the reader, then print the record it
// produced (names and texture paths exactly as read).
#include "tools/assets/inspect_model.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "models/animated_model.h"
#include "models/static_model.h"

namespace veldmoor {

namespace {

// Builds the JSON summary of a model file by running the matching reader and printing the fields
// of the record it returns. formatOf sorts the file name into one of three formats, and
// inspectModelJson hands the bytes to the function for that format. Those functions share a
// pattern: strip the name down for the reader, let the reader fill a ReadReport, start the text
// with header, then append the format's own keys and close the object. The text is joined by hand,
// so each loop places its own commas.
enum class ModelFormat { None, Bsm, Bsa, BsaAnim };

std::string lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The size test comes first because the subtraction in the comparison would wrap for a text
// shorter than tail.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

ModelFormat formatOf(const std::string& fileName) {
    const std::string name = lower(fileName);
    // This test has to come before the plain ".bsa" one, which an "_anim.bsa" name also passes.
    if (endsWith(name, "_anim.bsa")) return ModelFormat::BsaAnim;
    if (endsWith(name, ".bsa")) return ModelFormat::Bsa;
    if (endsWith(name, ".bsm")) return ModelFormat::Bsm;
    return ModelFormat::None;
}

// The model name the readers expect: the file name without folders and extension.
std::string modelNameOf(const std::string& fileName, ModelFormat format) {
    std::string name = fileName;
    const auto slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    // The lengths of "_anim.bsa" and ".bsa" or ".bsm". The format must be the one formatOf gave
    // for this name, otherwise the wrong number of characters is cut off. "models/Fish_anim.BSA"
    // becomes "Fish", with its letter case kept.
    const std::size_t tail = format == ModelFormat::BsaAnim ? 9 : 4;
    return name.substr(0, name.size() - tail);
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string jsonOptionalString(const std::string& text) { return text.empty() ? "null" : jsonString(text); }

std::string jsonNumber(float value) {
    // JSON has no spelling for infinity or NaN, so these become null.
    if (!std::isfinite(value)) return "null";
    char text[32];
    // Nine significant digits are enough to get the same float back; 0.1f is printed as
    // 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string jsonVec3(Vec3 v) { return "[" + jsonNumber(v.x) + "," + jsonNumber(v.y) + "," + jsonNumber(v.z) + "]"; }

std::string jsonQuat(Quat q) {
    return "[" + jsonNumber(q.x) + "," + jsonNumber(q.y) + "," + jsonNumber(q.z) + "," + jsonNumber(q.w) + "]";
}

// Leaves the object open after "error": the caller goes on with a comma and its own keys and
// writes the closing brace. The format text is inserted without escaping, so it must be a plain
// literal.
std::string header(const std::string& fileName, const char* format, const ReadReport& report) {
    return "{\"file\":" + jsonString(fileName) + ",\"format\":\"" + format + "\",\"complete\":" +
           (report.complete ? "true" : "false") + ",\"error\":" + jsonOptionalString(report.error);
}

std::string staticModelJson(const std::string& fileName, std::span<const std::uint8_t> bytes) {
    ReadReport report;
    const StaticModel model = readStaticModel(modelNameOf(fileName, ModelFormat::Bsm), bytes, &report);
    std::string json = header(fileName, "bsm", report) + ",\"meshes\":[";
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        const ModelMesh& m = model.meshes[i];
        if (i > 0) json += ",";
        // An empty parent or base texture stays an empty string, while an empty reflection or
        // illumination texture is written as null.
        json += "{\"name\":" + jsonString(m.name) + ",\"parent\":" + jsonString(m.parentName) +
                ",\"hasParent\":" + (m.hasParent ? "true" : "false") + ",\"vertices\":" + std::to_string(m.vertexCount) +
                ",\"faces\":" + std::to_string(m.faceCount) + ",\"uvs\":" + std::to_string(m.uvCount) +
                ",\"baseTexture\":" + jsonString(m.baseTexturePath) +
                ",\"reflectionTexture\":" + jsonOptionalString(m.reflectionTexturePath) +
                ",\"illuminationTexture\":" + jsonOptionalString(m.illuminationTexturePath) +
                ",\"pivot\":" + jsonVec3(m.pivot) + "}";
    }
    json += "],\"markers\":[";
    for (std::size_t i = 0; i < model.markers.size(); ++i) {
        const MarkerNode& k = model.markers[i];
        if (i > 0) json += ",";
        json += "{\"name\":" + jsonString(k.name) + ",\"suffix\":" + jsonString(k.nameSuffix) +
                ",\"parent\":" + jsonString(k.parentName) + ",\"type\":" + std::to_string(k.type) +
                ",\"position\":" + jsonVec3(k.position) + ",\"rotation\":" + jsonQuat(k.rotation) + "}";
    }
    return json + "],\"size\":" + jsonVec3(model.size) + "}";
}

std::string animatedMeshJson(const std::string& fileName, std::span<const std::uint8_t> bytes) {
    ReadReport report;
    const AnimatedMeshFile mesh = readAnimatedMesh(modelNameOf(fileName, ModelFormat::Bsa), bytes, &report);
    std::string json = header(fileName, "bsa", report);
    json += ",\"texture\":" + jsonOptionalString(mesh.texturePath) + ",\"vertices\":" + std::to_string(mesh.vertexCount) +
            ",\"faces\":" + std::to_string(mesh.faceCount) + ",\"uvs\":" + std::to_string(mesh.uvCount) + ",\"bones\":[";
    // The roots are gathered in a separate text during the same pass, because their array can be
    // opened only after the bones array is closed.
    std::string roots;
    std::size_t rootCount = 0;
    for (std::size_t i = 0; i < mesh.bones.size(); ++i) {
        const Bone& b = mesh.bones[i];
        if (i > 0) json += ",";
        json += "{\"name\":" + jsonString(b.name) + ",\"parent\":" + jsonString(b.parentName) + "}";
        // A bone is a root when its parent carries the scene root's name. Roots beyond maxRoots
        // are left out of this list but still appear among the bones.
        if (b.parentName == sceneRootName && rootCount < static_cast<std::size_t>(AnimatedModel::maxRoots)) {
            // The count from before the increment decides the comma, so the first root gets none.
            if (rootCount++ > 0) roots += ",";
            roots += jsonString(b.name);
        }
    }
    return json + "],\"roots\":[" + roots + "]}";
}

std::string animationJson(const std::string& fileName, std::span<const std::uint8_t> bytes) {
    ReadReport report;
    const Animation animation = readAnimation(modelNameOf(fileName, ModelFormat::BsaAnim), bytes, &report);
    std::string json = header(fileName, "bsa-anim", report);
    json += ",\"frames\":" + std::to_string(animation.frameCount) + ",\"tracks\":[";
    for (std::size_t i = 0; i < animation.trackBones.size(); ++i) {
        if (i > 0) json += ",";
        json += std::to_string(animation.trackBones[i]);
    }
    return json + "]}";
}

}  // namespace

bool isModelFileName(const std::string& fileName) { return formatOf(fileName) != ModelFormat::None; }

std::string inspectModelJson(const std::string& fileName, std::span<const std::uint8_t> bytes) {
    // The file was read, even when it is empty: never let the readers take it as missing.
    static const std::uint8_t none = 0;
    // The span keeps its zero length and gains a non-null address; the static byte outlives the
    // call and is not part of the span.
    if (bytes.data() == nullptr) bytes = {&none, 0};
    switch (formatOf(fileName)) {
        case ModelFormat::Bsm: return staticModelJson(fileName, bytes);
        case ModelFormat::Bsa: return animatedMeshJson(fileName, bytes);
        case ModelFormat::BsaAnim: return animationJson(fileName, bytes);
        case ModelFormat::None: break;
    }
    // Reached through the None case. This object ends after "error" and has none of the
    // format-specific keys.
    return "{\"file\":" + jsonString(fileName) + ",\"format\":null,\"complete\":false,\"error\":\"not a model file name\"}";
}

}  // namespace veldmoor
