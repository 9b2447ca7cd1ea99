/*
 * Checks the JSON line that describes an image file, for good and damaged input. The same pixel is
 * stored as a Targa and as a BMP, so both must report one checksum, which shows that it covers the
 * decoded pixels and not the file's bytes. Damaged files must still yield a full line, with an
 * error and nulls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/image_summary.h"

namespace veldmoor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 1 x 1 uncompressed 24-bit Targa whose pixel decodes to (3, 2, 1).
const Bytes kTarga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3};

// 1 x 1 24-bit BMP whose pixel decodes to the same (3, 2, 1).
Bytes oneBmp() {
    // The file size of 58 is a 54-byte header plus 4 bytes of pixels.
    Bytes b = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    b.resize(54, 0);
    // Stored blue first, so 1, 2, 3 decodes to (3, 2, 1); the final 0 pads the row to a multiple
    // of four bytes.
    b.insert(b.end(), {1, 2, 3, 0});
    return b;
}

TEST(InspectImage, ReportsSizeComponentsAndPixelCrcOrNullsOnFailure) {
    const struct {
        std::string fileName;
        Bytes bytes;
        std::string json;
    } cases[] = {
        {"Textures/one.TGA", kTarga,
         R"({"file":"Textures/one.TGA","format":"tga","complete":true,"error":null,"width":1,"height":1,)"
         R"("components":3,"pixelsCrc32":"b836355f"})"},
        {"short \"one\".tga", Bytes(kTarga.begin(), kTarga.end() - 1),
         R"({"file":"short \"one\".tga","format":"tga","complete":false,"error":"holds 2 bytes of pixels where the header needs 3",)"
         R"("width":null,"height":null,"components":null,"pixelsCrc32":null})"},
        {"pictures/one.Bmp", oneBmp(),
         R"({"file":"pictures/one.Bmp","format":"bmp","complete":true,"error":null,"width":1,"height":1,)"
         R"("components":3,"pixelsCrc32":"b836355f"})"},
        {"b.bmp", Bytes{'B', 'M'},
         R"({"file":"b.bmp","format":"bmp","complete":false,"error":"truncated at byte 2",)"
         R"("width":null,"height":null,"components":null,"pixelsCrc32":null})"},
    };
    for (const auto& c : cases) EXPECT_EQ(inspectImageJson(c.fileName, c.bytes), c.json);
}

TEST(InspectImage, FormatFollowsTheExtensionWhateverItsCase) {
    const struct {
        const char* fileName;
        const char* format;
    } cases[] = {{"a.tga", R"("format":"tga")"},   {"a.JPG", R"("format":"jpeg")"},
                 {"a.Jpeg", R"("format":"jpeg")"}, {"a.BMP", R"("format":"bmp")"},
                 {"a.png", R"("format":null)"}};
    // Each name gets the same Targa bytes, so the format can only come from the extension, even
    // where decoding then fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_NE(inspectImageJson(c.fileName, kTarga).find(c.format), std::string::npos);
    }
}

}  // namespace
}  // namespace veldmoor
