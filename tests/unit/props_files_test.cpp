// The props' files as the saver reads them: every model and particle system parses to
// its exact end, every texture, sprite and emitter they name is among the files, and the
// set is the same for the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "models/static_model.h"
#include "scene/particle_system.h"
#include "tools/content/props/props.h"

namespace veldmoor {
namespace {

using content::props::ContentFile;

// The map points into the given vector and copies nothing, so the vector must outlive the map and
// must not grow meanwhile. If a path occurred twice, the later file would win; the first test
// rules that out.
std::map<std::string, const ContentFile*> byPath(const std::vector<ContentFile>& files) {
    std::map<std::string, const ContentFile*> out;
    for (const ContentFile& f : files) out[f.path] = &f;
    return out;
}

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The texture file named in a model, as the archive holds it ("Textures/" + file name).
std::string fileName(const std::string& path) {
    // Accepts either separator, since models may name textures with backslashes.
    // "Textures\\tex_oak.tga" gives "tex_oak.tga", and a name without a separator is returned
    // whole.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the set once, with seed 3, and shares it between all tests of the suite. The tests must
// only read it, or the result of one would depend on which ran before. It is released after the
// last test.
class PropFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { files_ = new std::vector<ContentFile>(content::props::makeProps(3)); }
    static void TearDownTestSuite() {
        delete files_;
        files_ = nullptr;
    }
    static std::vector<ContentFile>* files_;
};
std::vector<ContentFile>* PropFiles::files_ = nullptr;

TEST_F(PropFiles, PathsAreUniqueAndTheSetRepeatsForTheSeed) {
    std::set<std::string> lowerPaths;
    for (const ContentFile& f : *files_) {
        std::string lower = f.path;
        // The lambda takes an unsigned char because tolower is undefined for negative values,
        // which a plain char may hold.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(lowerPaths.insert(lower).second) << f.path;  // the archive lookup ignores case
        EXPECT_FALSE(f.bytes.empty()) << f.path;
    }
    const std::vector<ContentFile> again = content::props::makeProps(3);
    // The sizes must agree before the loop indexes both sets by the same position; the order of
    // the files is thus part of what has to repeat.
    ASSERT_EQ(again.size(), files_->size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].path, (*files_)[i].path);
        EXPECT_EQ(again[i].bytes, (*files_)[i].bytes) << again[i].path;
    }
    // Kept in a named variable because the map below points into it; passing the call's result
    // straight to byPath would leave the pointers dangling.
    const std::vector<ContentFile> otherFiles = content::props::makeProps(4);
    const auto other = byPath(otherFiles);
    // One generated texture is enough to show that the seed reaches the content. Paths need not
    // differ between seeds.
    EXPECT_NE(other.at("Textures/tex_oak.tga")->bytes, byPath(*files_).at("Textures/tex_oak.tga")->bytes);
}

TEST_F(PropFiles, EveryModelReadsToItsEndWithHullCollMeshTexturesAndEmitters) {
    const auto files = byPath(*files_);
    // the two shared maps come from the room textures
    const std::set<std::string> sharedTextures{"Textures/tex_reflection.tga", "Textures/tex_default.tga"};
    int models = 0;
    for (const ContentFile& f : *files_) {
        if (!startsWith(f.path, "Models/") || f.path.size() < 4 || f.path.substr(f.path.size() - 4) != ".BSM") continue;
        ++models;
        // Strips the 7 characters of "Models/" and the 4 of ".BSM": "Models/desk.BSM" has 15
        // characters, which leaves 4, "desk". A trailing space in a name is kept.
        const std::string name = f.path.substr(7, f.path.size() - 11);
        ReadReport report;
        const StaticModel model = readStaticModel(name, f.bytes, &report);
        ASSERT_TRUE(report.complete) << f.path << ": " << report.error;
        // Maps each mesh to its parent. It is filled completely before any parent is looked up, so
        // a child may be stored ahead of its parent.
        std::map<std::string, std::string> parents;
        for (const ModelMesh& mesh : model.meshes) {
            // emplace refuses a name that is already present, which exposes repeated mesh names;
            // parents are found by name, so a repeat would be ambiguous.
            EXPECT_TRUE(parents.emplace(mesh.name, mesh.parentName).second) << f.path << " repeats " << mesh.name;
            EXPECT_GT(mesh.faceCount, 0) << f.path << " " << mesh.name;
            for (const std::string* texture : {&mesh.baseTexturePath, &mesh.reflectionTexturePath, &mesh.illuminationTexturePath}) {
                if (texture->empty()) continue;
                // Only the file name counts; whatever directory the model stores is replaced by
                // "Textures/".
                const std::string path = "Textures/" + fileName(*texture);
                EXPECT_TRUE(files.count(path) || sharedTextures.count(path)) << f.path << " names " << path;
            }
        }
        // Indexing yields an empty string for a mesh that does not exist, so this fails for a
        // missing hull as well as for one hung elsewhere.
        EXPECT_EQ(parents["Hull"], "Scene Root") << f.path;
        EXPECT_EQ(parents["CollMesh"], "Scene Root") << f.path;
        for (const ModelMesh& mesh : model.meshes) {
            if (mesh.parentName != "Scene Root") EXPECT_TRUE(parents.count(mesh.parentName)) << f.path << " " << mesh.name;
        }
        // A marker ties a model to a particle file by name: a suffix of "fire" needs
        // "Particles/fire.bin". Its parent must be one of the model's meshes; unlike for a mesh,
        // "Scene Root" is not accepted.
        for (const MarkerNode& marker : model.markers) {
            EXPECT_EQ(marker.type, 2);
            EXPECT_TRUE(startsWith(marker.name, "emit ")) << f.path;
            EXPECT_TRUE(files.count("Particles/" + marker.nameSuffix + ".bin")) << f.path << " emits " << marker.nameSuffix;
            EXPECT_TRUE(parents.count(marker.parentName)) << f.path;
        }
    }
    // Keeps the test from passing on a set in which the loop matched few models or none.
    EXPECT_GE(models, 18);
}

