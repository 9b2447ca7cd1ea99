/*
 * Encodes what a full-screen run reports about its display, decodes the same byte stream on the
 * watcher's side, and decides what to put back once the stream ends. The read loop feeds chunks to
 * takeGuardianBytes, which collects them in GuardianState::pending, cuts off complete messages and
 * files them in the state; settleDisplay then compares that state with what the device shows now.
 * The encoders and the decoder share one byte layout, so a change to a field's order or width has
 * to be made on both sides.
 */
#include "platform/display_guardian.h"

#include <cstdlib>

namespace veldmoor {
namespace {

// Ramps larger than this are no ramp a display has; a message claiming one is corrupt.
constexpr std::uint32_t kMaxRampSize = 65536;
// A device keeps a ramp at its own precision (Wine keeps 8 bits of each entry), so the
// run's ramp reads back a little off: within this much of every entry it is still the run's.
constexpr int kRampTolerance = 512;

// Compares within the tolerance, unlike DeviceRamp's own ==: 0x12FF kept by a device as 0x1212 is
// 237 off and still matches, and a difference of exactly 512 does too. Ramps of different lengths
// never match.
bool sameRamp(const DeviceRamp& a, const DeviceRamp& b) {
    if (a.output != b.output || a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        if (std::abs(static_cast<int>(a.entries[i]) - static_cast<int>(b.entries[i])) > kRampTolerance) return false;
    return true;
}
// Bytes after the kind byte of a mode message: output and mode id at 8 each, then six 4-byte
// sizes, 40 in all.
constexpr std::size_t kModeBody = 8 + 8 + 6 * 4;

// Writes the lowest byte first whatever the machine's own byte order, so 0x1234 in two bytes
// becomes 34 12.
void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t get(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    // Widened before the shift because a byte would otherwise be promoted to int, which cannot be
    // shifted by up to 56 bits.
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return value;
}

// Length of the complete message at the start of bytes: 0 while more bytes are needed,
// nullopt when the bytes form no message.
std::optional<std::size_t> messageLength(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return 0;
    switch (static_cast<GuardianMessage>(bytes[0])) {
    case GuardianMessage::Restored:
        return 1;
    case GuardianMessage::OriginalMode:
    case GuardianMessage::SaverMode:
        return bytes.size() >= 1 + kModeBody ? 1 + kModeBody : 0;
    case GuardianMessage::OriginalRamp:
    case GuardianMessage::SaverRamp: {
        // The kind byte, the 8-byte output and the 4-byte entry count make 13 bytes; until they
        // are here the count at offset 9 cannot be read.
        if (bytes.size() < 13) return 0;
        const auto size = static_cast<std::uint32_t>(get(bytes.data() + 9, 4));
        // Checked before waiting for the body, so a nonsense count ends the stream at once instead
        // of making the guardian gather bytes for a message that never completes.
        if (size == 0 || size > kMaxRampSize) return std::nullopt;
        // Each entry has three channels of two bytes: a ramp of 256 entries takes 13 + 1536 = 1549
        // bytes.
        const std::size_t length = 13 + std::size_t{size} * 6;
        return bytes.size() >= length ? length : 0;
    }
    }
    return std::nullopt;
}

// Expects exactly one complete message, as measured by messageLength, and so does no length checks
// of its own. A later message of the same kind replaces the earlier one, for ramps per output, so
// the state holds the run's latest word.
void takeMessage(GuardianState& state, std::span<const std::uint8_t> message) {
    const auto kind = static_cast<GuardianMessage>(message[0]);
    const std::uint8_t* body = message.data() + 1;
    if (kind == GuardianMessage::Restored) {
        state.restored = true;
    } else if (kind == GuardianMessage::OriginalRamp || kind == GuardianMessage::SaverRamp) {
        DeviceRamp ramp;
        ramp.output = get(body, 8);
        const auto size = static_cast<std::size_t>(get(body + 8, 4));
        ramp.entries.resize(size * 3);
        for (std::size_t i = 0; i < size * 3; ++i) ramp.entries[i] = static_cast<std::uint16_t>(get(body + 12 + 2 * i, 2));
        (kind == GuardianMessage::OriginalRamp ? state.originalRamps : state.saverRamps)[ramp.output] = ramp;
    } else {
        DeviceMode mode;
        mode.output = get(body, 8);
        mode.mode = get(body + 8, 8);
        int* fields[] = {&mode.width, &mode.height, &mode.screenWidth, &mode.screenHeight, &mode.screenWidthMm,
                         &mode.screenHeightMm};
        // Going through int32_t brings back the sign of a value that was sent as its unsigned
        // 32-bit pattern.
        for (int i = 0; i < 6; ++i) *fields[i] = static_cast<std::int32_t>(get(body + 16 + 4 * i, 4));
        (kind == GuardianMessage::OriginalMode ? state.originalMode : state.saverMode) = mode;
    }
}

}  // namespace

std::vector<std::uint8_t> encodeRampMessage(GuardianMessage kind, const DeviceRamp& ramp) {
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(kind));
    put(out, ramp.output, 8);
    // The count is per channel, so entries must hold three channels of equal length; the receiver
    // derives the message's length from this number alone.
    put(out, ramp.entries.size() / 3, 4);
    for (std::uint16_t value : ramp.entries) put(out, value, 2);
    return out;
}

std::vector<std::uint8_t> encodeModeMessage(GuardianMessage kind, const DeviceMode& mode) {
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(kind));
    put(out, mode.output, 8);
    put(out, mode.mode, 8);
    for (int value : {mode.width, mode.height, mode.screenWidth, mode.screenHeight, mode.screenWidthMm,
                      mode.screenHeightMm})
        put(out, static_cast<std::uint32_t>(value), 4);
    return out;
}

