// A private Xvfb server for one test process: tests that click and type with xdotool
// or read a window's pixels back need a screen that no parallel test draws on. The
// server picks a free display number itself (-displayfd) and becomes this process's
// DISPLAY until the object goes away.
#pragma once

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace veldmoor::test {

class PrivateXServer {
public:
    PrivateXServer() {
        if (const char* d = std::getenv("DISPLAY")) saved_ = d;
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            // The server ends with this process, even when a test dies.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it takes connections (ten seconds at most).
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (pid_ > 0 && poll(&p, 1, 10000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number.push_back(c);
        }
        close(fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
    }
    ~PrivateXServer() {
        if (saved_) setenv("DISPLAY", saved_->c_str(), 1); else unsetenv("DISPLAY");
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool ready() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    std::optional<std::string> saved_;
    std::string display_;
    pid_t pid_ = -1;
};

}  // namespace veldmoor::test
