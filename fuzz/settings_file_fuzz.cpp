// Feeds arbitrary bytes to the settings file reader (written to a temporary file): a
// value reads as a DWORD or not at all, and the reader never crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/posix/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        char pattern[] = "/tmp/veldmoor-fuzz-XXXXXX";
        return std::filesystem::path(mkdtemp(pattern));
    }();
    const auto file = dir / "settings.reg";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    veldmoor::RegistryFile registry(file);
    const char* key = "Software\\BRAMBLIX Studio\\Veldmoor 3D Screensaver";
    registry.keyExists(key);
    registry.readDword(key, "Resolution:");
    std::filesystem::remove(dir / "settings.reg.bad");
    return 0;
}