std::vector<std::uint8_t> encodeRestoredMessage() { return {static_cast<std::uint8_t>(GuardianMessage::Restored)}; }

// Messages completed before a corrupt one stay in the state and still count when the display is
// settled. Once corrupt is set nothing more is taken in, since there is no marker from which to
// find the next message's start.
void takeGuardianBytes(GuardianState& state, std::span<const std::uint8_t> bytes) {
    if (state.corrupt) return;
    state.pending.insert(state.pending.end(), bytes.begin(), bytes.end());
    std::size_t used = 0;
    for (;;) {
        const std::span<const std::uint8_t> rest(state.pending.data() + used, state.pending.size() - used);
        const std::optional<std::size_t> length = messageLength(rest);
        if (!length) {
            state.corrupt = true;
            break;
        }
        // Zero means the rest is empty or only the start of a message; it stays in pending until
        // the next call brings more.
        if (*length == 0) break;
        takeMessage(state, rest.first(*length));
        used += *length;
    }
    // Removed once after the loop, so that a chunk with many short messages does not shift the
    // buffer for each of them.
    state.pending.erase(state.pending.begin(), state.pending.begin() + static_cast<std::ptrdiff_t>(used));
}

// Joins the parts that apply with "; ", so one restored ramp and a restored mode read "put back 1
// gamma ramp(s); put back the display mode" after the lead-in.
std::string GuardianOutcome::summary() const {
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (rampsRestored > 0) add("put back " + std::to_string(rampsRestored) + " gamma ramp(s)");
    if (rampsLeftAlone > 0) add("left " + std::to_string(rampsLeftAlone) + " gamma ramp(s) someone else had set");
    if (modeRestored) add("put back the display mode");
    if (modeLeftAlone) add("left the display mode someone else had set");
    if (text.empty()) return text;
    return "the run ended without restoring the display: " + text;
}

// Works in three steps whose order matters: judge the ramps, settle the mode, then write the
// ramps. Writing them last keeps the mode change from undoing them.
GuardianOutcome settleDisplay(const GuardianState& state, GuardedDisplay& display) {
    GuardianOutcome outcome;
    if (state.restored) return outcome;
    std::vector<const DeviceRamp*> toRestore;
    for (const auto& [output, original] : state.originalRamps) {
        const auto saver = state.saverRamps.find(output);
        // Without a ramp set by the run, or when its last reported ramp equals the original, there
        // is nothing of the run's to undo on this monitor.
        if (saver == state.saverRamps.end() || saver->second == original) continue;
        const std::optional<DeviceRamp> current = display.readRamp(output);
        // Tested before the tolerant comparison: a run's ramp that differs only slightly from the
        // original would otherwise match an already restored display and cause a needless write.
        if (!current || *current == original) continue;
        if (sameRamp(*current, saver->second)) {
            // The pointer refers to an element of the state's map, which is not modified here, so
            // it stays valid until the writes below.
            toRestore.push_back(&original);
        } else {
            ++outcome.rampsLeftAlone;
        }
    }
    // Only width and height decide whether the run changed the mode; both messages must also speak
    // of the same monitor.
    if (state.originalMode && state.saverMode && state.originalMode->output == state.saverMode->output &&
        (state.saverMode->width != state.originalMode->width || state.saverMode->height != state.originalMode->height)) {
        const std::optional<DeviceMode> current = display.readMode(state.originalMode->output);
        if (current && current->width == state.saverMode->width && current->height == state.saverMode->height) {
            // A third size counts as someone else's choice. With 1920x1080 before and 800x600 set
            // by the run, finding 800x600 restores, 1024x768 is left alone, and 1920x1080 needs
            // nothing.
            outcome.modeRestored = display.restoreMode(*state.originalMode);
        } else if (current && (current->width != state.originalMode->width || current->height != state.originalMode->height)) {
            outcome.modeLeftAlone = true;
        }
    }
    for (const DeviceRamp* original : toRestore)
        if (display.writeRamp(*original)) ++outcome.rampsRestored;
    return outcome;
}

// Messages need not fit the buffer: a ramp of 1024 entries takes 6157 bytes and arrives over at
// least two reads. A message still incomplete when the stream ends has no effect.
GuardianOutcome runDisplayGuardian(const std::function<long(std::uint8_t* buffer, std::size_t size)>& read,
                                   GuardedDisplay& display) {
    GuardianState state;
    std::uint8_t buffer[4096];
    for (;;) {
        const long got = read(buffer, sizeof(buffer));
        if (got <= 0) break;
        takeGuardianBytes(state, std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(got)));
    }
    return settleDisplay(state, display);
}

}  // namespace veldmoor
