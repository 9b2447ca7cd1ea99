#include "platform/posix/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace veldmoor {
namespace {
// The mutable globals of the backend: a C signal handler can only reach these. The pipe
// lets a loop that sleeps in poll() wake up for the signal (the handler writes one byte).
volatile std::sig_atomic_t gTerminationRequested = 0;
int gWakePipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
    gTerminationRequested = 1;
    const int saved = errno;
    if (gWakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(gWakePipe[1], &byte, 1);  // a full pipe is awake already
    }
    errno = saved;
}
}  // namespace

void installTerminationHandlers() {
    if (gWakePipe[0] < 0 && pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) gWakePipe[0] = gWakePipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool terminationRequested() { return gTerminationRequested != 0; }

void clearTerminationRequest() {
    gTerminationRequested = 0;
    drainTerminationWake();
}

int terminationWakeFd() { return gWakePipe[0]; }

void drainTerminationWake() {
    if (gWakePipe[0] < 0) return;
    char bytes[64];
    while (read(gWakePipe[0], bytes, sizeof(bytes)) > 0) {
    }
}

}  // namespace veldmoor
