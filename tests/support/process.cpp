/*
 * Spawns a child with its output sent to temp files, then follows it by polling waitpid. The exit
 * status is kept once collected, and running(), signal() and the destructor all go through wait()
 * to learn whether the child is still there. The output files can be read until the destructor
 * unlinks them.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace veldmoor::test {

Process::Process(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& extraEnvironment) {
    char outTemplate[] = "/tmp/veldmoor-out-XXXXXX";
    char errTemplate[] = "/tmp/veldmoor-err-XXXXXX";
    const int out = mkstemp(outTemplate);
    const int err = mkstemp(errTemplate);
    // mkstemp has replaced the X's in place, so the templates now hold the real names.
    stdoutPath_ = outTemplate;
    stderrPath_ = errTemplate;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The extra variables replace inherited ones of the same name.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const std::string& extra : extraEnvironment) replaced = replaced || nameOf(extra) == nameOf(entry);
        // With "DISPLAY" or "DISPLAY=:5" among the extras, an inherited DISPLAY entry is dropped
        // here; only the second form is added back below.
        if (!replaced) env.push_back(entry);
    }
    // A bare NAME (no '=') only takes the inherited variable away.
    for (const std::string& extra : extraEnvironment)
        if (extra.find('=') != std::string::npos) env.push_back(extra);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // posix_spawn does not search PATH and returns an error number, so any nonzero result means no
    // child.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out);
    close(err);
}

Process::~Process() {
    if (running()) {
        kill(pid_, SIGKILL);
        // Collects the killed child so that it does not stay a zombie.
        wait(std::chrono::milliseconds(2000));
    }
    unlink(stdoutPath_.c_str());
    unlink(stderrPath_.c_str());
}

std::optional<int> Process::wait(std::chrono::milliseconds limit) {
    // A child can be collected only once, so later calls answer from the stored status.
    if (status_ || pid_ <= 0) return status_;
    const auto end = std::chrono::steady_clock::now() + limit;
    // The body runs before the time check, so a limit of 0 still polls once.
    do {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Exit code 3 gives 3, while death by SIGKILL gives -9.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            return status_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

bool Process::running() { return pid_ > 0 && !wait(std::chrono::milliseconds(0)); }

void Process::signal(int sig) {
    // Checking first avoids signalling a pid that was already collected and may belong to another
    // process.
    if (running()) kill(pid_, sig);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Process::output() const { return readFile(stdoutPath_); }
std::string Process::errors() const { return readFile(stderrPath_); }

int runTool(const std::string& commandLine) {
    const int status = std::system(commandLine.c_str());
    // A shell ended by a signal gives -1, which no real exit code can be.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace veldmoor::test
