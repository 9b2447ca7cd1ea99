// The display guardian's decision over a scripted display: what it puts back after a run
// died, what it leaves alone, and that the messages survive any split of the pipe's bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

#include "platform/display_guardian.h"
#include "platform/x11/randr_display.h"

namespace veldmoor {
namespace {

// A display of monitors with ramps of their own size and one mode, recording the writes.
struct ScriptedDisplay : GuardedDisplay {
    // Keyed by output number; an output without an entry acts as a monitor whose ramp can't be
    // read.
    std::map<std::uint64_t, DeviceRamp> ramps;
    DeviceMode mode;
    bool modeResetsRamps = false;  // as some drivers do on a mode change
    // Kept in call order, so a test can check what was written and also what came first.
    std::vector<std::string> writes;

    std::optional<DeviceRamp> readRamp(std::uint64_t output) override {
        const auto at = ramps.find(output);
        if (at == ramps.end()) return std::nullopt;
        return at->second;
    }
    bool writeRamp(const DeviceRamp& ramp) override {
        writes.push_back("ramp " + std::to_string(ramp.output));
        ramps[ramp.output] = ramp;
        return true;
    }
    std::optional<DeviceMode> readMode(std::uint64_t output) override {
        if (output != mode.output) return std::nullopt;
        return mode;
    }
    bool restoreMode(const DeviceMode& original) override {
        writes.push_back("mode");
        mode = original;
        // With the flag set, each stored ramp is flattened to 0xFFFF after the mode is taken, so a
        // ramp written before this call is lost and one written after it stays.
        if (modeResetsRamps)
            for (auto& [output, ramp] : ramps) std::fill(ramp.entries.begin(), ramp.entries.end(), 0xFFFF);
        return true;
    }
};

// A ramp of `size` entries per channel whose values follow a seed (no power curve).
DeviceRamp ramp(std::uint64_t output, std::size_t size, int seed) {
    // The three channels lie one after another in a single vector, `size` entries each.
    DeviceRamp r{output, std::vector<std::uint16_t>(size * 3)};
    // Entry 0 is 1009 for seed 1 and 11099 for seed 11. The seed shifts the whole ramp by the same
    // amount, modulo 65536, so two ramps of one size with different seeds from this document
    // differ at every entry.
    for (std::size_t i = 0; i < r.entries.size(); ++i)
        r.entries[i] = static_cast<std::uint16_t>((i * 37 + static_cast<std::size_t>(seed) * 1009) % 65536);
    return r;
}

// Only the size and the id vary; the other fields are the same in every mode built here.
DeviceMode mode(int width, int height, std::uint64_t id) { return {7, id, width, height, 2304, 1024, 600, 270}; }

// The messages a run sends: originals of two monitors (different ramp sizes) and the
// mode, then its own ramps and mode.
std::vector<std::uint8_t> runMessages() {
    std::vector<std::uint8_t> bytes;
    auto add = [&](const std::vector<std::uint8_t>& m) { bytes.insert(bytes.end(), m.begin(), m.end()); };
    add(encodeRampMessage(GuardianMessage::OriginalRamp, ramp(1, 1024, 1)));
    add(encodeRampMessage(GuardianMessage::OriginalRamp, ramp(2, 256, 2)));
    add(encodeModeMessage(GuardianMessage::OriginalMode, mode(1280, 1024, 0x5e)));
    add(encodeRampMessage(GuardianMessage::SaverRamp, ramp(1, 1024, 11)));
    add(encodeRampMessage(GuardianMessage::SaverRamp, ramp(2, 256, 12)));
    // The run tells its mode with id 0, while the display it leaves behind reports id 0x61 for the
    // same size. The mode is still expected to be recognised as the run's, so the match must not
    // depend on the id.
    add(encodeModeMessage(GuardianMessage::SaverMode, mode(1024, 768, 0)));
    return bytes;
}

// The display as the run left it when it died: its ramps and mode on the monitors.
ScriptedDisplay displayLeftByTheRun() {
    ScriptedDisplay display;
    display.ramps[1] = ramp(1, 1024, 11);
    display.ramps[2] = ramp(2, 256, 12);
    display.mode = mode(1024, 768, 0x61);
    return display;
}

GuardianState stateOf(const std::vector<std::uint8_t>& bytes) {
    GuardianState state;
    takeGuardianBytes(state, bytes);
    return state;
}

// The messages never say that the run cleaned up, and the display still shows the run's own
// values, so both ramps and the mode are due back.
TEST(DisplayGuardian, ARunThatDiedGetsEveryOriginalBackWhole) {
    ScriptedDisplay display = displayLeftByTheRun();
    const GuardianOutcome outcome = settleDisplay(stateOf(runMessages()), display);
    EXPECT_EQ(display.ramps[1], ramp(1, 1024, 1));
    EXPECT_EQ(display.ramps[2], ramp(2, 256, 2));
    EXPECT_EQ(display.mode, mode(1280, 1024, 0x5e));
    EXPECT_EQ(outcome.rampsRestored, 2);
    EXPECT_TRUE(outcome.modeRestored);
    EXPECT_NE(outcome.summary().find("put back 2 gamma ramp(s); put back the display mode"), std::string::npos);
}

// Each case starts from the same messages and the same display, changes one or both, and lists the
// writes expected afterwards, in order.
TEST(DisplayGuardian, OnlyTheRunsOwnValuesAreReplaced) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&, ScriptedDisplay&)> change;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {"the run said it restored everything",
         [](auto& bytes, auto&) {
             const auto r = encodeRestoredMessage();
             bytes.insert(bytes.end(), r.begin(), r.end());
         },
         {}},
        {"another program set monitor 1's ramp and the mode since",
         [](auto&, auto& display) {
             // Seed 99 is neither the run's ramp (11) nor the original (1), and 800 x 600 is
             // neither the run's mode nor the original, so both must stay. Monitor 2 still shows
             // the run's ramp and is judged separately.
             display.ramps[1] = ramp(1, 1024, 99);
             display.mode = mode(800, 600, 0x70);
         },
         {"ramp 2"}},
        {"the run told its values but died before setting them",
         [](auto&, auto& display) {
             // The display already holds the originals, so there is nothing to undo and no write
             // is expected.
             display.ramps[1] = ramp(1, 1024, 1);
             display.ramps[2] = ramp(2, 256, 2);
             display.mode = mode(1280, 1024, 0x5e);
         },
         {}},
        {"the run put its ramps back itself and then died",
         [](auto& bytes, auto& display) {
             // The run's last word on each ramp now equals the original, and so does the display.
             // The mode was not put back, so it is the one write left to do.
             for (const DeviceRamp& r : {ramp(1, 1024, 1), ramp(2, 256, 2)}) {
                 const auto m = encodeRampMessage(GuardianMessage::SaverRamp, r);
                 bytes.insert(bytes.end(), m.begin(), m.end());
             }
             display.ramps[1] = ramp(1, 1024, 1);
             display.ramps[2] = ramp(2, 256, 2);
         },
         {"mode"}},
        {"the device keeps the run's ramps at 8 bits (as Wine does): still the run's",
         [](auto&, auto& display) {
             // Keeps the high byte and repeats it in the low one: entry 0 of monitor 1 goes from
             // 11099 (0x2B5B) to 43 * 257 = 11051 (0x2B2B). An exact comparison would take this
             // for another program's ramp, so the match has to allow for the lost low byte.
             for (auto& [output, r] : display.ramps)
                 for (std::uint16_t& v : r.entries) v = static_cast<std::uint16_t>((v >> 8) * 257);
         },
         {"mode", "ramp 1", "ramp 2"}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = runMessages();
        ScriptedDisplay display = displayLeftByTheRun();
        c.change(bytes, display);
        settleDisplay(stateOf(bytes), display);
        EXPECT_EQ(display.writes, c.writes) << c.what;
    }
}