TEST_F(PropFiles, NamedFurnitureCarriesItsEmittersAndMaps) {
    const auto files = byPath(*files_);
    struct Case {
        const char* name;
        const char* emitter;       // a marker the model must hold, or ""
        const char* illumination;  // an "_i" map one of its meshes must use, or ""
    };
    // Some names end in a space that belongs to the file name, as in "Models/walllamp .BSM", so it
    // must not be trimmed. A row holds one emitter, which is why the clock has two rows.
    const Case cases[] = {
        {"bookshelf ", "", ""},          {"walllamp ", "whiteglow", "tex_lampshade_i.tga"},
        {"candlestand", "smcandleflame", ""}, {"firepillar", "fire", "tex_firewood_i.tga"},
        {"firebowl", "flames", "tex_firewood_i.tga"}, {"fireplace", "fire", "tex_firebox_i.tga"},
        {"firewood", "", "tex_firewood_i.tga"},       {"book", "lift", ""},
        {"chandelier ", "smcandleflame", ""},  {"ssystem", "sun", ""},
        {"clock", "steam01", ""},              {"clock", "steam02", ""},
        {"chain", "", ""}, {"desk", "", ""}, {"readingtable", "", ""}, {"chair", "", ""}, {"armchair", "", ""},
        {"readinglamp", "whiteglow", "tex_lampshade_i.tga"}, {"globe", "", ""}, {"blackboard", "", ""},
        {"teacherdesk", "", ""}, {"banner", "", ""}, {"bench", "", ""}, {"flowerpot", "", ""},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("Models/") + c.name + ".BSM";
        ASSERT_TRUE(files.count(path)) << path;
        const StaticModel model = readStaticModel(c.name, files.at(path)->bytes);
        // An empty entry means that nothing is checked, not that the model must lack an emitter or
        // an illumination map.
        if (*c.emitter) {
            EXPECT_TRUE(std::any_of(model.markers.begin(), model.markers.end(),
                                    [&](const MarkerNode& m) { return m.nameSuffix == c.emitter; }))
                << c.name << " lacks emit " << c.emitter;
        }
        if (*c.illumination) {
            EXPECT_TRUE(std::any_of(model.meshes.begin(), model.meshes.end(), [&](const ModelMesh& m) {
                return fileName(m.illuminationTexturePath) == c.illumination;
            })) << c.name;
        }
    }
    // the wall lamp's glow hangs from a marker turned a quarter about x
    const StaticModel lamp = readStaticModel("walllamp ", files.at("Models/walllamp .BSM")->bytes);
    ASSERT_EQ(lamp.markers.size(), 1u);
    // A quaternion holds the sine and cosine of half the angle: for a quarter turn that is 45
    // degrees, 0.7071 each, with the minus sign giving the direction about x.
    EXPECT_FLOAT_EQ(lamp.markers[0].rotation.x, -0.7071068f);
    EXPECT_FLOAT_EQ(lamp.markers[0].rotation.w, 0.7071068f);
}

