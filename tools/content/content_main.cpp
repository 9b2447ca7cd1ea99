// veldmoor-content: generates the media archive (scene, models, textures, lightmaps)
// into a folder. Usage: veldmoor-content --out DIR [--seed N] [--wings N] [--threads N]
// [--archive NAME] [--add PATH=FILE ...] [--loose]. Prints what it wrote and how long it took.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tools/content/media_generator.h"

namespace {

// Turns the command line into generator options, has the media built in memory, then writes it
// under the output folder. Nothing is written until the arguments have parsed and the generator
// has reported no problems, so a failed generation leaves an existing archive as it was. Loose
// copies, when asked for, go out before the archive. The exit code is 2 for bad usage, 1 for a
// failed read, generation or write, and 0 for success.
void usage() {
    std::fprintf(stderr,
                 "usage: veldmoor-content --out DIR [--seed N] [--wings N] [--threads N] [--archive NAME]\n"
                 "                        [--add ARCHIVE_PATH=FILE ...] [--loose]\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, archiveName = "media.rar";
    veldmoor::content::GeneratorOptions options;
    bool loose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument by advancing i. When an option comes last, this gives null, its
        // && fails and no later branch matches, so a trailing "--seed" ends in the usage message.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--out" && (v = value())) outDir = v;
        else if (arg == "--seed" && (v = value())) options.seed = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
        else if (arg == "--wings" && (v = value())) options.wings = std::atoi(v);
        else if (arg == "--threads" && (v = value())) options.threads = std::max(1, std::atoi(v));
        else if (arg == "--archive" && (v = value())) archiveName = v;
        else if (arg == "--add" && (v = value())) {
            const std::string spec = v;
            // Splits at the first '=', so a/b.bin=c=d.bin stores the file c=d.bin under a/b.bin.
            // The archive path may not be empty.
            const auto eq = spec.find('=');
            if (eq == std::string::npos || eq == 0) {
                usage();
                return 2;
            }
            std::ifstream in(spec.substr(eq + 1), std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "veldmoor-content: cannot read %s\n", spec.substr(eq + 1).c_str());
                return 1;
            }
            options.extraFiles.push_back({spec.substr(0, eq), std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})});
        } else if (arg == "--loose") loose = true;
        else {
            usage();
            return 2;
        }
    }
    if (outDir.empty()) {
        usage();
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    veldmoor::content::GeneratedMedia media = veldmoor::content::generateMedia(options);
    for (const std::string& problem : media.problems) std::fprintf(stderr, "veldmoor-content: %s\n", problem.c_str());
    if (!media.problems.empty()) return 1;

    namespace fs = std::filesystem;
    // Taking an error code keeps the filesystem calls from throwing. A folder that could not be
    // created shows up when a file in it fails to open.
    std::error_code ec;
    fs::create_directories(outDir, ec);
    auto writeFile = [](const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    };
    if (loose) {
        for (const auto& file : media.files) {
            const fs::path path = fs::path(outDir) / "files" / file.name;
            // Names may contain subfolders, so each file's parent is made first.
            fs::create_directories(path.parent_path(), ec);
            if (!writeFile(path, file.bytes)) {
                std::fprintf(stderr, "veldmoor-content: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    const fs::path archivePath = fs::path(outDir) / archiveName;
    // Written beside the target, so the rename stays within one folder and a half-written archive
    // never carries the final name.
    const fs::path temporary = archivePath.string() + ".tmp";
    // The rename runs only if the write succeeded. It returns nothing, so the comma passes on ec,
    // which is true on failure.
    if (!writeFile(temporary, media.archive) || (fs::rename(temporary, archivePath, ec), ec)) {
        std::fprintf(stderr, "veldmoor-content: cannot write %s\n", archivePath.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("veldmoor-content: %zu files, %zu bytes in %s (%.2f s)\n", media.files.size(), media.archive.size(),
                archivePath.c_str(), seconds);
    return 0;
}