TEST(DisplayGuardian, RampsAreJudgedBeforeTheModeChangeResetsThem) {
    ScriptedDisplay display = displayLeftByTheRun();
    // Now restoring the mode overwrites the ramps with 0xFFFF. If the guardian read them only
    // after that, they would no longer look like the run's and would be left flat; if it wrote
    // them before the mode, they would be wiped again. Hence the order checked below: judge, set
    // the mode, write the ramps.
    display.modeResetsRamps = true;
    settleDisplay(stateOf(runMessages()), display);
    EXPECT_EQ(display.writes, (std::vector<std::string>{"mode", "ramp 1", "ramp 2"}));
    EXPECT_EQ(display.ramps[1], ramp(1, 1024, 1));
}

TEST(DisplayGuardian, MessagesSurviveAnySplitAndCorruptBytesEndTheListening) {
    const std::vector<std::uint8_t> bytes = runMessages();
    const GuardianState whole = stateOf(bytes);
    // The cuts fall after the first message's type byte, inside its output number, between its
    // 13-byte head and its entries, about halfway through the stream and just before the last
    // byte.
    for (std::size_t cut : {std::size_t{1}, std::size_t{7}, std::size_t{13}, bytes.size() / 2, bytes.size() - 1}) {
        GuardianState state;
        takeGuardianBytes(state, std::span(bytes).first(cut));
        takeGuardianBytes(state, std::span(bytes).subspan(cut));
        EXPECT_EQ(state.saverRamps, whole.saverRamps) << cut;
        EXPECT_EQ(state.originalMode, whole.originalMode) << cut;
        // Bytes of an unfinished message wait in `pending`; once the second part has arrived, none
        // may be left over.
        EXPECT_TRUE(state.pending.empty()) << cut;
    }
    // A ramp of 0 entries, one too large to be real, and an unknown message: nothing after
    // them is believed, what came before still counts.
    for (std::vector<std::uint8_t> bad : {std::vector<std::uint8_t>{'S', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                          std::vector<std::uint8_t>{'O', 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0},
                                          std::vector<std::uint8_t>{'x'}}) {
        GuardianState state = stateOf(bytes);
        takeGuardianBytes(state, bad);
        // A valid message after the bad one must be ignored. Were it believed, `restored` would be
        // set and the guardian would leave the dead run's values on the display.
        takeGuardianBytes(state, encodeRestoredMessage());
        EXPECT_TRUE(state.corrupt);
        EXPECT_FALSE(state.restored);
        EXPECT_EQ(state.saverRamps.size(), 2u);
    }
}

TEST(DisplayGuardian, TheGuardianSettlesWhenThePipeClosesWithoutAWord) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ScriptedDisplay display = displayLeftByTheRun();
    // The thread stands in for the run and uses only the write end, while the guardian reads the
    // other end on the test's own thread.
    std::thread run([&] {
        const std::vector<std::uint8_t> bytes = runMessages();
        // Written in small pieces, as a pipe may deliver them; then the run "dies".
        for (std::size_t at = 0; at < bytes.size(); at += 1000)
            ASSERT_GT(write(fds[1], bytes.data() + at, std::min<std::size_t>(1000, bytes.size() - at)), 0);
        // With the only write end closed, read() returns 0 after the remaining bytes. That end of
        // file is the guardian's sole sign that the run is gone, as no restored message was sent.
        close(fds[1]);
    });
    const GuardianOutcome outcome = runDisplayGuardian(
        [&](std::uint8_t* buffer, std::size_t size) { return static_cast<long>(read(fds[0], buffer, size)); }, display);
    run.join();
    close(fds[0]);
    EXPECT_EQ(outcome.rampsRestored, 2);
    EXPECT_EQ(display.ramps[1], ramp(1, 1024, 1));
}

