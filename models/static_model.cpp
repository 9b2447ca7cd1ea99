// The static model reader: walks the mesh records and marker records with a bounded
// reader, checks every count and index against the file, and builds each mesh's corners
// relative to its pivot. Any fault gives the empty model.
#include "models/static_model.h"

#include <cmath>
#include <optional>

#include "models/byte_reader.h"

namespace veldmoor {

namespace {

struct Rejection {
    std::string what;
};

// A corner index stored as a float, truncated toward zero; nullopt when it does not
// select an element of an array of count.
std::optional<std::int32_t> storedIndex(float stored, std::int32_t count) {
    // Written as negated comparisons so that NaN fails too, and done before the cast because
    // converting an out-of-range float to an integer is undefined. With count 3, 2.9 gives 2 and
    // -0.5 gives 0, while 3.0 and -1.0 are refused.
    if (!(stored > -1.0f) || !(stored < static_cast<float>(count))) return std::nullopt;
    const auto index = static_cast<std::int32_t>(stored);
    // Still needed for count 0: a stored -0.5 passes the float test, truncates to 0, and is caught
    // here.
    if (index < 0 || index >= count) return std::nullopt;
    return index;
}

StaticModel emptyModel(std::string_view modelName) {
    StaticModel model;
    model.name = std::string(modelName);
    // The same value the size formula in readStaticModel gives when no position has touched its
    // starting bounds: 2 * (-1999998) = -3999996.
    const float extent = 2.0f * (-999999.0f - 999999.0f);
    model.size = {extent, extent, extent};
    return model;
}

// Reads one mesh record; false (with why) when the record is truncated or inconsistent.
bool readMesh(ByteReader& reader, ModelMesh& mesh, Vec3& low, Vec3& high, std::string& why) {
    mesh.baseTexturePath = texturePath(reader.readString());
    mesh.material.hasReflection = reader.readByte();
    // The path is present in the file just when its flag is nonzero; reading it regardless would
    // shift the fields that follow.
    if (mesh.material.hasReflection != 0) mesh.reflectionTexturePath = texturePath(reader.readString());
    mesh.material.hasIllumination = reader.readByte();
    if (mesh.material.hasIllumination != 0) mesh.illuminationTexturePath = texturePath(reader.readString());
    mesh.name = reader.readString();
    mesh.parentName = reader.readString();
    mesh.hasParent = mesh.parentName == sceneRootName ? 0 : 1;
    mesh.vertexCount = reader.readInt32();
    mesh.faceCount = reader.readInt32();
    mesh.uvCount = reader.readInt32();
    const std::int32_t uvFaceCount = reader.readInt32();
    mesh.pivot = reader.readVec3();
    // The header reads are checked together here, before a count is used. why stays empty, so the
    // caller's reject supplies the truncation text.
    if (reader.failed()) return false;
    const std::int32_t v = mesh.vertexCount, f = mesh.faceCount, t = mesh.uvCount;
    // Must come before the resizes, where a negative count would turn into a huge unsigned size.
    if (v < 0 || f < 0 || t < 0 || uvFaceCount < 0) {
        why = "has a negative count in mesh \"" + mesh.name + "\"";
        return false;
    }
    // The corner loop uses one face number for both faces and uvFaces, so the two lists have to be
    // equally long.
    if (uvFaceCount != f) {
        why = "has " + std::to_string(uvFaceCount) + " uv faces for " + std::to_string(f) +
              " faces in mesh \"" + mesh.name + "\"";
        return false;
    }
    // positions, faces, uvs, uvFaces, normals: all 12-byte records.
    const std::int64_t records = std::int64_t(v) + f + t + uvFaceCount + 3 * std::int64_t(f);
    // Checked before anything is allocated, so a corrupt count can't ask for more memory than the
    // file could fill. A quad with 4 positions, 2 faces, 4 uvs and 2 uv faces needs 4 + 2 + 4 + 2
    // + 6 = 18 records, 216 bytes. The sum is 64-bit because large counts would overflow 32 bits.
    if (!reader.canRead(records, 12)) {
        why = "truncated at byte " + std::to_string(reader.size()) + " (mesh \"" + mesh.name + "\" needs " +
              std::to_string(records * 12) + " bytes from byte " + std::to_string(reader.offset) + ")";
        return false;
    }
    mesh.positions.resize(static_cast<std::size_t>(v));
    std::vector<Vec3> faces(static_cast<std::size_t>(f));
    std::vector<Vec3> uvs(static_cast<std::size_t>(t));
    std::vector<Vec3> uvFaces(static_cast<std::size_t>(uvFaceCount));
    std::vector<Vec3> normals(static_cast<std::size_t>(3 * std::int64_t(f)));
    reader.readVec3Array(v, mesh.positions.data());
    reader.readVec3Array(f, faces.data());
    reader.readVec3Array(t, uvs.data());
    reader.readVec3Array(uvFaceCount, uvFaces.data());
    reader.readVec3Array(3 * f, normals.data());
    if (reader.failed()) return false;

    // Bounds grow across the meshes of the model, in model space before the pivot is subtracted,
    // and include positions that no face refers to.
    for (const Vec3& p : mesh.positions) {
        if (p.x > high.x) high.x = p.x;
        if (p.y > high.y) high.y = p.y;
        if (p.z > high.z) high.z = p.z;
        if (p.x < low.x) low.x = p.x;
        if (p.y < low.y) low.y = p.y;
        if (p.z < low.z) low.z = p.z;
    }

    mesh.corners.resize(static_cast<std::size_t>(3 * std::int64_t(f)));
    for (std::int32_t face = 0; face < f; ++face) {
        // The x, y and z of a face record are the indices for its corners 0, 1 and 2. Stepping
        // through them by pointer relies on Vec3 keeping the three floats adjacent and in that
        // order.
        const float* vertexIndices = &faces[static_cast<std::size_t>(face)].x;
        const float* uvIndices = &uvFaces[static_cast<std::size_t>(face)].x;
        for (int c = 0; c < 3; ++c) {
            const auto vi = storedIndex(vertexIndices[c], v);
            const auto ti = storedIndex(uvIndices[c], t);
            if (!vi || !ti) {
                why = "has a corner index beyond its array in mesh \"" + mesh.name + "\" face " +
                      std::to_string(face);
                return false;
            }
            // Normals are stored per corner, not per position, so they share this number: corner 1
            // of face 2 takes normal 7.
            const std::size_t corner = static_cast<std::size_t>(3 * face + c);
            ModelCorner& out = mesh.corners[corner];
            // Drawing translates to the pivot before a mesh's rotation, so corners are kept
            // relative to it: x 10 with pivot x 8 becomes 2.
            out.position = mesh.positions[static_cast<std::size_t>(*vi)] - mesh.pivot;
            out.normal = normals[corner];
            out.u = uvs[static_cast<std::size_t>(*ti)].x;
            out.v = uvs[static_cast<std::size_t>(*ti)].y;
        }
    }
    return true;
}

}  // namespace

std::string staticModelPath(std::string_view modelName) {
    return "Models/" + std::string(modelName) + ".BSM";
}

// Decodes in file order: mesh count, meshes, marker count, markers. Rejected input yields a fresh
// empty model, so a partly filled one never reaches the caller.
StaticModel readStaticModel(std::string_view modelName, std::span<const std::uint8_t> bytes, ReadReport* report) {
    ReadReport local;
    ReadReport& status = report ? *report : local;
    // Clears what an earlier read may have left in a reused report.
    status = {};
    const std::string fileName = std::string(modelName) + ".BSM";
    StaticModel model = emptyModel(modelName);
    // A null pointer means missing and is reported without a warning line. An empty file with a
    // non-null pointer goes on and is rejected at the mesh count.
    if (bytes.data() == nullptr) {
        status.error = "not found";
        return model;
    }

    ByteReader reader(bytes);
    // The bounds start reversed, so the first ordinary position replaces both ends.
    Vec3 high{-999999.0f, -999999.0f, -999999.0f};
    Vec3 low{999999.0f, 999999.0f, 999999.0f};
    std::string why;
    auto reject = [&]() {
        // Keeps a specific reason when a check has set one; otherwise the failure came from the
        // reader running out of bytes.
        if (why.empty()) why = "truncated at byte " + std::to_string(reader.offset);
        warnRejected("models", fileName, why);
        status.error = why;
        return emptyModel(modelName);
    };

    const std::int32_t meshCount = reader.readInt32();
    if (reader.failed()) return reject();
    // Each mesh record takes at least 42 bytes (five empty strings, two flags, four
    // counts, the pivot): a larger count cannot fit.
    if (meshCount < 0) why = "has a negative mesh count";
    else if (!reader.canRead(meshCount, 42)) why = "truncated at byte " + std::to_string(reader.size());
    if (!why.empty()) return reject();
    model.meshes.resize(static_cast<std::size_t>(meshCount));
    for (auto& mesh : model.meshes) {
        if (!readMesh(reader, mesh, low, high, why)) return reject();
    }
    model.meshCount = meshCount;

    const std::int32_t markerCount = reader.readInt32();
    if (reader.failed()) return reject();
    // A marker record takes at least 12 + 4 + 4 + 16 + 4 bytes.
    if (markerCount < 0) why = "has a negative marker count";
    else if (!reader.canRead(markerCount, 40)) why = "truncated at byte " + std::to_string(reader.size());
    if (!why.empty()) return reject();
    model.markers.resize(static_cast<std::size_t>(markerCount));
    // Fields are not checked one by one: the loop length is already bounded by the file size, and
    // the test after it catches a string that ran past the end.
    for (auto& marker : model.markers) {
        marker.position = reader.readVec3();
        marker.name = reader.readString();
        marker.parentName = reader.readString();
        marker.rotation = reader.readQuat();
        marker.type = reader.readInt32();
        marker.nameSuffix = markerNameSuffix(marker.name);
    }
    if (reader.failed()) return reject();

    // Twice the extent: x from -3 to 5 gives 16.
    model.size = {2.0f * (high.x - low.x), 2.0f * (high.y - low.y), 2.0f * (high.z - low.z)};
    // Trailing bytes don't reject the model. It is returned whole, with complete false and an
    // error text in the report, and no warning is printed.
    status.complete = reader.atEnd();
    if (!status.complete) status.error = std::to_string(bytes.size() - std::size_t(reader.offset)) + " bytes after the last marker";
    return model;
}

// Replaces the whole object, so nothing from an earlier model in this slot survives. An empty
// model has no meshes and therefore requests no textures.
void StaticModel::load(std::string_view modelName, const ModelFileSource& files, const TextureSource& textures) {
    const PakFile file = files(staticModelPath(modelName));
    *this = readStaticModel(modelName, file.bytes());
    for (auto& mesh : meshes) {
        mesh.material.baseTexture = textures(mesh.baseTexturePath);
        // Without the flag the path is empty, so no lookup is made and the id stays 0.
        if (mesh.material.hasReflection != 0) mesh.material.reflectionTexture = textures(mesh.reflectionTexturePath);
        if (mesh.material.hasIllumination != 0) mesh.material.illuminationTexture = textures(mesh.illuminationTexturePath);
    }
}

// Mesh records, positions and markers stay until the next load overwrites them, so meshes.size()
// no longer matches meshCount afterwards.
void StaticModel::unload() {
    for (auto& mesh : meshes) {
        mesh.corners = {};
        mesh.indices = {};
        mesh.indexCount = 0;
    }
    meshCount = 0;
}

}  // namespace veldmoor
