/*
 * Checks the conversion between a gamma exponent and a 256-entry ramp in both directions. Known
 * exponents must give known ramps, and estimating from such ramps must give the exponent back. The
 * fake platform then stands in for a display that can't be read or refuses a write.
 */
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "shell/gamma.h"

namespace veldmoor {
namespace {

GammaRamp rampOf(std::uint16_t (*entry)(int)) {
    GammaRamp r;
    for (int i = 0; i < 256; ++i) r.red[i] = r.green[i] = r.blue[i] = entry(i);
    return r;
}

TEST(Gamma, PowerRampValues) {
    const GammaRamp unchanged = makeGammaRamp(1.0);  // gamma setting 3
    for (int i = 0; i < 256; ++i) EXPECT_EQ(unchanged.red[i], i * 256);
    // Anything to the power 0 is 1, which would be 65536 and is held at 65535.
    const GammaRamp white = makeGammaRamp(0.0);  // gamma setting 4
    const GammaRamp negative = makeGammaRamp(-96.0);  // gamma setting 100
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(white.green[i], 65535);
        EXPECT_EQ(negative.blue[i], 65535);
    }
    const GammaRamp dark = makeGammaRamp(2.0);
    EXPECT_EQ(dark.red[0], 0);
    // (128 / 256)^2 * 65536 = 16384.
    EXPECT_EQ(dark.red[128], 16384);
    EXPECT_EQ(dark.red, dark.green);
    EXPECT_EQ(dark.red, dark.blue);
}

TEST(Gamma, EstimatesOfKnownRamps) {
    EXPECT_EQ(estimateGammaExponent(makeGammaRamp(1.0)), 1.0);
    EXPECT_NEAR(estimateGammaExponent(makeGammaRamp(2.0)), 2.0, 0.001);
    EXPECT_NEAR(estimateGammaExponent(makeGammaRamp(0.5)), 0.50006, 0.00002);
    // Slightly brighter than the i * 256 line, hence an exponent just under 1.
    EXPECT_NEAR(estimateGammaExponent(rampOf([](int i) { return static_cast<std::uint16_t>(i * 257); })), 0.978,
                0.001);
    EXPECT_EQ(estimateGammaExponent(GammaRamp{}), 1.0) << "an all-zero ramp";
}

TEST(Gamma, UnreadableRampEstimatesAsOneAndARefusedRampIsIgnored) {
    FakePlatform platform;
    platform.gammaReadable = false;
    EXPECT_EQ(estimateGammaExponent(platform), 1.0);
    platform.refuseGamma = true;
    const GammaRamp before = platform.gamma;
    setGammaExponent(platform, 2.0);
    EXPECT_EQ(platform.gamma, before);
    // The write is still attempted, once.
    ASSERT_EQ(platform.gammaWrites.size(), 1u);
    EXPECT_EQ(platform.gammaWrites[0], makeGammaRamp(2.0));
}

}  // namespace
}  // namespace veldmoor
