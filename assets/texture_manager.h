// The texture cache: loads each distinct path once (from the archive, or from an
// embedded "CustomData" resource), uploads it as a mipmapped GL texture and keeps its
// name for the rest of the run. Uses the image decoders, the archive and the platform.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "assets/image.h"
#include "assets/pak_archive.h"
#include "assets/prepared_picture.h"

namespace veldmoor {

class Platform;

// An OpenGL texture name; 0 means "not loaded".
using TextureId = std::uint32_t;

class TextureManager {
public:
    // Where files come from: the archive's openFile, or a stand-in in tests.
    using FileSource = std::function<PakFile(std::string_view path)>;
    // The shell's early-exit path (restores gamma and display mode, then ends the
    // process with the code). Called when a texture that must exist cannot be decoded.
    using EarlyExit = std::function<void(int exitCode)>;
    // Pictures of the archive made ready ahead of their request (decoded on worker
    // threads): the picture of an archive path decoded as format, or nullopt when there
    // is none, and the manager then reads and decodes the file itself.
    using PreparedSource = std::function<std::optional<PreparedPicture>(const std::string& path, PictureFormat format)>;

    // Reads files through archive.openFile; the archive must outlive the manager.
    TextureManager(const PakArchive& archive, Platform& platform, EarlyExit earlyExit)
        : TextureManager([&archive](std::string_view path) { return archive.openFile(path); }, platform,
                         std::move(earlyExit)) {}
    TextureManager(FileSource files, Platform& platform, EarlyExit earlyExit);

    // The texture of path: the cached name when there is a non-zero one, else loads it.
    // resourceNumber -1 reads the archive (with the sibling-extension and default
    // fallbacks); another number names a "CustomData" resource. Returns 0 for an
    // extension no loader takes. Needs the current GL context.
    TextureId getTexture(const std::string& path, int resourceNumber = -1);

    // Deletes every texture (one glDeleteTextures per entry) and empties the cache.
    // Needs the GL context that made them.
    void deleteAll();

    // Whether the texture is opaque: every texel of its picture has full alpha (or the
    // picture has none), so drawing it blended or alpha-tested changes nothing. False for
    // a name this manager did not make.
    bool isOpaque(TextureId texture) const { return opaque_.count(texture) != 0; }

    // Takes archive pictures from source before reading them; an empty source (the
    // default) reads every file. Loading order and fallbacks stay the same either way.
    void setPreparedSource(PreparedSource source) { prepared_ = std::move(source); }

    // The cache as it stands: path (exact bytes) to texture name.
    const std::map<std::string, TextureId>& textures() const { return textures_; }

private:
    using Format = PictureFormat;

    TextureId load(const std::string& path, int resourceNumber);
    // An archive picture: the prepared one when there is one, else the file's bytes.
    std::optional<PreparedPicture> takePrepared(const std::string& path, Format format);
    TextureId loadFromBytes(const std::string& path, Format format, std::span<const std::uint8_t> bytes);
    TextureId loadBmp(const std::string& path, const PakFile& found);
    TextureId upload(const PreparedPicture& picture);
    TextureId failed(const std::string& path, Format format);

    FileSource files_;
    Platform& platform_;
    EarlyExit earlyExit_;
    PreparedSource prepared_;
    std::map<std::string, TextureId> textures_;
    std::set<TextureId> opaque_;
};

}  // namespace veldmoor
