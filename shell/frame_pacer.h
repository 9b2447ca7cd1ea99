// The frame cap: where the display does not hold frames back at its vertical retrace (or
// when the user asks for fewer frames), the loop waits, sleeping, until each frame's
// deadline. The deadlines keep their rhythm (a frame that starts a little late does not
// move the next one), and a loop that has fallen behind by more than a frame starts
// afresh rather than racing to catch up.
#pragma once

#include <cstdint>

namespace veldmoor {

struct FramePacer {
    std::int64_t intervalUs = 0;  // 0: no cap
    std::int64_t deadlineUs = 0;  // the earliest start of the next frame
    bool started = false;         // a frame has been started
};

// A pacer for at most maxFps frames a second (0 or below: no cap).
FramePacer makeFramePacer(int maxFps);

// How long to wait before the next frame may start, in whole milliseconds rounded up
// (so the wait never ends before the deadline); 0: start it now.
int millisecondsUntilNextFrame(const FramePacer& pacer, std::int64_t nowUs);

// Notes that a frame starts now and sets the deadline of the one after it.
void frameStarted(FramePacer& pacer, std::int64_t nowUs);

}  // namespace veldmoor
