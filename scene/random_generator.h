// The pseudo-random generator of the flight and the particles: a small seeded object
// (no process-wide state), so two scenes in one process never share a sequence and a
// pinned seed makes a whole run repeat exactly.
#pragma once

#include <cstdint>
#include <optional>

namespace veldmoor {

class RandomGenerator {
public:
    // A generator seeded with seed; pinnedSeed set means every later reseed from the
    // timer is ignored, so the sequence depends on that seed alone.
    explicit RandomGenerator(std::uint32_t seed = 1, std::optional<std::uint32_t> pinnedSeed = std::nullopt)
        : state_(pinnedSeed ? *pinnedSeed : seed), pinned_(pinnedSeed.has_value()) {}

    // Reseeds from the millisecond timer unless the seed is pinned.
    void seedFromTimer(std::uint32_t milliseconds) {
        if (!pinned_) state_ = milliseconds;
    }

    // The next value, 0 to 32767 (the range of the C library's rand).
    int next() {
        // 32-bit linear congruential step; the high bits are the better ones.
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }

    bool pinned() const { return pinned_; }

private:
    std::uint32_t state_;
    bool pinned_;
};

}  // namespace veldmoor
