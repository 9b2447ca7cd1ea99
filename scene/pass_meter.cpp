/*
 * Picks the frames to measure, times passes and, on request, counts the samples they draw, adding
 * both to per-pass totals. begin and end form a pair around one pass: end uses the pass, start
 * time and query that begin stored, so pairs cannot nest.
 */
#include "scene/pass_meter.h"

namespace veldmoor {

void PassMeter::startFrame(long long frameNumber) {
    // The first frames load textures into the driver; they are left out.
    active = enabled && frameNumber > 2 && frameNumber % interval == 0;
    if (active) ++measuredFrames;
}

void PassMeter::begin(Pass pass, bool countPixels) {
    current_ = pass;
    // Finishes earlier GL work so that its time is not charged to this pass.
    glFinish();
    counting_ = countPixels && glBeginQueryARB != nullptr;
    if (counting_) {
        if (query_ == 0) glGenQueriesARB(1, &query_);
        glBeginQueryARB(GL_SAMPLES_PASSED_ARB, query_);
    }
    start_ = std::chrono::steady_clock::now();
}

void PassMeter::end() {
    if (counting_) glEndQueryARB(GL_SAMPLES_PASSED_ARB);
    glFinish();
    const auto stop = std::chrono::steady_clock::now();
    const int i = static_cast<int>(current_);
    ms[i] += std::chrono::duration<double, std::milli>(stop - start_).count();
    ++draws[i];
    if (counting_) {
        GLuint samples = 0;
        // Asking for the result can wait on the query, so it comes after the clock is read.
        glGetQueryObjectuivARB(query_, GL_QUERY_RESULT_ARB, &samples);
        pixels[i] += samples;
    }
}

}  // namespace veldmoor
