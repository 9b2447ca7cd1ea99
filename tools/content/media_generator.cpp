// Runs the generator's stages in order and collects the files: the scene, the room
// textures and lightmaps, then every file of the props.
#include "tools/content/media_generator.h"

#include <set>

#include "tools/content/camera_checks.h"
#include "tools/content/camera_paths.h"
#include "tools/content/lightmap_baker.h"
#include "tools/content/media/jpeg_writer.h"
#include "tools/content/props/props.h"
#include "tools/content/scene_assembly.h"
#include "tools/content/texture_library.h"
#include "tools/content/world_builder.h"

namespace veldmoor::content {

namespace {

// A surface texture as a JPEG of high quality: a tenth of the Targa's size, at a decoding
// cost of a few milliseconds.
std::vector<std::uint8_t> encodePhotographic(const Picture& picture) {
    media::Picture rgb;
    rgb.width = picture.width;
    rgb.height = picture.height;
    rgb.components = 3;
    rgb.pixels = picture.pixels;
    return media::encodeJpeg(rgb, 92);
}

}  // namespace

GeneratedMedia generateMedia(const GeneratorOptions& options) {
    GeneratedMedia media;
    const WorldSpec world = buildWorld(options.seed, options.wings);
    const std::vector<NamedPicture> textures = makeTextureLibrary(options.seed);
    TextureAlbedo albedo;
    for (const NamedPicture& texture : textures) albedo[texture.fileName] = meanColour(texture.picture);
    const BakedLightmaps lightmaps = bakeLightmaps(world, options.threads, albedo);

    std::vector<CameraRecord> cameras;
    std::vector<std::string> names;
    const std::vector<PathPlan> plans = interiorPathPlans(world);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        cameras.push_back(makeCameraPath(plans[i], 300, 0.137f * static_cast<float>(i)));
        names.push_back(plans[i].name);
    }
    const SceneRecord scene = assembleScene(world, lightmaps, std::move(cameras));
    media.problems = checkCameraPaths(scene, world, names);

    media.files.push_back({"Models/test.bss", encodeScene(scene)});
    for (const NamedPicture& texture : textures) {
        if (texture.photographic) {
            // the scene and models keep the ".tga" name; the texture manager finds the sibling
            const std::string base = texture.fileName.substr(0, texture.fileName.rfind('.'));
            media.files.push_back({"Textures/" + base + ".jpg", encodePhotographic(texture.picture)});
        } else {
            media.files.push_back({"Textures/" + texture.fileName, encodeTarga(texture.picture)});
        }
    }
    for (const auto& [name, picture] : lightmaps.pictures) media.files.push_back({"Textures/" + name, encodeTarga(picture)});
    for (props::ContentFile& file : props::makeProps(options.seed))
        media.files.push_back({std::move(file.path), std::move(file.bytes)});
    for (const RarSource& extra : options.extraFiles) media.files.push_back(extra);
    // two stages making the same file would leave the saver one of them at random
    std::set<std::string> paths;
    for (const RarSource& file : media.files)
        if (!paths.insert(file.name).second) media.problems.push_back("\"" + file.name + "\" is made twice");
    media.archive = writeRarArchive(media.files);
    return media;
}

}  // namespace veldmoor::content
