/*
 * Turns the bytes of a scene file into SceneRecords in one forward pass over five sections:
 * meshes, portals, cameras, nodes and lights. readSceneFile runs a SceneParser, whose methods
 * share one reader position, so each record is found only where the one before it ended. A count
 * is checked against the bytes left before a vector is sized from it. The first fault makes a
 * method return false, its callers pass that up, and readSceneFile then hands back empty records
 * with the message.
 */
#include "scene/scene_reader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

#include "models/byte_reader.h"

namespace veldmoor {
namespace {

constexpr std::size_t kVec3Bytes = 12;
constexpr std::size_t kQuatBytes = 16;

// Unit length, or (0, 0, 0) for a vector too short to have a direction.
Vec3 unitOrZero(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Below the threshold the factor is 0, which avoids a division by zero and gives the zero
    // vector.
    const float factor = length > 0.00001f ? 1.0f / length : 0.0f;
    return Vec3{v.x * factor, v.y * factor, v.z * factor};
}

// Reads one scene file front to back, stopping at the first fault it meets.
class SceneParser {
public:
    explicit SceneParser(std::span<const std::uint8_t> bytes) : bytes_(bytes), reader_(bytes) {}

    bool readAll(SceneRecords& out);
    std::size_t offset() const { return static_cast<std::size_t>(reader_.offset); }
    bool atEnd() const { return reader_.atEnd(); }
    const std::string& error() const { return error_; }

private:
    // The subtraction is unsigned, so callers check inside() first.
    std::size_t remaining() const { return bytes_.size() - offset(); }

    // Returns false so that a caller can report and leave in one statement. Only the first message
    // is kept, as later ones would be consequences of it.
    bool fail(std::string what) {
        if (error_.empty()) error_ = std::move(what);
        return false;
    }
    bool truncated() { return fail("truncated at byte " + std::to_string(offset())); }
    // Checks that the reads so far stayed inside the file.
    bool inside() { return !reader_.failed() ? true : truncated(); }

    // Reads a count and checks that count records of recordBytes each still fit.
    bool readCount(std::int32_t& count, std::size_t recordBytes) {
        count = reader_.readInt32();
        if (!inside()) return false;
        // The count's four bytes have just been read, so offset() - 4 is where it starts.
        if (count < 0) return fail("negative count at byte " + std::to_string(offset() - 4));
        // Dividing avoids the overflow that count * recordBytes could have. With 100 bytes left
        // and records of at least 28 bytes, 100 / 28 gives 3, so a count of 4 is refused. For
        // records of varying length this is only a lower bound, and later reads still need their
        // own checks.
        if (recordBytes > 0 && static_cast<std::size_t>(count) > remaining() / recordBytes) return truncated();
        return true;
    }

    // A whole number stored as a float, truncated; false unless 0 <= index < limit.
    static bool toIndex(float stored, std::int32_t limit, std::int32_t& index) {
        // The comparison is negated so that NaN fails too, and it comes before the cast because
        // converting a float that does not fit an int32 is undefined. With limit 10, 9.7 gives 9,
        // -0.5 gives 0 and 10 is refused.
        if (!(stored > -1.0f && stored < static_cast<float>(limit))) return false;
        index = static_cast<std::int32_t>(stored);
        // Needed for limit 0: -0.5 passes the test above and becomes 0, which an empty array does
        // not have.
        return index >= 0 && index < limit;
    }

    bool readTriples(std::int32_t count, std::int32_t limit, std::vector<std::array<std::int32_t, 3>>& out,
                     const std::string& what) {
        // The count must already have been checked against the bytes left, since it sets the
        // allocation.
        out.resize(static_cast<std::size_t>(count));
        for (auto& triple : out) {
            for (auto& index : triple) {
                // Taken before the read, so the message names the bad value and not the one after
                // it.
                const std::size_t at = offset();
                const float stored = reader_.readFloat();
                if (!inside()) return false;
                if (!toIndex(stored, limit, index)) {
                    return fail(what + " index outside its array at byte " + std::to_string(at));
                }
            }
        }
        return true;
    }

    bool readVec3s(std::int32_t count, std::vector<Vec3>& out) {
        // As in readTriples, the caller has checked the count; one check after the loop then
        // covers all the reads.
        out.resize(static_cast<std::size_t>(count));
        for (Vec3& v : out) v = reader_.readVec3();
        return inside();
    }

    bool readMesh(SceneMeshRecord& mesh);
    bool readPortal(ScenePortalRecord& portal);
    bool readCamera(SceneCameraRecord& camera);
    bool readNode(MarkerNode& node);
    bool readLight(SceneLightRecord& light);

