// veldmoor-assets: lists, extracts, packs and inspects the saver's media with the very
// readers the saver uses. Exit codes: 0 done, 1 not found, unreadable or (list) damaged,
// 2 usage error.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/pak_archive.h"
#include "tools/assets/file_summary.h"
#include "tools/assets/rar_writer.h"

namespace veldmoor {
namespace {

// Runs one command per call and turns its outcome into the exit code. main matches the command
// word and the argument count, and the command functions return their code straight through it.
// Listings, extracted bytes and summaries go to standard output, while messages go to standard
// error, so output can be piped without the messages mixed in. Input files are read whole into
// memory through readOrComplain, which prints the message itself, so its callers just return 1
// when it gives nothing.
constexpr const char* kUsage =
    "usage: veldmoor-assets list ARCHIVE\n"
    "       veldmoor-assets cat ARCHIVE PATH\n"
    "       veldmoor-assets pack OUT [--compress] [--solid] SOURCE=NAME ...\n"
    "       veldmoor-assets inspect FILE\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses round the first iterator keep the line from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> readOrComplain(const std::string& path) {
    auto bytes = readFile(path);
    if (!bytes) std::fprintf(stderr, "veldmoor-assets: cannot read \"%s\"\n", path.c_str());
    return bytes;
}

// A name as inspect writes it inside its JSON strings: control characters and bytes
// outside ASCII as \u00XX, so no name can move the cursor or recolour a terminal. Folder
// separators (backslashes) stay as they are.
std::string printableName(std::string_view name) {
    // Quotes and backslashes are not escaped, so the result is meant for reading and is not a
    // complete JSON string body.
    std::string out;
    for (const unsigned char c : name) {
        if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int listArchive(const std::string& path) {
    auto bytes = readOrComplain(path);
    if (!bytes) return 1;
    ArchiveImage image{bytes->data(), std::uint32_t(bytes->size())};
    PakIndex index = indexArchive(image);
    if (!index.marker) {
        std::fprintf(stderr, "veldmoor-assets: \"%s\" is not a RAR archive\n", path.c_str());
        return 1;
    }
    for (const PakEntry& e : index.entries)
        std::printf("%s\t%u\t%u\t0x%02x\t%08x\n", printableName(e.name).c_str(), e.packedSize, e.unpackedSize,
                    e.method, e.fileCrc);
    // The entries before the damage are listed; the exit code says the list is not whole.
    if (!index.stopReason.empty()) {
        std::fprintf(stderr, "veldmoor-assets: \"%s\": %s\n", path.c_str(), index.stopReason.c_str());
        return 1;
    }
    return 0;
}

int catFile(const std::string& archivePath, const std::string& path) {
    auto bytes = readOrComplain(archivePath);
    if (!bytes) return 1;
    PakArchive pak;
    pak.bind(*bytes, {});
    PakFile file = pak.openFile(path);
    if (!file) {
        std::fprintf(stderr, "veldmoor-assets: \"%s\" not found\n", path.c_str());
        return 1;
    }
    // A short write gives exit code 1. An empty file writes nothing, 0 equals 0, and the command
    // succeeds.
    return std::fwrite(file.data.get(), 1, file.size, stdout) == file.size ? 0 : 1;
}

int pack(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string out = argv[2];
    RarWriteOptions options;
    std::vector<RarSource> sources;
    // Options and sources may be mixed in any order after the output name.
    for (int i = 3; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--compress") {
            options.compress = true;
            continue;
        }
        if (arg == "--solid") {
            options.solid = true;
            continue;
        }
        std::size_t eq = arg.find('=');
        // The first '=' splits the argument, so a source path cannot contain one but an archive
        // name can. "a.tga=tex\a.tga" reads a.tga and stores it as tex\a.tga. An empty half on
        // either side is a usage error.
        if (eq == std::string_view::npos || eq == 0 || eq + 1 == arg.size()) return usage();
        auto bytes = readOrComplain(std::string(arg.substr(0, eq)));
        if (!bytes) return 1;
        sources.push_back({std::string(arg.substr(eq + 1)), std::move(*bytes)});
    }
    std::vector<std::uint8_t> archive = writeRarArchive(sources, options);
    // Opening truncates the target. By now the sources are in memory, so an unreadable source or a
    // bad argument has already returned with the old file untouched.
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    // Closing flushes the buffered bytes, and a failure there sets the stream state; testing
    // before the close could miss a full disk.
    file.close();
    if (!file) {
        std::fprintf(stderr, "veldmoor-assets: cannot write \"%s\"\n", out.c_str());
        return 1;
    }
    return 0;
}

int inspect(const std::string& path) {
    // The name alone decides this, before the file is opened, so an unsupported name gives 2 even
    // if no such file exists.
    if (inspectFormat(path).empty()) {
        std::fprintf(stderr, "veldmoor-assets: no reader for \"%s\"\n", path.c_str());
        return 2;
    }
    auto bytes = readOrComplain(path);
    if (!bytes) return 1;
    std::optional<std::string> json = inspectFile(path, *bytes);
    // Dereferenced without a test: this relies on inspectFile giving a value for each name that
    // inspectFormat accepts.
    std::printf("%s\n", json->c_str());
    return 0;
}

}  // namespace
}  // namespace veldmoor

int main(int argc, char** argv) {
    using namespace veldmoor;
    if (argc < 2) return usage();
    std::string_view command = argv[1];
    if (command == "list" && argc == 3) return listArchive(argv[2]);
    if (command == "cat" && argc == 4) return catFile(argv[2], argv[3]);
    // pack checks its own argument count, since the number of sources varies.
    if (command == "pack") return pack(argc, argv);
    if (command == "inspect" && argc == 3) return inspect(argv[2]);
    return usage();
}
