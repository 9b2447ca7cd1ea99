// SIGTERM, SIGINT and SIGHUP ask the running mode to end through its normal shutdown,
// so the gamma ramp, the display mode and the cursor always come back.
#pragma once

namespace veldmoor {

// Installs the handlers (idempotent).
void installTerminationHandlers();
// True once a termination signal has arrived.
bool terminationRequested();
// Forgets an earlier signal (tests).
void clearTerminationRequest();
// A descriptor that becomes readable when a termination signal arrives (and stays so
// until drained), for loops that wait in poll(); -1 before installTerminationHandlers.
// drainTerminationWake empties it.
int terminationWakeFd();
void drainTerminationWake();

}  // namespace veldmoor