TEST(DeviceRamps, TheRunsRampFitsAnyDeviceSizeAndReadsBack) {
    GammaRamp power;
    // A straight line over the full 16-bit range: 0 gives 0 and 255 gives 65535.
    for (int i = 0; i < 256; ++i) power.red[i] = power.green[i] = power.blue[i] = static_cast<std::uint16_t>(i * 257);
    // Makes the end of blue differ from red and green, so a mix-up of the channels would show.
    power.blue[255] = 1234;
    // 256 entries: the very same values; other sizes: the ends kept, the curve followed.
    EXPECT_EQ(gammaRampFrom(deviceRampFrom(power, 5, 256)), power);
    // Two sizes above the 256 entries of a GammaRamp and one below, so the curve is both stretched
    // and thinned out.
    for (std::size_t size : {std::size_t{1024}, std::size_t{4096}, std::size_t{129}}) {
        const DeviceRamp device = deviceRampFrom(power, 5, size);
        ASSERT_EQ(device.entries.size(), 3 * size);
        EXPECT_EQ(device.output, 5u);
        EXPECT_EQ(device.entries[0], 0);
        EXPECT_EQ(device.entries[size - 1], 65535);
        EXPECT_EQ(device.entries[3 * size - 1], 1234);
        EXPECT_NEAR(device.entries[size / 2], 32767, 300) << size;
        const GammaRamp back = gammaRampFrom(device);
        // 129 entries can't hold 256 separate values, so reading back may miss by about one step
        // of 257; the larger sizes must come back within 1.
        for (int i = 0; i < 255; ++i) EXPECT_NEAR(back.red[i], power.red[i], size < 256 ? 260 : 1) << size << " " << i;
    }
}

}  // namespace
}  // namespace veldmoor