TEST_F(PropFiles, ParticleSystemsHaveTheirLayersAndSpritesWithAlpha) {
    const auto files = byPath(*files_);
    struct Layer {
        std::int32_t kind, count;
        const char* texture;
    };
    // Layers are listed in file order, since the loop compares them by index. The same sprite may
    // serve several layers, with a different kind and count in each.
    const std::map<std::string, std::vector<Layer>> table{
        {"bluesteam", {{0, 1, "tex_prt_bluesteam.tga"}}},
        {"fire", {{1, 3, "Fire.bmp"}, {0, 4, "Fire.bmp"}, {0, 1, "lensfl.bmp"}}},
        {"flames", {{0, 4, "Fire.bmp"}, {1, 5, "Fire.bmp"}}},
        {"lift", {{1, 4, "bluepl.bmp"}}},
        {"smcandleflame", {{1, 3, "Fire.bmp"}}},
        {"steam01", {{0, 1, "tex_prt_steam.tga"}}},
        {"steam02", {{0, 1, "tex_prt_steam.tga"}}},
        {"sun", {{1, 2, "tex_prt_sun.tga"}, {1, 10, "yellowpl.bmp"}, {1, 5, "tex_prt_sun.tga"}}},
        {"whiteglow", {{0, 1, "white.bmp"}}},
    };
    for (const auto& [name, layers] : table) {
        const std::string path = "Particles/" + name + ".bin";
        ASSERT_TRUE(files.count(path)) << path;
        const auto& bytes = files.at(path)->bytes;
        ParticleReadReport report;
        const ParticleSystem system = readParticleSystem(bytes, path, &report);
        // Equality with the file size shows that no bytes are left over after the last layer.
        EXPECT_EQ(report.bytesConsumed, static_cast<std::int64_t>(bytes.size())) << path;
        ASSERT_EQ(system.layers.size(), layers.size()) << path;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const ParticleLayer& l = system.layers[i];
            EXPECT_EQ(l.kind, layers[i].kind) << path << " layer " << i;
            EXPECT_EQ(l.particleCount, layers[i].count) << path << " layer " << i;
            EXPECT_EQ(l.textureName, layers[i].texture) << path << " layer " << i;
            EXPECT_EQ(l.srcBlend, 770);
            EXPECT_EQ(l.dstBlend, 1);
            if (name == "sun") EXPECT_EQ(l.spread, 1);
            // a ".bmp" name finds the ".tga" of the same base name; sprites carry alpha
            std::string sprite = "Sprites/" + l.textureName;
            // Swaps whatever extension the layer names: "Sprites/Fire.bmp" becomes
            // "Sprites/Fire.tga", and a ".tga" name stays as it is.
            sprite = sprite.substr(0, sprite.rfind('.')) + ".tga";
            ASSERT_TRUE(files.count(sprite)) << sprite;
            const auto& tga = files.at(sprite)->bytes;
            // A Targa header takes 18 bytes, so this both guards the two reads below and requires
            // some data after the header.
            ASSERT_GT(tga.size(), 18u);
            // Image type 2 is uncompressed true colour, and byte 16 holds the bits per pixel: 32
            // leaves 8 for alpha.
            EXPECT_EQ(tga[2], 2) << sprite;
            EXPECT_EQ(tga[16], 32) << sprite;
        }
        if (name == "flames") {
            EXPECT_EQ(system.layers[1].radial, 1);
            EXPECT_EQ(system.layers[1].randomBack, 1);
        }
    }
    EXPECT_EQ(files.at("Particles/fire.bin")->bytes.size(), 399u);
    EXPECT_EQ(files.at("Particles/bluesteam.bin")->bytes.size(), 148u);
    // Indexing layer 2 is in range here because the loop above ends the test unless the fire file
    // has exactly three layers.
    EXPECT_EQ(readParticleSystem(files.at("Particles/fire.bin")->bytes, "fire").layers[2].viewerPull, 70.0f);
    EXPECT_EQ(readParticleSystem(files.at("Particles/whiteglow.bin")->bytes, "whiteglow").layers[0].viewerPull, 45.0f);
}

TEST_F(PropFiles, CatalogueListsEveryModelWithItsBounds) {
    const auto files = byPath(*files_);
    // Uses the fixture's seed, so that the catalogue describes the same set as the files it is
    // checked against.
    const auto catalogue = content::props::propCatalogue(3);
    EXPECT_GE(catalogue.size(), 19u);
    for (const auto& info : catalogue) {
        // Animated pieces are stored as ".BSA". The model test above skips those, so here only
        // their presence and bounds are checked.
        const std::string path = "Models/" + info.name + (info.animated ? ".BSA" : ".BSM");
        EXPECT_TRUE(files.count(path)) << path;
        // The strict comparisons demand a box with real extent on each axis; flat or never filled
        // bounds fail.
        EXPECT_LT(info.min.x, info.max.x) << info.name;
        EXPECT_LT(info.min.y, info.max.y) << info.name;
        EXPECT_LT(info.min.z, info.max.z) << info.name;
        using content::props::PropMount;
        // The bounds are relative to the mounting point, with z upwards and, for wall pieces, y
        // pointing away from the wall. Touching the surface at exactly 0 is allowed, reaching
        // through it is not.
        if (info.mount == PropMount::Wall) EXPECT_GE(info.min.y, 0.0f) << info.name;       // back on the wall
        if (info.mount == PropMount::Ceiling) EXPECT_LE(info.max.z, 0.0f) << info.name;    // hangs below its hook
        if (info.mount == PropMount::Floor) EXPECT_GE(info.min.z, 0.0f) << info.name;      // stands on the floor
        // room scale: the tallest pieces (bookcases, the chimney breast) stand under the
        // tallest ceiling, 700
        EXPECT_LT(info.max.z - info.min.z, 700.0f) << info.name;
    }
}

}  // namespace
}  // namespace veldmoor
