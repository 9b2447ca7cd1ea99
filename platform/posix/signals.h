// SIGTERM, SIGINT and SIGHUP ask the running mode to end through its normal shutdown,
// so the gamma ramp, the display mode and the cursor always come back.
#pragma once

namespace veldmoor {

// Installs the handlers (idempotent).
void installTerminationHandlers();
// True once a termination signal has arrived.
bool terminationRequested();
// A descriptor that becomes readable when a termination signal arrives (and stays so),
// for loops that wait in poll(); -1 before the handlers are installed.
int terminationWakeFd();
// Forgets an earlier signal (tests).
void clearTerminationRequest();

}  // namespace veldmoor
