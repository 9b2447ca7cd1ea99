// The display's gamma ramp: a pure power ramp for the exponent the gamma setting asks
// for during the run, and the estimate of the exponent found on the screen before it.
#pragma once

#include "platform/platform.h"

namespace veldmoor {

// The power ramp of an exponent: entry i = (i / 256)^exponent * 65536, clamped to
// 0..65535 and truncated, the same on all three channels.
GammaRamp makeGammaRamp(double exponent);

// The exponent a ramp corresponds to: the mean over the channels of the mean of
// ln(v / 65536) / ln(i / 256) over the non-zero entries. A channel without a non-zero
// entry counts as 1.0 (the unchanged ramp), so an all-zero ramp estimates as 1.0.
double estimateGammaExponent(const GammaRamp& ramp);

// Sets the power ramp of an exponent on the display; a refused ramp is ignored.
void setGammaExponent(Platform& platform, double exponent);

// Reads the display's ramp and estimates its exponent; 1.0 when it cannot be read.
double estimateGammaExponent(Platform& platform);

}  // namespace veldmoor
