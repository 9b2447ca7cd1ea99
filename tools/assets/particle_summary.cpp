// Lists the layers of a particle system file as the saver reads them.
#include "tools/assets/particle_summary.h"

#include <string>

#include "scene/particle_system.h"

namespace veldmoor {
namespace {

// Reads a particle system and writes its status and its layers into an object the caller has
// opened. The reader's report is first reduced to one "complete" flag and an error text, and then
// the layers the reader returned are listed in order, even when the file was not complete. The
// vec3 helper writes the key as well as the three numbers.
void vec3(JsonWriter& json, const char* name, Vec3 v) {
    json.key(name).beginArray().number(v.x).number(v.y).number(v.z).endArray();
}

}  // namespace

void inspectParticles(JsonWriter& json, std::span<const std::uint8_t> bytes, std::string_view fileName) {
    ParticleReadReport report;
    const ParticleSystem system = readParticleSystem(bytes, fileName, &report);
    // Leftover bytes count as incomplete too, though the reader itself did not run short.
    const bool complete = !report.truncated && !report.missing && report.bytesConsumed == static_cast<std::int64_t>(bytes.size());
    json.key("complete").boolean(complete);
    json.key("error");
    // The cases go from the most specific cause to the remaining one: no data, cut short, and then
    // a read that did not end at the end of the bytes.
    if (report.missing) {
        json.string("no data");
    } else if (report.truncated) {
        json.string("truncated at byte " + std::to_string(report.bytesConsumed));
    } else if (!complete) {
        // A stored count above the limit explains the unread rest. Otherwise the leftover is
        // counted: 1000 bytes with 990 consumed give "10 bytes after the last layer".
        json.string(report.storedLayerCount > ParticleSystem::maxLayers
                        ? "more than 5 layers; the rest is not read"
                        : std::to_string(bytes.size() - static_cast<std::size_t>(report.bytesConsumed)) +
                              " bytes after the last layer");
    } else {
        json.null();
    }
    json.key("layers").beginArray();
    for (const ParticleLayer& layer : system.layers) {
        json.beginObject();
        json.key("texture").string(spriteTexturePath(layer));
        json.key("kind").integer(layer.kind);
        json.key("particleCount").integer(layer.particleCount);
        json.key("srcBlend").integer(layer.srcBlend);
        json.key("dstBlend").integer(layer.dstBlend);
        json.key("viewerPull").number(layer.viewerPull);
        // This and the two flags below are stored as numbers; any nonzero value is shown as true.
        json.key("spread").boolean(layer.spread != 0);
        json.key("radial").boolean(layer.radial != 0);
        json.key("randomBack").boolean(layer.randomBack != 0);
        json.key("gravity").number(layer.gravity);
        json.key("alphaBase").number(layer.alphaBase);
        json.key("alphaPeak").number(layer.alphaPeak);
        json.key("alphaRate").number(layer.alphaRate);
        json.key("alphaRandom").number(layer.alphaRandom);
        vec3(json, "velocityBase", layer.velocityBase);
        vec3(json, "velocityRandom", layer.velocityRandom);
        vec3(json, "spawnBox", layer.spawnBox);
        vec3(json, "sizeBase", layer.sizeBase);
        vec3(json, "sizeRandom", layer.sizeRandom);
        vec3(json, "sizeRate", layer.sizeRate);
        json.endObject();
    }
    json.endArray();
}

}  // namespace veldmoor
