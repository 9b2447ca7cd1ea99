/*
 * Compares the clock and frame-rate texts with exact strings, so that a change in zero padding, in
 * the a.m. and p.m. suffix or in the number of digits shows at once.
 */
#include <gtest/gtest.h>

#include "overlay/digital_clock.h"

namespace veldmoor {
namespace {

TEST(DigitalClock, ClockTextInBothForms) {
    struct Case {
        LocalTime time;
        bool clock24h;
        const char* text;
    };
    const Case cases[] = {
        {{9, 5, 7}, true, "09:05:07"},     {{9, 5, 7}, false, "9:05:07 a.m."},
        {{0, 30, 7}, false, "12:30:07 a.m."}, {{0, 30, 7}, true, "00:30:07"},  // the hour after midnight is 12
        {{12, 0, 0}, false, "12:00:00 p.m."}, {{11, 59, 59}, false, "11:59:59 a.m."},
        {{13, 15, 9}, false, "1:15:09 p.m."}, {{23, 59, 59}, true, "23:59:59"},
    };
    for (const Case& c : cases) EXPECT_EQ(clockText(c.time, c.clock24h), c.text);
}

TEST(DigitalClock, FpsTextLikePercentG) {
    EXPECT_EQ(fpsText(60.0f), "60");
    EXPECT_EQ(fpsText(12.5f), "12.5");
    EXPECT_EQ(fpsText(0.0f), "0");
    // Six significant digits are kept, as %g does by default, and larger values take an exponent.
    EXPECT_EQ(fpsText(1234567.0f), "1.23457e+06");
}

}  // namespace
}  // namespace veldmoor
