// Per-pass cost of a frame for --benchmark-passes: on a measured frame every pass of
// the scene, the particles and the overlay is fenced with glFinish and a samples query,
// so its pixels (fragments that passed the depth test) and its time can be told apart.
// Unmeasured frames pay one branch per pass.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include <GL/glew.h>

namespace veldmoor {

enum class Pass : int { Base, Illumination, Lightmap, Reflection, LightCone, Instances, Queries, Particles, Overlay, Count };

// The JSON names of the passes, in Pass order.
inline constexpr const char* kPassNames[] = {"base",      "illumination", "lightmap", "reflection", "lightCone",
                                             "instances", "queries",      "particles", "overlay"};

struct PassMeter {
    bool enabled = false;  // --benchmark-passes
    bool active = false;   // this frame is measured
    int interval = 8;      // every interval-th frame is measured
    long long measuredFrames = 0;
    std::array<double, static_cast<int>(Pass::Count)> pixels{};  // summed over measured frames
    std::array<double, static_cast<int>(Pass::Count)> ms{};
    std::array<long long, static_cast<int>(Pass::Count)> draws{};

    // Decides whether frame number (1-based) is measured.
    void startFrame(long long frameNumber);
    // Fences one pass; counted stays false where another query is in flight (occlusion
    // queries), so only the time is taken.
    void begin(Pass pass, bool countPixels = true);
    void end();

private:
    GLuint query_ = 0;
    Pass current_ = Pass::Base;
    bool counting_ = false;
    std::chrono::steady_clock::time_point start_{};
};

// Fences the enclosing scope as one pass when the meter is active.
class PassScope {
public:
    PassScope(PassMeter* meter, Pass pass, bool countPixels = true)
        : meter_(meter && meter->active ? meter : nullptr) {
        if (meter_) meter_->begin(pass, countPixels);
    }
    ~PassScope() {
        if (meter_) meter_->end();
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    PassMeter* meter_;
};

}  // namespace veldmoor
