// The texture cache. A path missing from the archive is tried with the extensions
// ".bmp", ".tga" and ".jpg" and finally replaced by the default texture, so a model
// whose texture is missing still draws; the result is cached under the path asked for.
#include "assets/texture_manager.h"

#include <cstdio>
#include <optional>
#include <utility>

#include <GL/glew.h>
#include <GL/glu.h>

#include "assets/bmp.h"
#include "assets/jpeg.h"
#include "assets/targa.h"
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
        file = files_(path);
        if (!file) {
            if (PakFile sibling = files_(base + ".bmp")) return loadBmp(base + ".bmp", sibling);
            if (PakFile sibling = files_(base + ".tga")) return loadFromBytes(base + ".tga", Format::Targa, sibling.bytes());
            if (PakFile sibling = files_(base + ".jpg")) return loadFromBytes(base + ".jpg", Format::Jpeg, sibling.bytes());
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

TextureId TextureManager::loadFromBytes(const std::string& path, Format format, std::span<const std::uint8_t> bytes) {
    std::string reason;
    std::optional<Image> image;
    if (bytes.empty())
        reason = "not found";
    else if (format == Format::Targa)
        image = decodeTarga(bytes, &reason);
    else if (format == Format::Jpeg)
        image = decodeJpeg(bytes, &reason);
    else
        image = decodeBmp(bytes, &reason);
    if (!image) {
        std::fprintf(stderr, "veldmoor3d: textures: \"%s\" %s\n", path.c_str(), reason.c_str());
        return failed(path, format);
    }
    return upload(*image, format);
}

TextureId TextureManager::failed(const std::string& path, Format format) {
    // A texture that cannot be decoded ends the run; only a Targa says which one.
    if (format == Format::Targa) platform_.messageBox("Unable open " + path, "Error");
    if (earlyExit_) earlyExit_(0);
    return 0;
}

TextureId TextureManager::upload(const Image& image, Format format) {
    // Decoded rows are tightly packed, so the upload reads them with an alignment of 1.
    // A BMP upload leaves that alignment set; the others put the previous one back.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const GLint internalComponents = format == Format::Bmp ? 4 : image.components;
    const GLenum sourceFormat = image.components == 4 ? GL_RGBA : GL_RGB;
    gluBuild2DMipmaps(GL_TEXTURE_2D, internalComponents, image.width, image.height, sourceFormat, GL_UNSIGNED_BYTE,
                      image.pixels.data());
    // Bilinear within the nearest mip level: half the texels of trilinear filtering per
    // fragment, and a software rasteriser spends most of a frame sampling textures.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    if (format != Format::Bmp) glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    // A BMP is uploaded with an alpha channel of its own making: never counted opaque.
    bool opaque = format != Format::Bmp;
    if (opaque && image.components == 4) {
        for (std::size_t i = 3; i < image.pixels.size() && opaque; i += 4) opaque = image.pixels[i] == 255;
    }
    if (opaque) opaque_.insert(name);
    return name;
}

}  // namespace veldmoor
