// A small room reverb (parallel comb filters into series all-pass filters) for a loop.
#pragma once

#include <vector>

namespace veldmoor::media {

struct ReverbOptions {
    float room = 0.75f;     // comb feedback, from 0.28 (small) to 0.98 (endless)
    float damping = 0.45f;  // high-frequency loss per pass, 0-1
    float wet = 0.3f;       // level of the reverberated signal
    float dry = 1.0f;       // level of the original
};

// Replaces the stereo loop (equal lengths) with its reverberated self. The input is fed
// through twice and the second pass kept, so the reverb tail of the end is heard at
// the start as it would be when the loop repeats.
void applyLoopReverb(std::vector<float>& left, std::vector<float>& right, const ReverbOptions& options);

}  // namespace veldmoor::media
