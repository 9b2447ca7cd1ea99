// Model summaries for the inspect command: run the reader, then print the record it
// produced (names and texture paths exactly as read).
#include "tools/assets/model_summary.h"

#include <cctype>

#include "models/animated_model.h"
#include "models/static_model.h"

namespace veldmoor {

namespace {

// Writes model summaries through a JsonWriter that the caller owns. modelFormat turns the file
// name into a format key, and inspectModel uses that key to strip the name for the reader and to
// choose one of three writers. Each writer runs its reader, reports the status first and then
// appends the keys of its format to the object the caller has already opened. inspectModelJson
// wraps this for a caller who wants the whole object, and adds the file and format keys itself.
bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The model name the readers expect: the file name without folders and extension.
std::string modelNameOf(std::string_view fileName, std::string_view format) {
    std::string name(fileName);
    const auto slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    // The lengths of "_anim.bsa" and of the two four-character endings. A format key that does not
    // belong to this name would cut the wrong number of characters. "models\Fish.BSM" gives
    // "Fish".
    const std::size_t tail = format == "bsa-anim" ? 9 : 4;
    return name.substr(0, name.size() - tail);
}

// Writes the value only, so a key() call must come just before it.
void optionalString(JsonWriter& json, const std::string& text) {
    if (text.empty()) json.null();
    else json.string(text);
}

void vec3(JsonWriter& json, Vec3 v) { json.beginArray().number(v.x).number(v.y).number(v.z).endArray(); }

// Must run after the reader has filled status. The error is null when the reader left its text
// empty.
void report(JsonWriter& json, const ReadReport& status) {
    json.key("complete").boolean(status.complete);
    json.key("error");
    optionalString(json, status.error);
}

// Adds its keys to an object that is already open and leaves it open. A record without meshes or
// markers still gives both arrays, as empty ones.
void staticModel(JsonWriter& json, const std::string& name, std::span<const std::uint8_t> bytes) {
    ReadReport status;
    const StaticModel model = readStaticModel(name, bytes, &status);
    report(json, status);
    json.key("meshes").beginArray();
    for (const ModelMesh& m : model.meshes) {
        json.beginObject();
        json.key("name").string(m.name);
        json.key("parent").string(m.parentName);
        json.key("hasParent").boolean(m.hasParent != 0);
        json.key("vertices").integer(m.vertexCount);
        json.key("faces").integer(m.faceCount);
        json.key("uvs").integer(m.uvCount);
        json.key("baseTexture").string(m.baseTexturePath);
        // An empty path here and for the illumination texture becomes null, while an empty base
        // texture stays an empty string.
        json.key("reflectionTexture");
        optionalString(json, m.reflectionTexturePath);
        json.key("illuminationTexture");
        optionalString(json, m.illuminationTexturePath);
        json.key("pivot");
        vec3(json, m.pivot);
        json.endObject();
    }
    json.endArray();
    json.key("markers").beginArray();
    for (const MarkerNode& k : model.markers) {
        json.beginObject();
        json.key("name").string(k.name);
        json.key("suffix").string(k.nameSuffix);
        json.key("parent").string(k.parentName);
        json.key("type").integer(k.type);
        json.key("position");
        vec3(json, k.position);
        // Four numbers in the order x, y, z, w.
        json.key("rotation").beginArray().number(k.rotation.x).number(k.rotation.y).number(k.rotation.z)
            .number(k.rotation.w).endArray();
        json.endObject();
    }
    json.endArray();
    json.key("size");
    vec3(json, model.size);
}

// Goes over the bones twice, because the writer only appends: the roots array cannot be filled
// while the bones array is still open.
void animatedMesh(JsonWriter& json, const std::string& name, std::span<const std::uint8_t> bytes) {
    ReadReport status;
    const AnimatedMeshFile mesh = readAnimatedMesh(name, bytes, &status);
    report(json, status);
    json.key("texture");
    optionalString(json, mesh.texturePath);
    json.key("vertices").integer(mesh.vertexCount);
    json.key("faces").integer(mesh.faceCount);
    json.key("uvs").integer(mesh.uvCount);
    json.key("bones").beginArray();
    for (const Bone& b : mesh.bones) {
        json.beginObject().key("name").string(b.name).key("parent").string(b.parentName).endObject();
    }
    json.endArray();
    // The roots as the model keeps them: in file order, at most 11.
    json.key("roots").beginArray();
    int roots = 0;
    for (const Bone& b : mesh.bones) {
        // A bone whose parent has the scene root's name counts as a root. Once the limit is
        // reached, further ones are passed over here, though the bones array above has them.
        if (b.parentName == sceneRootName && roots < AnimatedModel::maxRoots) {
            json.string(b.name);
            ++roots;
        }
    }
    json.endArray();
}

void animation(JsonWriter& json, const std::string& name, std::span<const std::uint8_t> bytes) {
    ReadReport status;
    const Animation read = readAnimation(name, bytes, &status);
    report(json, status);
    json.key("frames").integer(read.frameCount);
    json.key("tracks").beginArray();
    // The values are written as the reader stored them, in track order, without looking up bone
    // names.
    for (const std::int32_t bone : read.trackBones) json.integer(bone);
    json.endArray();
}

}  // namespace

std::string modelFormat(std::string_view fileName) {
    std::string lower(fileName);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // An "_anim.bsa" name also ends in ".bsa", so the longer ending has to be tested first.
    if (endsWith(lower, "_anim.bsa")) return "bsa-anim";
    if (endsWith(lower, ".bsa")) return "bsa";
    if (endsWith(lower, ".bsm")) return "bsm";
    return {};
}

void inspectModel(JsonWriter& json, std::string_view format, std::string_view fileName,
                  std::span<const std::uint8_t> bytes) {
    // The file was read, even when it is empty: never let the readers take it as missing.
    static const std::uint8_t none = 0;
    // Gives the empty span a non-null address; its length stays 0, so the static byte is not part
    // of it.
    if (bytes.data() == nullptr) bytes = {&none, 0};
    const std::string name = modelNameOf(fileName, format);
    // A format outside these three writes nothing, which leaves the caller's object without
    // "complete" and "error".
    if (format == "bsm") staticModel(json, name, bytes);
    else if (format == "bsa") animatedMesh(json, name, bytes);
    else if (format == "bsa-anim") animation(json, name, bytes);
}

std::string inspectModelJson(std::string_view fileName, std::span<const std::uint8_t> bytes) {
    const std::string format = modelFormat(fileName);
    JsonWriter json;
    json.beginObject();
    json.key("file").string(fileName);
    json.key("format");
    if (format.empty()) {
        // For an unknown name the object ends after "error", without any model keys.
        json.null().key("complete").boolean(false).key("error").string("not a model file name");
    } else {
        json.string(format);
        inspectModel(json, format, fileName, bytes);
    }
    json.endObject();
    return json.text();
}

}  // namespace veldmoor
