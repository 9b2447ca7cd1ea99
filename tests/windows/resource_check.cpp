// Prints what an executable's resources declare, for the Wine tests to read: the
// application manifest (type 24, number 1) whole, every image of icon group 135
// ("icon WxH BITS png|bmp rgba|rgb"), and the version resource's product version.
// Exit code 1 when the file cannot be opened.
//   resource-check FILE
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> resourceBytes(HMODULE module, LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceW(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
    if (!bytes) return {};
    return {bytes, bytes + SizeofResource(module, found)};
}

#pragma pack(push, 2)
struct GroupEntry {  // one image of an icon group as the resource stores it
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: resource-check FILE\n");
        return 2;
    }
    HMODULE module = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        std::printf("cannot open %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> manifest = resourceBytes(module, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
    std::printf("manifest %zu bytes\n%.*s\n", manifest.size(), static_cast<int>(manifest.size()),
                reinterpret_cast<const char*>(manifest.data()));

    const std::vector<std::uint8_t> group = resourceBytes(module, MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(135));
    const std::size_t count = group.size() >= 6 ? group[4] | group[5] << 8 : 0;
    for (std::size_t i = 0; i < count && 6 + (i + 1) * sizeof(GroupEntry) <= group.size(); ++i) {
        GroupEntry entry;
        std::memcpy(&entry, group.data() + 6 + i * sizeof(GroupEntry), sizeof(entry));
        const std::vector<std::uint8_t> image = resourceBytes(module, MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(entry.id));
        const bool png = image.size() > 25 && image[1] == 'P' && image[2] == 'N' && image[3] == 'G';
        // PNG: colour type 6 is RGBA; a DIB: 32 bits a pixel carry alpha.
        const bool alpha = png ? image[25] == 6 : entry.bitCount == 32;
        std::printf("icon %dx%d %d %s %s\n", entry.width ? entry.width : 256, entry.height ? entry.height : 256,
                    entry.bitCount, png ? "png" : "bmp", alpha ? "rgba" : "rgb");
    }

    // The version resource: UTF-16 "ProductVersion" followed (after padding) by its value.
    const std::vector<std::uint8_t> version = resourceBytes(module, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1));
    const std::u16string text(reinterpret_cast<const char16_t*>(version.data()), version.size() / 2);
    const std::size_t at = text.find(u"ProductVersion");
    if (at != std::u16string::npos) {
        std::size_t v = at + 15;  // past the name and its terminating zero
        while (v < text.size() && text[v] == 0) ++v;
        std::string value;
        for (; v < text.size() && text[v] != 0; ++v) value += static_cast<char>(text[v]);
        std::printf("product version %s\n", value.c_str());
    }
    FreeLibrary(module);
    return 0;
}
