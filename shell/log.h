// The diagnostic log. The saver formats its messages at fixed points of start-up and
// shutdown; by default they go nowhere. Our --log FILE option gives them a file, one
// message per line.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

namespace veldmoor {

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Sends every later message to this file (our --log option). False when it cannot
    // be created.
    bool attachFile(const std::string& path);
    // Names the log file; the saver's own log stays silent, so this only records it.
    void open(std::string_view fileName);
    // Writes one message (nothing unless a file is attached).
    void write(std::string_view text);

    // Writes text followed by a value in the standard stream formatting of its type.
    template <typename T>
    void write(std::string_view text, const T& value) {
        if (!file_) return;
        std::ostringstream out;
        out << text << value;
        write(out.str());
    }

    const std::string& fileName() const { return fileName_; }

private:
    std::FILE* file_ = nullptr;
    std::string fileName_;
};

}  // namespace veldmoor
