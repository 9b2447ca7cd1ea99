/*
 * Turns an exponent into a display ramp and recovers one from a ramp by averaging log ratios per
 * channel.
 */
#include "shell/gamma.h"

#include <cmath>

namespace veldmoor {

GammaRamp makeGammaRamp(double exponent) {
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        double v = std::pow(i * (1.0 / 256.0), exponent) * 65536.0;
        if (v < 0.0) v = 0.0;
        // Exponent 0 gives 65536, one more than 16 bits hold, and NaN fails every comparison;
        // either would make the cast below undefined.
        if (v > 65535.0 || std::isnan(v)) v = 65535.0;
        const auto entry = static_cast<std::uint16_t>(v);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = entry;
    }
    return ramp;
}

double estimateGammaExponent(const GammaRamp& ramp) {
    // Exponent 2 puts 16384 at entry 128, and ln(0.25) / ln(0.5) gives 2 back.
    auto channel = [](const std::array<std::uint16_t, 256>& values) {
        double sum = 0.0;
        int count = 0;
        for (int i = 0; i < 256; ++i) {
            // The logarithm of zero is -infinity and would swamp the mean.
            if (values[i] == 0) continue;
            // For i = 0 the divisor is ln(0) = -infinity and the term is 0, but the
            // entry still counts.
            const double term = std::log(values[i] / 65536.0) / std::log(i / 256.0);
            sum += term;
            ++count;
        }
        return count > 0 ? sum / count : 1.0;
    };
    return (channel(ramp.red) + channel(ramp.green) + channel(ramp.blue)) / 3.0;
}

void setGammaExponent(Platform& platform, double exponent) { platform.setGammaRamp(makeGammaRamp(exponent)); }

double estimateGammaExponent(Platform& platform) {
    GammaRamp ramp;
    if (!platform.getGammaRamp(ramp)) return 1.0;
    return estimateGammaExponent(ramp);
}

}  // namespace veldmoor
