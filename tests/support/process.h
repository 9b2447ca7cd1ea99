// Runs the project's executables from end-to-end tests: start, signal, wait with a time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace veldmoor::test {

class Process {
public:
    // Starts program with the arguments and the inherited environment, where each
    // "NAME=value" of extraEnvironment replaces NAME and a bare "NAME" removes it; stdout
    // and stderr go to temp files.
    Process(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& extraEnvironment = {});
    ~Process();  // kills the process if it is still running
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Waits up to the limit; the exit code, or nullopt when it is still running (or died
    // by a signal, which counts as -signal).
    std::optional<int> wait(std::chrono::milliseconds limit);
    bool running();
    void signal(int sig);
    std::string output() const;  // what it wrote on stdout
    std::string errors() const;  // what it wrote on stderr

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string stdoutPath_;
    std::string stderrPath_;
};

// Runs a command line through /bin/sh (for test tools such as xdotool); its exit code.
int runTool(const std::string& commandLine);

// Reads a whole file ("" when missing).
std::string readFile(const std::string& path);

}  // namespace veldmoor::test
