#include "platform/posix/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace veldmoor {
namespace {
// The mutable globals of the backend: a C signal handler can only reach these. The
// pipe wakes loops that wait for events instead of polling the flag.
volatile std::sig_atomic_t gTerminationRequested = 0;
int gWakeRead = -1;
volatile std::sig_atomic_t gWakeWrite = -1;

extern "C" void onTerminationSignal(int) {
    gTerminationRequested = 1;
    const int saved = errno;
    if (gWakeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(gWakeWrite, &byte, 1);  // a full pipe is awake already
    }
    errno = saved;
}
}  // namespace

void installTerminationHandlers() {
    if (gWakeRead < 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            gWakeRead = ends[0];
            gWakeWrite = ends[1];
        }
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool terminationRequested() { return gTerminationRequested != 0; }

int terminationWakeFd() { return gWakeRead; }

void clearTerminationRequest() {
    gTerminationRequested = 0;
    // Empty the pipe, so that it wakes again on the next signal only.
    char buffer[64];
    if (gWakeRead >= 0)
        while (::read(gWakeRead, buffer, sizeof buffer) > 0) {
        }
}

}  // namespace veldmoor
