// The texture cache. A path missing from the archive is tried with the extensions
// ".bmp", ".tga" and ".jpg" and finally replaced by the default texture, so a model
// whose texture is missing still draws; the result is cached under the path asked for.
#include "assets/texture_manager.h"

#include <cstdio>
#include <optional>
#include <utility>

#include <GL/glew.h>
#include <GL/glu.h>

#include "platform/platform.h"

namespace veldmoor {

namespace {

constexpr const char* kDefaultTexture = "Textures/tex_default.tga";
constexpr int kFromArchive = -1;

}  // namespace

TextureManager::TextureManager(FileSource files, Platform& platform, EarlyExit earlyExit)
    : files_(std::move(files)), platform_(platform), earlyExit_(std::move(earlyExit)) {}

TextureId TextureManager::getTexture(const std::string& path, int resourceNumber) {
    auto entry = textures_.try_emplace(path, 0).first;
    if (entry->second != 0) return entry->second;
    entry->second = load(path, resourceNumber);
    return entry->second;
}

void TextureManager::deleteAll() {
    for (const auto& [path, id] : textures_) {
        const GLuint name = id;
        glDeleteTextures(1, &name);
    }
    textures_.clear();
}

TextureId TextureManager::load(const std::string& path, int resourceNumber) {
    // ext starts after the first full stop (so "a.b.tga" has the ext "b.tga"); base
    // ends before the last one.
    const auto firstDot = path.find('.');
    const std::string ext = firstDot == std::string::npos ? std::string() : path.substr(firstDot + 1);
    const auto lastDot = path.rfind('.');
    const std::string base = lastDot == std::string::npos ? path : path.substr(0, lastDot);

    PakFile file;
    if (resourceNumber == kFromArchive) {
        // A prepared picture is a file the archive has: its lookup is not repeated.
        if (ext == "tga" || ext == "TGA") {
            if (auto picture = takePrepared(path, Format::Targa)) return upload(*picture);
        } else if (ext == "jpg" || ext == "JPG") {
            if (auto picture = takePrepared(path, Format::Jpeg)) return upload(*picture);
        }
        file = files_(path);
        if (!file) {
            if (PakFile sibling = files_(base + ".bmp")) return loadBmp(base + ".bmp", sibling);
            if (auto picture = takePrepared(base + ".tga", Format::Targa)) return upload(*picture);
            if (PakFile sibling = files_(base + ".tga")) return loadFromBytes(base + ".tga", Format::Targa, sibling.bytes());
            if (auto picture = takePrepared(base + ".jpg", Format::Jpeg)) return upload(*picture);
            if (PakFile sibling = files_(base + ".jpg")) return loadFromBytes(base + ".jpg", Format::Jpeg, sibling.bytes());
            if (auto picture = takePrepared(kDefaultTexture, Format::Targa)) return upload(*picture);
            const PakFile fallback = files_(kDefaultTexture);
            return loadFromBytes(kDefaultTexture, Format::Targa, fallback.bytes());
        }
    }
    const auto source = [&]() -> std::span<const std::uint8_t> {
        return resourceNumber == kFromArchive ? file.bytes() : platform_.findResource("CustomData", resourceNumber);
    };
    if (ext == "bmp" || ext == "BMP") return loadBmp(path, file);
    if (ext == "tga" || ext == "TGA") return loadFromBytes(path, Format::Targa, source());
    if (ext == "jpg" || ext == "JPG") return loadFromBytes(path, Format::Jpeg, source());
    return 0;
}

TextureId TextureManager::loadBmp(const std::string& path, const PakFile& found) {
    // A BMP is looked for under "Textures/" + path first, then under the path itself.
    // It is decoded from memory: nothing is written to or read from the disk.
    if (const PakFile prefixed = files_("Textures/" + path)) return loadFromBytes(path, Format::Bmp, prefixed.bytes());
    if (found) return loadFromBytes(path, Format::Bmp, found.bytes());
    const PakFile plain = files_(path);
    return loadFromBytes(path, Format::Bmp, plain.bytes());
}

std::optional<PreparedPicture> TextureManager::takePrepared(const std::string& path, Format format) {
    if (!prepared_) return std::nullopt;
    return prepared_(path, format);
}

TextureId TextureManager::loadFromBytes(const std::string& path, Format format, std::span<const std::uint8_t> bytes) {
    std::string reason;
    const std::optional<PreparedPicture> picture = preparePicture(bytes, format, &reason);
    if (!picture) {
        std::fprintf(stderr, "veldmoor3d: textures: \"%s\" %s\n", path.c_str(), reason.c_str());
        return failed(path, format);
    }
    return upload(*picture);
}

TextureId TextureManager::failed(const std::string& path, Format format) {
    // A texture that cannot be decoded ends the run; only a Targa says which one.
    if (format == Format::Targa) platform_.messageBox("Unable open " + path, "Error");
    if (earlyExit_) earlyExit_(0);
    return 0;
}

TextureId TextureManager::upload(const PreparedPicture& picture) {
    // Decoded rows are tightly packed, so the upload reads them with an alignment of 1.
    // A BMP upload leaves that alignment set; the others put the previous one back.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const GLint internalComponents = picture.format == Format::Bmp ? 4 : picture.components;
    const std::vector<MipLevel>& levels = picture.chain.levels;
    if (!levels.empty() && glTexStorage2D) {
        // Storage for every level at once: the driver then holds one block of the
        // picture's exact size, where levels given one by one cost it far more while
        // loading. RGBA rows go in without conversion.
        glTexStorage2D(GL_TEXTURE_2D, GLsizei(levels.size()), internalComponents == 4 ? GL_RGBA8 : GL_RGB8,
                       picture.width, picture.height);
        for (std::size_t i = 0; i < levels.size(); ++i)
            glTexSubImage2D(GL_TEXTURE_2D, GLint(i), 0, 0, levels[i].width, levels[i].height, GL_RGBA,
                            GL_UNSIGNED_BYTE, picture.chain.level(i));
    } else if (!levels.empty()) {
        for (std::size_t i = 0; i < levels.size(); ++i)
            glTexImage2D(GL_TEXTURE_2D, GLint(i), internalComponents, levels[i].width, levels[i].height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, picture.chain.level(i));
    } else {
        // A side that is not a power of two: the mipmap builder scales the picture first.
        const Image& image = picture.image;
        const GLenum sourceFormat = image.components == 4 ? GL_RGBA : GL_RGB;
        gluBuild2DMipmaps(GL_TEXTURE_2D, internalComponents, image.width, image.height, sourceFormat,
                          GL_UNSIGNED_BYTE, image.pixels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    if (picture.format != Format::Bmp) glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    if (picture.opaque) opaque_.insert(name);
    return name;
}

}  // namespace veldmoor
