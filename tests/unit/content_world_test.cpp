// The generated interior as the saver receives it (the embedded media archive): rooms
// joined by portals, camera paths that stay inside room boxes and never pass through a
// wall, and every texture and model the scene names present in the archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/jpeg.h"
#include "assets/pak_archive.h"
#include "resources/embedded_resources.h"
#include "scene/scene_props.h"

namespace veldmoor {
namespace {

struct P3 {
    float x = 0, y = 0, z = 0;
};
P3 sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// The order of the arguments fixes the sign: x cross y gives +z, as in crossP({1,0,0}, {0,1,0}) =
// {0,0,1}.
P3 crossP(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dotP(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A bounded little-endian reader of the scene and model layouts, separate from the
// saver's loaders so the test checks the bytes against the format itself.
struct Cursor {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    // Sticky: once set, it stays set, later reads yield zeros, and the parsing loops test it so
    // that they stop.
    bool failed = false;

    // A read past the end zeroes the output and leaves the offset where it was, so the typed
    // readers below never return an uninitialised value. With 10 bytes and offset 8, a 4-byte read
    // finds 12 > 10, gives 0 and sets `failed`.
    bool take(void* out, std::size_t n) {
        if (failed || offset + n > bytes.size()) {
            failed = true;
            std::memset(out, 0, n);
            return false;
        }
        std::memcpy(out, bytes.data() + offset, n);
        offset += n;
        return true;
    }
    std::int32_t i32() { std::int32_t v; take(&v, 4); return v; }
    std::uint8_t u8() { std::uint8_t v; take(&v, 1); return v; }
    float f32() { float v; take(&v, 4); return v; }
    P3 vec() { P3 v; v.x = f32(); v.y = f32(); v.z = f32(); return v; }
    // A 4-byte length comes first, and the offset moves by that whole length even when the text
    // ends sooner at a NUL. The result is cut at the first NUL and then loses its directory part,
    // with either slash: "Textures\wall.tga" padded with NULs becomes "wall.tga".
    std::string str() {
        const std::int32_t n = i32();
        if (n < 0 || n > 3000 || offset + n > bytes.size()) { failed = true; return {}; }
        std::string s(reinterpret_cast<const char*>(bytes.data() + offset), static_cast<std::size_t>(n));
        offset += n;
        s = s.substr(0, s.find('\0'));
        const auto slash = s.find_last_of("/\\");
        return slash == std::string::npos ? s : s.substr(slash + 1);
    }
    // Returns 0 on any failure, so a loop bounded by the result does not run. The upper limit also
    // keeps the sums of counts used for skip sizes within 32 bits.
    std::int32_t count() {
        const std::int32_t n = i32();
        if (n < 0 || n > 10'000'000) failed = true;
        return failed ? 0 : n;
    }
    void skip(std::size_t n) { if (failed || offset + n > bytes.size()) failed = true; else offset += n; }
};

struct Mesh {
    std::string name, parent;
    std::vector<std::string> textures;
    std::vector<P3> positions;
    std::vector<std::array<int, 3>> faces;
    // The box starts inverted so that the first vertex replaces both corners. A mesh without
    // vertices keeps the inverted box, and strictlyInside then rejects every point.
    P3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
};
struct Portal {
    std::string room, target;
    std::vector<P3> points;
    P3 normal;
};
struct Node {
    std::string name, parent;
    std::int32_t type = 0;
};
struct Scene {
    std::vector<Mesh> meshes;
    std::vector<Portal> portals;
    std::vector<std::vector<P3>> cameras;
    std::vector<Node> nodes;
    // One list per light, holding the full names of the nodes it lights.
    std::vector<std::vector<std::string>> lightNames;
    bool complete = false;
};

// The sections follow one another as meshes, portals, cameras, nodes and lights, with no offsets
// to jump by. Each byte must therefore be read or skipped at its exact size, since one wrong size
// shifts everything after it.
Scene parseScene(std::span<const std::uint8_t> bytes) {
    Cursor in{bytes};
    Scene scene;
    for (std::int32_t m = 0, n = in.count(); m < n && !in.failed; ++m) {
        Mesh mesh;
        mesh.name = in.str();
        mesh.parent = in.str();
        for (std::int32_t k = 0, materials = in.count(); k < materials && !in.failed; ++k) {
            mesh.textures.push_back(in.str());
            // This byte is dropped. Each of the two flag bytes after it says whether another
            // texture name follows, so the length of a material varies.
            in.u8();
            if (in.u8()) mesh.textures.push_back(in.str());
            if (in.u8()) mesh.textures.push_back(in.str());
            in.skip(12);
        }
        // Declarators in one statement are initialised from left to right, so the order here is
        // the order of the counts in the file.
        const std::int32_t positions = in.count(), faces = in.count(), texCoords = in.count(),
                           lightmapCoords = in.count(), texFaces = in.count();
        if (in.u8()) mesh.textures.push_back(in.str());
        for (std::int32_t i = 0; i < positions && !in.failed; ++i) {
            const P3 p = in.vec();
            mesh.positions.push_back(p);
            mesh.min = {std::min(mesh.min.x, p.x), std::min(mesh.min.y, p.y), std::min(mesh.min.z, p.z)};
            mesh.max = {std::max(mesh.max.x, p.x), std::max(mesh.max.y, p.y), std::max(mesh.max.z, p.z)};
        }
        for (std::int32_t i = 0; i < faces && !in.failed; ++i) {
            // Face indices are stored as three floats, not integers, so they are read as a vector
            // and converted.
            const P3 f = in.vec();
            mesh.faces.push_back({static_cast<int>(f.x), static_cast<int>(f.y), static_cast<int>(f.z)});
        }
        // Every skipped item is 12 bytes: both coordinate lists, two vectors per texture face and
        // three per face. With 8 + 8 coordinates, 4 texture faces and 4 faces that is 12 * (16 + 8
        // + 12) = 432 bytes.
        in.skip(12ull * (texCoords + lightmapCoords + 2ull * texFaces + 3ull * faces));
        EXPECT_EQ(texFaces, faces) << mesh.name;
        for (const auto& f : mesh.faces)
            for (int i : f) EXPECT_TRUE(i >= 0 && i < positions) << mesh.name;
        scene.meshes.push_back(std::move(mesh));
    }
    for (std::int32_t p = 0, n = in.count(); p < n && !in.failed; ++p) {
        Portal portal;
        portal.room = in.str();
        portal.target = in.str();
        for (std::int32_t i = 0, points = in.count(); i < points && !in.failed; ++i) portal.points.push_back(in.vec());
        // A second counted list of 12-byte entries lies between the outline and the normal, and
        // has to be stepped over to reach the normal.
        in.skip(12ull * in.count());
        portal.normal = in.vec();
        scene.portals.push_back(std::move(portal));
    }
    for (std::int32_t c = 0, n = in.count(); c < n && !in.failed; ++c) {
        const std::int32_t keys = in.count();
        std::vector<P3> positions;
        for (std::int32_t i = 0; i < keys && !in.failed; ++i) positions.push_back(in.vec());
        // The remaining 20 bytes per key lie together after all the positions, not beside each
        // one, so a single skip covers them.
        in.skip(20ull * keys);
        scene.cameras.push_back(std::move(positions));
    }
    for (std::int32_t k = 0, n = in.count(); k < n && !in.failed; ++k) {
        Node node;
        node.name = in.str();
        node.parent = in.str();
        node.type = in.i32();
        in.i32();
        // The skip size comes from a count read in the same expression: 28 bytes for each entry
        // stored with the node.
        in.skip(28ull * in.count());
        scene.nodes.push_back(std::move(node));
    }
    for (std::int32_t l = 0, n = in.count(); l < n && !in.failed; ++l) {
        in.skip(40);
        std::vector<std::string> names;
        for (std::int32_t i = 0, count = in.count(); i < count && !in.failed; ++i) names.push_back(in.str());
        scene.lightNames.push_back(std::move(names));
    }
    // Leftover bytes count as a failure just as a short read does, because either one means the
    // layout was not followed exactly.
    scene.complete = !in.failed && in.offset == bytes.size();
    return scene;
}

// Texture names of a static model file; its marker names go to `markers`.
std::vector<std::string> modelTextures(std::span<const std::uint8_t> bytes, bool& complete,
                                       std::vector<std::string>& markers) {
    // Names are appended to `markers` without clearing it, so a caller can gather the markers of
    // several models in one vector. `complete` is overwritten on each call.
    Cursor in{bytes};
    std::vector<std::string> names;
    for (std::int32_t m = 0, n = in.count(); m < n && !in.failed; ++m) {
        names.push_back(in.str());
        if (in.u8()) names.push_back(in.str());
        if (in.u8()) names.push_back(in.str());
        // These two strings are read only to move past them; their lengths vary, so a fixed skip
        // would not do.
        in.str();
        in.str();
        const std::int32_t v = in.count(), f = in.count(), t = in.count(), uf = in.count();
        // The lone 1 is a single extra 12-byte vector stored with each mesh. For v = 3, f = 1, t =
        // 3 and uf = 1 the skip is 12 * (1 + 8 + 3) = 144 bytes.
        in.skip(12ull * (1 + v + f + t + uf + 3ull * f));
    }
    for (std::int32_t k = 0, n = in.count(); k < n && !in.failed; ++k) {
        in.skip(12);
        markers.push_back(in.str());
        in.str();
        in.skip(20);
    }
    complete = !in.failed && in.offset == bytes.size();
    return names;
}

// Tests the bounding box, not the walls themselves. The comparisons are strict, so a point exactly
// on a plane shared by two adjoining boxes is in neither of them.
bool strictlyInside(const Mesh& room, P3 p) {
    return room.min.x < p.x && p.x < room.max.x && room.min.y < p.y && p.y < room.max.y && room.min.z < p.z &&
           p.z < room.max.z;
}

// Does the segment a-b pass through the triangle (either side)?
bool crosses(P3 a, P3 b, P3 t0, P3 t1, P3 t2) {
    // This is the Möller-Trumbore method: it solves a + t*d = t0 + u*e1 + v*e2 by ratios of
    // determinants. For the triangle (0,0,0), (1,0,0), (0,1,0) and a segment from (0.2,0.2,-1) to
    // (0.2,0.2,1), det is -2, u and v are 0.2 and t is 0.5, so it is a hit.
    const P3 d = sub(b, a), e1 = sub(t1, t0), e2 = sub(t2, t0);
    const P3 p = crossP(d, e2);
    const float det = dotP(e1, p);
    // A determinant near zero means the segment runs parallel to the plane or the triangle has no
    // area; dividing by it would give meaningless ratios. Its sign is kept for the divisions,
    // which is what makes both sides count.
    if (std::abs(det) < 1e-9f) return false;
    const P3 s = sub(a, t0);
    const float u = dotP(s, p) / det;
    if (u < 0 || u > 1) return false;
    const P3 q = crossP(s, e1);
    const float v = dotP(d, q) / det;
    if (v < 0 || u + v > 1) return false;
    const float t = dotP(e2, q) / det;
    // Both ends are included, so merely touching the triangle with an end point counts as a
    // crossing.
    return t >= 0 && t <= 1;
}

// The embedded archive, and the larger 10-wing world written beside it when asked for
// (target veldmoor_media_10wings; scripts/test builds it, a plain build does not).
class GeneratedInterior : public ::testing::TestWithParam<const char*> {
protected:
    // The steps depend on each other: the bytes must be in place before the archive is bound, and
    // the scene parsed before rooms are picked from it. A skip or a failed ASSERT returns early,
    // and the test body then does not run.
    void SetUp() override {
        if (std::string(GetParam()) == "embedded") {
            for (const EmbeddedResource& r : embeddedResources())
                if (std::string(r.type) == "MediaData" && r.number == 148) media_ = {r.data, r.size};
        } else {
            const std::string path = std::string(VELDMOOR_BINARY_DIR) + "/media/" + GetParam();
            if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not built (target veldmoor_media_10wings)";
            std::ifstream in(path, std::ios::binary);
            // The vector has to be filled before `media_` is set, because the span points into its
            // storage.
            fileBytes_.assign(std::istreambuf_iterator<char>(in), {});
            media_ = {fileBytes_.data(), fileBytes_.size()};
        }
        ASSERT_FALSE(media_.empty()) << "no media archive " << GetParam();
        archive_.bind(media_, {});
        file_ = archive_.openFile("Models/test.bss");
        ASSERT_TRUE(file_) << "Models/test.bss missing";
        scene_ = parseScene(file_.bytes());
        // A mesh is a room when its parent is "Scene Root"; other meshes stay in the scene but
        // take no part in the room checks.
        for (const Mesh& m : scene_.meshes)
            if (m.parent == "Scene Root") rooms_.push_back(&m);
    }

    std::vector<std::uint8_t> fileBytes_;
    std::span<const std::uint8_t> media_;
    PakArchive archive_;
    PakFile file_;
    Scene scene_;
    // Pointers into scene_.meshes, so that vector must not grow or be replaced once they are
    // taken.
    std::vector<const Mesh*> rooms_;
};

TEST_P(GeneratedInterior, SceneReadsToItsEndWithRoomsJoinedByPortalsBothWays) {
    ASSERT_TRUE(scene_.complete);
    EXPECT_GE(rooms_.size(), 9u);
    std::set<std::string> roomNames;
    for (const Mesh* r : rooms_) roomNames.insert(r->name);
    std::set<std::pair<std::string, std::string>> links;
    for (const Portal& p : scene_.portals) {
        EXPECT_TRUE(roomNames.count(p.room)) << p.room;
        EXPECT_TRUE(roomNames.count(p.target)) << p.target;
        // Ordered pairs in a set: several portals between the same two rooms collapse into one
        // link, while each direction stays a link of its own.
        links.insert({p.room, p.target});
        // the normal points from the target room into the room the portal leads out of
        const Mesh* room = *std::find_if(rooms_.begin(), rooms_.end(), [&](const Mesh* m) { return m->name == p.room; });
        P3 centroid;
        for (P3 q : p.points) centroid = {centroid.x + q.x, centroid.y + q.y, centroid.z + q.z};
        const float k = 1.0f / p.points.size();
        centroid = {centroid.x * k, centroid.y * k, centroid.z * k};
        // The centre borrows the portal's own z, so only the horizontal direction decides the
        // sign. For a room spanning 0 to 10 in x and y, with a portal centred at (10, 5), the
        // difference is (-5, 0, 0), and a normal of (-1, 0, 0) gives 5.
        const P3 roomCentre{(room->min.x + room->max.x) / 2, (room->min.y + room->max.y) / 2, centroid.z};
        EXPECT_GT(dotP(sub(roomCentre, centroid), p.normal), 0) << p.room << " -> " << p.target;
    }
    for (const auto& [from, to] : links) EXPECT_TRUE(links.count({to, from})) << from << " -> " << to;
    // every room is reachable from every other
    std::set<std::string> reached{rooms_.front()->name};
    // Passes repeat until one adds no room, since a link may come up before its starting room is
    // reached. With A-C, C-B and B-D linked both ways, the first pass from A adds C and then B,
    // the second adds D and the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [from, to] : links)
            if (reached.count(from) && !reached.count(to)) grew = reached.insert(to).second;
    }
    EXPECT_EQ(reached.size(), roomNames.size());
}

TEST_P(GeneratedInterior, EveryShownCameraPositionIsInsideARoomAndNoStepCrossesAWall) {
    ASSERT_TRUE(scene_.complete);
    ASSERT_GE(scene_.cameras.size(), 16u);
    std::set<std::string> roomsShown;
    for (std::size_t c = 0; c < scene_.cameras.size(); ++c) {
        const std::vector<P3>& keys = scene_.cameras[c];
        ASSERT_EQ(keys.size(), 300u);
        int outside = 0, crossings = 0;
        // the flight shows keys 0 .. K-2 and the straight steps between them
        for (std::size_t k = 0; k + 2 < keys.size(); ++k) {
            P3 previous = keys[k];
            // Each step is sampled at eleven points, both ends included. An inner key is thus
            // sampled twice, as the end of one step and the start of the next, and counts twice if
            // it lies outside.
            for (int i = 0; i <= 10; ++i) {
                const float t = i / 10.0f;
                const P3 p{keys[k].x + (keys[k + 1].x - keys[k].x) * t, keys[k].y + (keys[k + 1].y - keys[k].y) * t,
                           keys[k].z + (keys[k + 1].z - keys[k].z) * t};
                bool inside = false;
                for (const Mesh* r : rooms_)
                    if (strictlyInside(*r, p)) {
                        inside = true;
                        // There is no break after a match, so a point where boxes overlap marks
                        // every room that contains it as shown.
                        roomsShown.insert(r->name);
                    }
                outside += inside ? 0 : 1;
                // At i = 0 `previous` equals p, so there is no segment to test yet. After that
                // each tenth of the step is tested against every triangle of every room, not just
                // those of the room the camera is in.
                if (i > 0)
                    for (const Mesh* r : rooms_)
                        for (const auto& f : r->faces)
                            if (crosses(previous, p, r->positions[f[0]], r->positions[f[1]], r->positions[f[2]])) ++crossings;
                previous = p;
            }
        }
        EXPECT_EQ(outside, 0) << "camera " << c;
        EXPECT_EQ(crossings, 0) << "camera " << c;
    }
    // The set gathers rooms over all camera paths, so a single path need not visit every room.
    EXPECT_EQ(roomsShown.size(), rooms_.size()) << "every room is flown through";
}

TEST_P(GeneratedInterior, EveryTextureAndModelTheSceneNamesIsInTheArchive) {
    ASSERT_TRUE(scene_.complete);
    std::set<std::string> textures;
    // "None" is filtered out because it stands in the texture slot without being looked up as a
    // file.
    for (const Mesh& m : scene_.meshes)
        for (const std::string& t : m.textures)
            if (t != "None") textures.insert(t);
    std::set<std::string> models;
    for (const Node& n : scene_.nodes) {
        if (n.type != 3) continue;
        // The first and last words of the node name are dropped: "x brass lamp 07" gives "brass
        // lamp". Without any space, find returns npos, npos + 1 wraps to 0, and the whole name is
        // kept.
        const std::string afterFirst = n.name.substr(n.name.find(' ') + 1);
        models.insert(afterFirst.substr(0, afterFirst.rfind(' ')));
    }
    EXPECT_FALSE(models.empty());
    // the saver moves the orrery's planets and the clock's hands only on these exact names
    for (std::string_view posed : {kOrreryObjectName, kClockObjectName})
        EXPECT_EQ(std::count_if(scene_.nodes.begin(), scene_.nodes.end(),
                                [&](const Node& n) { return n.type == 3 && n.name == posed; }),
                  1)
            << posed;
    std::vector<std::string> markers;
    for (const std::string& model : models) {
        const PakFile file = archive_.openFile("Models/" + model + ".BSM");
        ASSERT_TRUE(file) << model;
        bool complete = false;
        // Model textures join the same set as the scene's, so one loop further down checks them
        // all.
        for (const std::string& t : modelTextures(file.bytes(), complete, markers)) textures.insert(t);
        EXPECT_TRUE(complete) << model;
    }
    // animated instances: mesh and animation present, the mesh reads to its end, and
    // frame 0 of every track is the bone's bind matrix
    std::set<std::string> animated;
    for (const Node& n : scene_.nodes)
        if (n.type == 4) {
            const std::string afterFirst = n.name.substr(n.name.find(' ') + 1);
            animated.insert(afterFirst.substr(0, afterFirst.rfind(' ')));
        }
    for (const std::string& model : animated) {
        const PakFile meshFile = archive_.openFile("Models/" + model + ".BSA");
        const PakFile animFile = archive_.openFile("Models/" + model + "_anim.BSA");
        ASSERT_TRUE(meshFile && animFile) << model;
        Cursor in{meshFile.bytes()};
        textures.insert(in.str());
        const std::int32_t v = in.count();
        // The value is not needed, but it must be read here to reach the two counts behind it.
        in.count();
        const std::int32_t t = in.count(), f = in.count();
        // Every item is again 12 bytes, with three per vertex. For v = 3, t = 3 and f = 1 that is
        // 12 * (1 + 9 + 1 + 3 + 1 + 3) = 216 bytes.
        in.skip(12ull * (1 + 3ull * v + f + t + f + 3ull * f));
        std::vector<std::vector<float>> bind;
        const std::int32_t boneCount = in.count();
        EXPECT_TRUE(boneCount >= 1 && boneCount <= 40) << model;
        for (std::int32_t b = 0; b < boneCount && !in.failed; ++b) {
            std::vector<float> m(12);
            for (float& x : m) x = in.f32();
            bind.push_back(m);
            in.str();
            in.str();
        }
        EXPECT_TRUE(!in.failed && in.offset == meshFile.size) << model;
        Cursor anim{animFile.bytes()};
        anim.i32();
        const std::int32_t frames = anim.count(), tracks = anim.count();
        EXPECT_EQ(frames, 300) << model;
        for (std::int32_t k = 0; k < tracks && !anim.failed; ++k) {
            // Each track carries its bone's index, so tracks may come in a different order from
            // the bones in the mesh file. The index selects the bind matrix compared below.
            const std::int32_t bone = anim.i32();
            ASSERT_TRUE(bone >= 0 && bone < boneCount) << model;
            for (std::int32_t fr = 0; fr < frames && !anim.failed; ++fr)
                for (int i = 0; i < 12; ++i) {
                    const float x = anim.f32();
                    if (fr == 0) {
                        // Compared without tolerance: the twelve floats must be equal in both
                        // files.
                        EXPECT_EQ(x, bind[bone][i]) << model << " bone " << bone;
                    }
                }
        }
        EXPECT_TRUE(!anim.failed && anim.offset == animFile.size) << model;
    }

    // a surface texture may be stored as a JPEG under the same base name, which the
    // texture manager falls back to; the default texture must be there as named
    EXPECT_TRUE(archive_.openFile("Textures/tex_default.tga"));
    for (const std::string& t : textures) {
        const std::string base = "Textures/" + t.substr(0, t.rfind('.'));
        // A file found under one of these names is accepted for being present; only textures that
        // fall through to the JPEG are decoded and measured.
        if (archive_.openFile("Textures/" + t) || archive_.openFile(base + ".bmp") || archive_.openFile(base + ".tga"))
            continue;
        // an undecodable texture would end the run: the JPEG must decode to colour pixels
        const PakFile jpeg = archive_.openFile(base + ".jpg");
        ASSERT_TRUE(jpeg) << t;
        const std::optional<Image> image = decodeJpeg(jpeg.bytes());
        ASSERT_TRUE(image) << t;
        EXPECT_EQ(image->components, 3) << t;
        // A power of two shares no bit with the number below it: 512 & 511 is 0, while 768 & 767
        // is 512 and fails.
        EXPECT_TRUE(image->width >= 256 && (image->width & (image->width - 1)) == 0) << t;
        EXPECT_TRUE(image->height >= 256 && (image->height & (image->height - 1)) == 0) << t;
    }

    // emitters: every system named by an "emit " node or model marker exists, and so
    // does each layer's sprite (or the sibling the texture manager falls back to)
    std::set<std::string> systems;
    // Only the first word is removed here, unlike for models: "emit fire small" names the system
    // "fire small". Marker names are cut in the same way.
    for (const Node& n : scene_.nodes)
        if (n.type == 2) systems.insert(n.name.substr(n.name.find(' ') + 1));
    for (const std::string& m : markers) systems.insert(m.substr(m.find(' ') + 1));
    EXPECT_FALSE(systems.empty());
    for (const std::string& system : systems) {
        const PakFile file = archive_.openFile("Particles/" + system + ".bin");
        ASSERT_TRUE(file) << system;
        Cursor in{file.bytes()};
        const std::int32_t layers = in.count();
        EXPECT_TRUE(layers >= 1 && layers <= 5) << system;
        for (std::int32_t i = 0; i < layers && !in.failed; ++i) {
            const std::string sprite = in.str();
            // After its sprite name, a layer is a fixed 119 bytes, so the final offset check
            // catches any change in that size.
            in.skip(119);
            // a missing sprite is looked up under the same base name as ".bmp", ".tga", ".jpg"
            const std::string base = "Sprites/" + sprite.substr(0, sprite.rfind('.'));
            EXPECT_TRUE(archive_.openFile("Sprites/" + sprite) || archive_.openFile(base + ".bmp") ||
                        archive_.openFile(base + ".tga") || archive_.openFile(base + ".jpg"))
                << system << ": " << sprite;
        }
        EXPECT_TRUE(!in.failed && in.offset == file.size) << system;
    }

    // instances are lit only through the lights' name lists: each one named, at most 8 times
    for (const Node& n : scene_.nodes) {
        if (n.type != 3 && n.type != 4) continue;
        int lights = 0;
        // Occurrences are counted, not lights, so a name listed twice by one light adds two. The
        // full node name is matched, including the last word that was cut off for the model
        // lookup.
        for (const auto& names : scene_.lightNames) lights += static_cast<int>(std::count(names.begin(), names.end(), n.name));
        EXPECT_GE(lights, 1) << n.name;
        EXPECT_LE(lights, 8) << n.name;
    }
}

// The parameter doubles as the file name under media/, and the suffix depends on position, so
// "embedded" has to stay first in the list.
INSTANTIATE_TEST_SUITE_P(Archives, GeneratedInterior, ::testing::Values("embedded", "media-10wings.rar"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Standard" : "TenWings"); });

}  // namespace
}  // namespace veldmoor
