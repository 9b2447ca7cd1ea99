/*
 * Text goes to the attached file and is dropped while there is none; open() only stores a name.
 */
#include "shell/log.h"

namespace veldmoor {

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::attachFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Log::open(std::string_view fileName) { fileName_ = std::string(fileName); }

void Log::write(std::string_view text) {
    if (!file_) return;
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    // Flushing each line keeps it even if the process aborts.
    std::fflush(file_);
}

}  // namespace veldmoor
