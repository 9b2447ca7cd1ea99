// Schroeder-Moorer reverb in the classic arrangement of eight damped combs and four
// all-passes per channel, the right channel's delays a little longer for width.
#include "tools/content/media/reverb.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace veldmoor::media {
namespace {

// Feeds the mono sum of a stereo loop through two filter channels and mixes the result back with
// the original. Within a channel the combs all get the same input and their outputs are summed;
// the all-passes then process that sum one after another. The delay lengths are in samples, and
// the filters keep their buffers and positions between calls, so samples must arrive in playing
// order.
constexpr std::array<int, 8> kCombDelays{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllPassDelays{556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kInputGain = 0.015f;
constexpr float kWetScale = 3.0f;

struct Comb {
    std::vector<float> buffer;
    std::size_t index = 0;
    float store = 0.0f;
    // Returns what was written one buffer length ago, then stores the input plus a damped echo of
    // it. The store is a one-pole low-pass: damping 0 passes the echo unchanged, while 1 keeps the
    // store at its initial 0, so nothing is fed back.
    float process(float input, float feedback, float damping) {
        float output = buffer[index];
        store = output * (1.0f - damping) + store * damping;
        buffer[index] = input + store * feedback;
        if (++index == buffer.size()) index = 0;
        return output;
    }
};

struct AllPass {
    std::vector<float> buffer;
    std::size_t index = 0;
    // The delayed value must be read before its slot is overwritten. Until the buffer has gone
    // round once it is 0, and the output is simply the negated input.
    float process(float input) {
        float delayed = buffer[index];
        buffer[index] = input + delayed * 0.5f;
        if (++index == buffer.size()) index = 0;
        return delayed - input;
    }
};

struct Channel {
    std::array<Comb, 8> combs;
    std::array<AllPass, 4> allPasses;
    // The spread lengthens every delay: the first comb has 1116 samples with a spread of 0 and
    // 1139 with 23.
    explicit Channel(int spread) {
        for (std::size_t i = 0; i < combs.size(); ++i) combs[i].buffer.assign(kCombDelays[i] + spread, 0.0f);
        for (std::size_t i = 0; i < allPasses.size(); ++i)
            allPasses[i].buffer.assign(kAllPassDelays[i] + spread, 0.0f);
    }
    float process(float input, float feedback, float damping) {
        float sum = 0.0f;
        for (Comb& comb : combs) sum += comb.process(input, feedback, damping);
        for (AllPass& allPass : allPasses) sum = allPass.process(sum);
        return sum;
    }
};

}  // namespace

void applyLoopReverb(std::vector<float>& left, std::vector<float>& right, const ReverbOptions& options) {
    const std::size_t frames = std::min(left.size(), right.size());
    if (frames == 0) return;
    Channel channels[2] = {Channel(0), Channel(kStereoSpread)};
    // Keeping the feedback below 1 makes each trip round a comb quieter than the last, so the sum
    // cannot build up without end.
    const float feedback = std::clamp(options.room, 0.0f, 0.98f);
    const float damping = std::clamp(options.damping, 0.0f, 1.0f);
    const float wet = options.wet * kWetScale;
    std::vector<float> outLeft(frames), outRight(frames);
    // The channels live outside this loop, so the second pass starts with the filters still
    // ringing from the end of the first. The input must stay untouched until then, which is why
    // results go to separate buffers and are swapped in last.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < frames; ++i) {
            float input = (left[i] + right[i]) * kInputGain;
            float l = channels[0].process(input, feedback, damping);
            float r = channels[1].process(input, feedback, damping);
            if (pass == 1) {
                // A little crossfeed between the two channels keeps the image wide but joined.
                outLeft[i] = left[i] * options.dry + wet * (l * 0.85f + r * 0.15f);
                outRight[i] = right[i] * options.dry + wet * (r * 0.85f + l * 0.15f);
            }
        }
    }
    left.swap(outLeft);
    right.swap(outRight);
}

}  // namespace veldmoor::media
