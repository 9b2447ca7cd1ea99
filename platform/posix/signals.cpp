#include "platform/posix/signals.h"

#include <csignal>

namespace veldmoor {
namespace {
// The one mutable global of the backend: a C signal handler can only reach this.
volatile std::sig_atomic_t gTerminationRequested = 0;

extern "C" void onTerminationSignal(int) { gTerminationRequested = 1; }
}  // namespace

void installTerminationHandlers() {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool terminationRequested() { return gTerminationRequested != 0; }

void clearTerminationRequest() { gTerminationRequested = 0; }

}  // namespace veldmoor