    // A view of the caller's bytes, which must outlive the parser.
    std::span<const std::uint8_t> bytes_;
    ByteReader reader_;
    std::string error_;
};

bool SceneParser::readMesh(SceneMeshRecord& mesh) {
    mesh.name = reader_.readString();
    mesh.parentName = reader_.readString();
    std::int32_t materialCount = 0;
    // The smallest entry is 19 bytes: three integers (12), the length of the texture name (4) and
    // three flags (3). The two optional names are left out.
    if (!inside() || !readCount(materialCount, 4 * 3 + 4 + 3)) return false;
    mesh.materialCount = materialCount;
    mesh.tooManyMaterials = materialCount >= kMaxMaterialEntries;
    // Entries beyond the table's 320 are read past and dropped.
    mesh.materials.resize(static_cast<std::size_t>(std::min(materialCount, kMaxMaterialEntries)));
    for (std::int32_t i = 0; i < materialCount; ++i) {
        SceneMaterialEntry dropped;
        // Entries vary in length, so one that is not kept must still be read field by field to
        // find the start of the next.
        SceneMaterialEntry& entry = i < kMaxMaterialEntries ? mesh.materials[static_cast<std::size_t>(i)] : dropped;
        entry.textureName = reader_.readString();
        entry.twoSided = reader_.readByte() != 0;
        entry.hasReflection = reader_.readByte() != 0;
        // The name is in the file only when its flag is set; reading it regardless would shift
        // every later field.
        if (entry.hasReflection) entry.reflectionName = reader_.readString();
        entry.hasIllumination = reader_.readByte() != 0;
        if (entry.hasIllumination) entry.illuminationName = reader_.readString();
        entry.firstCorner = reader_.readInt32();
        entry.cornerCount = reader_.readInt32();
        entry.materialIndex = reader_.readInt32();
        if (!inside()) return false;
    }
    mesh.positionCount = reader_.readInt32();
    mesh.faceCount = reader_.readInt32();
    mesh.texCoordCount = reader_.readInt32();
    mesh.lightmapCoordCount = reader_.readInt32();
    mesh.texFaceCount = reader_.readInt32();
    mesh.hasLightmap = reader_.readByte() != 0;
    if (!inside()) return false;
    if (mesh.hasLightmap) {
        mesh.lightmapName = reader_.readString();
        if (!inside()) return false;
    }
    const std::string where = "mesh \"" + mesh.name + "\"";
    // This comes before the size arithmetic below, where a negative count converted to size_t
    // would become huge.
    if (mesh.positionCount < 0 || mesh.faceCount < 0 || mesh.texCoordCount < 0 || mesh.lightmapCoordCount < 0 ||
        mesh.texFaceCount < 0) {
        return fail(where + ": negative count");
    }
    // The corner loop looks up texFaces and lightmapFaces by face number, so each needs at least
    // faceCount rows. Extra rows are read but not used.
    if (mesh.texFaceCount < mesh.faceCount) return fail(where + ": fewer texture faces than faces");
    // Everything that follows is 12-byte records; check the whole block fits first.
    const std::size_t records = static_cast<std::size_t>(mesh.positionCount) + mesh.faceCount + mesh.texCoordCount +
                                mesh.lightmapCoordCount + 2 * static_cast<std::size_t>(mesh.texFaceCount) +
                                3 * static_cast<std::size_t>(mesh.faceCount);
    // For example, 8 positions, 12 faces, 8 texture coordinates, no lightmap coordinates and 12
    // texture faces make 8 + 12 + 8 + 0 + 24 + 36 = 88 records, or 1056 bytes.
    if (records > remaining() / kVec3Bytes) return truncated();

    // Each face accounts for at least 72 bytes of the block just checked, so the product fits an
    // int32 for files below about 50 gigabytes.
    const std::int32_t cornerTotal = 3 * mesh.faceCount;
    for (std::size_t i = 0; i < mesh.materials.size(); ++i) {
        const SceneMaterialEntry& entry = mesh.materials[i];
        // An entry without a range is skipped before its other numbers are looked at, so they may
        // hold anything.
        if (entry.cornerCount < 1) continue;
        // Subtracting on the right avoids overflow in firstCorner + cornerCount. With 36 corners
        // in the mesh, a range of 12 may start at 24 at the latest.
        if (entry.firstCorner < 0 || entry.cornerCount > cornerTotal || entry.firstCorner > cornerTotal - entry.cornerCount) {
            return fail(where + ": face range of material entry " + std::to_string(i) + " outside the mesh");
        }
        if (entry.materialIndex < 0 || entry.materialIndex >= mesh.materialCount) {
            return fail(where + ": material entry " + std::to_string(i) + " names a missing material");
        }
    }

    std::vector<Vec3> positions;
    std::vector<std::array<std::int32_t, 3>> faces, texFaces, lightmapFaces;
    std::vector<Vec3> texCoords, lightmapCoords, normals;
    // The arrays follow each other in the file in exactly this order, with nothing between them to
    // mark where one ends.
    if (!readVec3s(mesh.positionCount, positions)) return false;
    if (!readTriples(mesh.faceCount, mesh.positionCount, faces, where + ": face")) return false;
    if (!readVec3s(mesh.texCoordCount, texCoords)) return false;
    if (!readVec3s(mesh.lightmapCoordCount, lightmapCoords)) return false;
    if (!readTriples(mesh.texFaceCount, mesh.texCoordCount, texFaces, where + ": texture face")) return false;
    // Lightmap faces only point somewhere when the mesh has a lightmap; without one
    // they are read and never used.
    const std::int32_t lightmapLimit = mesh.hasLightmap ? mesh.lightmapCoordCount : INT32_MAX;
    // Even without a lightmap the table must be read to reach the normals, and a value of -1 or
    // below, or NaN, still refuses the file.
    if (!readTriples(mesh.texFaceCount, lightmapLimit, lightmapFaces, where + ": lightmap face")) return false;
    if (!readVec3s(cornerTotal, normals)) return false;

    // The bounds start inverted, so the tests for max and min are separate: the first position
    // normally has to set both. A mesh without positions keeps the inverted bounds.
    for (const Vec3& p : positions) {
        if (p.x > mesh.boundsMax.x) mesh.boundsMax.x = p.x;
        if (p.y > mesh.boundsMax.y) mesh.boundsMax.y = p.y;
        if (p.z > mesh.boundsMax.z) mesh.boundsMax.z = p.z;
        if (p.x < mesh.boundsMin.x) mesh.boundsMin.x = p.x;
        if (p.y < mesh.boundsMin.y) mesh.boundsMin.y = p.y;
        if (p.z < mesh.boundsMin.z) mesh.boundsMin.z = p.z;
    }
    // Undoes the indexing: every face gets three vertices of its own, even where faces share a
    // position. Corner 2 of face 5 lands in slot 3 * 5 + 2 = 17.
    mesh.corners.resize(static_cast<std::size_t>(cornerTotal));
    for (std::int32_t i = 0; i < mesh.faceCount; ++i) {
        for (int c = 0; c < 3; ++c) {
            Vertex& corner = mesh.corners[static_cast<std::size_t>(3 * i + c)];
            corner = Vertex{};
            corner.position = positions[static_cast<std::size_t>(faces[i][c])];
            // Normals are stored per corner and not per position, so they use the corner's own
            // slot without an index table.
            corner.normal = unitOrZero(normals[static_cast<std::size_t>(3 * i + c)]);
            const Vec3& uv = texCoords[static_cast<std::size_t>(texFaces[i][c])];
            corner.u = uv.x;
            corner.v = uv.y;
            if (mesh.hasLightmap) {
                const Vec3& lm = lightmapCoords[static_cast<std::size_t>(lightmapFaces[i][c])];
                corner.lightmapU = lm.x;
                corner.lightmapV = lm.y;
            }
        }
    }
    return true;
}

bool SceneParser::readPortal(ScenePortalRecord& portal) {
    portal.roomName = reader_.readString();
    portal.targetName = reader_.readString();
    std::int32_t pointCount = 0;
    if (!inside() || !readCount(pointCount, kVec3Bytes)) return false;
    const std::string where = "portal from \"" + portal.roomName + "\"";
    // The portal test of the frustum traversal takes points[0] unconditionally, so an outline
    // without points cannot be let through. Having no triangles is accepted.
    if (pointCount < 1) return fail(where + ": no outline points");
    if (!readVec3s(pointCount, portal.points)) return false;
    std::int32_t triangleCount = 0;
    if (!readCount(triangleCount, kVec3Bytes)) return false;
    if (!readTriples(triangleCount, pointCount, portal.triangles, where + ": triangle")) return false;
    portal.normal = reader_.readVec3();
    return inside();
}

bool SceneParser::readCamera(SceneCameraRecord& camera) {
    std::int32_t keyCount = 0;
    // A key takes 12 + 16 + 4 = 32 bytes, but the file holds all positions, then all rotations,
    // then all fields of view. The three vectors stay parallel: the same index is the same key.
    if (!readCount(keyCount, kVec3Bytes + kQuatBytes + 4)) return false;
    if (keyCount < 1) return fail("camera path without keys at byte " + std::to_string(offset() - 4));
    if (!readVec3s(keyCount, camera.positions)) return false;
    camera.rotations.resize(static_cast<std::size_t>(keyCount));
    for (Quat& q : camera.rotations) q = reader_.readQuat();
    camera.fovs.resize(static_cast<std::size_t>(keyCount));
    for (float& fov : camera.fovs) fov = reader_.readFloat();
    return inside();
}

bool SceneParser::readNode(MarkerNode& node) {
    node.name = reader_.readString();
    node.parentName = reader_.readString();
    node.nameSuffix = markerNameSuffix(node.name);
    node.type = reader_.readInt32();
    node.keyParam = reader_.readInt32();
    std::int32_t keyCount = 0;
    // A key is 12 + 16 = 28 bytes. Unlike a camera path, a node may have none.
    if (!inside() || !readCount(keyCount, kVec3Bytes + kQuatBytes)) return false;
    node.keyCount = keyCount;
    if (!readVec3s(keyCount, node.keyPositions)) return false;
    node.keyRotations.resize(static_cast<std::size_t>(keyCount));
    for (Quat& q : node.keyRotations) q = reader_.readQuat();
    if (!inside()) return false;
    // A node without keys stays at the origin with the identity rotation.
    if (keyCount > 0) {
        node.position = node.keyPositions[0];
        // No parent is applied here: the world position starts as a copy of the stored first key.
        node.worldPosition = node.keyPositions[0];
        node.rotation = node.keyRotations[0];
    }
    return true;
}

bool SceneParser::readLight(SceneLightRecord& light) {
    light.position = reader_.readVec3();
    const Vec3 colour = reader_.readVec3();
    light.colour[0] = colour.x;
    light.colour[1] = colour.y;
    light.colour[2] = colour.z;
    light.reach = reader_.readFloat();
    light.reserved = reader_.readFloat();
    light.intensity = reader_.readFloat();
    light.range = reader_.readFloat();
    // Each name needs at least the four bytes of its length.
    if (!inside() || !readCount(light.nameCount, 4)) return false;
    light.tooManyNames = light.nameCount >= kMaxLightNames;
    for (std::int32_t i = 0; i < light.nameCount; ++i) {
        std::string name = reader_.readString();
        // Checked for each name, so a truncated file ends the loop at once.
        if (!inside()) return false;
        // Names past the limit are read and discarded, because the next light starts after the
        // last of them.
        if (i < kMaxLightNames) light.names.push_back(std::move(name));
    }
    return true;
}

bool SceneParser::readAll(SceneRecords& out) {
    std::int32_t count = 0;
    // The smallest records: a mesh is 2 strings + 5 counts + a flag (33 bytes), a
    // portal 2 strings + 2 counts + a normal (28), a camera a count (4), a node
    // 2 strings + 3 integers (20), a light 8 floats + a count (36).
    if (!readCount(count, 33)) return false;
    out.meshes.resize(static_cast<std::size_t>(count));
    for (auto& mesh : out.meshes) {
        if (!readMesh(mesh)) return false;
    }
    if (!readCount(count, 28)) return false;
    out.portals.resize(static_cast<std::size_t>(count));
    for (auto& portal : out.portals) {
        if (!readPortal(portal)) return false;
    }
    if (!readCount(count, 4)) return false;
    out.cameras.resize(static_cast<std::size_t>(count));
    for (auto& camera : out.cameras) {
        if (!readCamera(camera)) return false;
    }
    if (!readCount(count, 20)) return false;
    out.nodes.resize(static_cast<std::size_t>(count));
    for (auto& node : out.nodes) {
        if (!readNode(node)) return false;
    }
    if (!readCount(count, 36)) return false;
    out.lights.resize(static_cast<std::size_t>(count));
    for (auto& light : out.lights) {
        if (!readLight(light)) return false;
    }
    // Bytes left after the last light are not an error here; readSceneFile reports them through
    // complete.
    return true;
}

}  // namespace

SceneReadResult readSceneFile(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    SceneReadResult result;
    if (bytes.empty()) {
        // A missing file reads as a scene with nothing in it.
        result.ok = true;
        result.complete = true;
        return result;
    }
    SceneParser parser(bytes);
    result.ok = parser.readAll(result.records);
    // Set on failure too, where it tells how far the parser got.
    result.consumed = parser.offset();
    result.complete = result.ok && result.consumed == bytes.size();
    if (!result.ok) {
        // Drops whatever was read before the fault, so the caller never sees half a scene.
        result.records = SceneRecords{};
        result.error = parser.error();
        // A string_view need not end in a null character, so the length is passed along with the
        // pointer.
        std::fprintf(stderr, "veldmoor3d: scene: \"%.*s\" %s\n", static_cast<int>(fileName.size()), fileName.data(),
                     result.error.c_str());
    }
    return result;
}

std::string modelNameOf(std::string_view nodeName) {
    const std::size_t first = nodeName.find(' ');
    // "instance ssystem" gives "ssystem", as no second space is left to cut at. A name without
    // spaces comes back whole, while "lamp 01" gives "01", because the first word always goes.
    std::string_view rest = first == std::string_view::npos ? nodeName : nodeName.substr(first + 1);
    const std::size_t last = rest.rfind(' ');
    if (last != std::string_view::npos) rest = rest.substr(0, last);
    return std::string(rest);
}

}  // namespace veldmoor
