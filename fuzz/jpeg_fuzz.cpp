// Feeds arbitrary bytes to decodeJpeg: it must return an image whose pixel count matches
// its size, or nothing, and never read outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "assets/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto image = veldmoor::decodeJpeg({data, size});
    if (image && image->pixels.size() != std::size_t(image->width) * std::size_t(image->height) * std::size_t(image->components))
        std::abort();
    return 0;
}
