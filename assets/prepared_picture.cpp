/*
 * Decodes a picture, determines its opacity and builds its mipmap chain. It touches no shared
 * state of its own, and the result holds either the chain or the decoded image.
 */
#include "assets/prepared_picture.h"

#include <utility>

#include "assets/bmp.h"
#include "assets/jpeg.h"
#include "assets/targa.h"

namespace veldmoor {

std::optional<PreparedPicture> preparePicture(std::span<const std::uint8_t> bytes, PictureFormat format,
                                              std::string* reason) {
    if (bytes.empty()) {
        if (reason) *reason = "not found";
        return std::nullopt;
    }
    std::optional<Image> image = format == PictureFormat::Targa  ? decodeTarga(bytes, reason)
                                 : format == PictureFormat::Jpeg ? decodeJpeg(bytes, reason)
                                                                 : decodeBmp(bytes, reason);
    if (!image) return std::nullopt;
    PreparedPicture picture;
    picture.format = format;
    picture.width = image->width;
    picture.height = image->height;
    picture.components = image->components;
    picture.opaque = format != PictureFormat::Bmp;
    if (picture.opaque && image->components == 4) {
        // Alpha is every fourth byte: 3, 7, 11 and 15 in a 2x2 picture. The first value below 255
        // ends the scan.
        for (std::size_t i = 3; i < image->pixels.size() && picture.opaque; i += 4)
            picture.opaque = image->pixels[i] == 255;
    }
    picture.chain = buildMipChain(*image);
    // Moving comes last, as the steps above still read the image.
    if (picture.chain.levels.empty()) picture.image = std::move(*image);
    return picture;
}

}  // namespace veldmoor
