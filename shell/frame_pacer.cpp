/*
 * Keeps no clock of its own: the caller passes the time in, asks for the wait, then reports the
 * frame's start.
 */
#include "shell/frame_pacer.h"

namespace veldmoor {

FramePacer makeFramePacer(int maxFps) {
    FramePacer pacer;
    if (maxFps > 0) pacer.intervalUs = (1'000'000 + maxFps / 2) / maxFps;
    return pacer;
}

int millisecondsUntilNextFrame(const FramePacer& pacer, std::int64_t nowUs) {
    if (pacer.intervalUs == 0 || !pacer.started || nowUs >= pacer.deadlineUs) return 0;
    return static_cast<int>((pacer.deadlineUs - nowUs + 999) / 1000);
}

void frameStarted(FramePacer& pacer, std::int64_t nowUs) {
    if (pacer.intervalUs == 0) return;
    // At 60 fps (16667 us), a start 5000 us late keeps the old base; one 20000 us late rebases on
    // now.
    if (!pacer.started || nowUs - pacer.deadlineUs > pacer.intervalUs) pacer.deadlineUs = nowUs;
    pacer.deadlineUs += pacer.intervalUs;
    pacer.started = true;
}

}  // namespace veldmoor
