// Music playback over the AudioLibrary table. All calls come from the main thread; the
// library plays on threads of its own.
#include "sound/sound_system.h"

#include <cmath>
#include <utility>

namespace veldmoor {
namespace {

constexpr int kDevice = 1;
constexpr std::uint32_t kFrequency = 44100;

// The volume setting as the 0-100 step the library takes: truncated toward zero, and
// kept inside 0-100 so that an out-of-range setting can neither wrap nor overflow.
std::uint8_t volumeStep(float soundVolume) {
    // The comparison is negated so that NaN, for which every comparison is false, gives 0 as well
    // and never reaches the cast.
    if (!(soundVolume > 0.0f)) return 0;
    if (soundVolume >= 100.0f) return 100;
    return static_cast<std::uint8_t>(std::trunc(soundVolume));
}

}  // namespace

void SoundSystem::start(const AudioLibrary& audio, PakFile track, bool enableMusic, float soundVolume) {
    // Returning before bound is set makes a later stop do nothing too.
    if (!enableMusic) return;
    if (!audio.complete()) {
        enabled = false;
        return;
    }
    library = audio;
    bound = true;
    void* c = library.context;

    if (library.init(c, kDevice, kFrequency, kAudioDevice3D)) {
        library.start(c);
        int found = library.getVolume(c);
        // Clamped before the narrowing cast: -1 becomes 0 and 300 becomes 100, where a bare cast
        // would turn 300 into 44.
        savedVolume = static_cast<std::uint8_t>(found < 0 ? 0 : found > 100 ? 100 : found);
        if (enabled) library.setVolume(c, outputVolume);
    } else if (library.errorGetCode(c) != kAudioErrorNo3D) {
        enabled = false;
    }
    library.set3DFactors(c, -1.0f, 1.0f, -1.0f);
    library.apply3D(c);

    // The track moves into the member before it is loaded, because the sample goes on reading
    // these bytes after start returns and the parameter is gone.
    music = std::move(track);
    musicIndex = loadSample(music.bytes(), 0);
    // The index is valid even when loading failed; playSample then finds the slot not loaded and
    // returns.
    playSample(musicIndex, true);

    if (enabled) {
        outputVolume = volumeStep(soundVolume);
        library.setVolume(c, outputVolume);
    }
}

void SoundSystem::stop() {
    if (!bound || !enabled) return;
    void* c = library.context;
    outputVolume = savedVolume;
    library.setVolume(c, savedVolume);
    // Each sample is stopped before it is freed, and all are freed before the library closes. The
    // track's bytes are released last, when no sample can still read them.
    for (const SampleSlot& slot : samples) {
        library.sampleStop(c, slot.handle);
        library.sampleFree(c, slot.handle);
    }
    library.stop(c);
    library.free(c);
    bound = false;
    enabled = false;
    music = PakFile{};
}

int SoundSystem::loadSample(std::span<const std::uint8_t> bytes, std::uint32_t flags) {
    SampleSlot slot;
    slot.name = "Sample";
    if (bound) slot.handle = library.sampleLoad(library.context, bytes, 1, flags);
    slot.loaded = slot.handle != 0;
    // A failed load still takes a slot, so the returned index always matches the load order.
    samples.push_back(std::move(slot));
    return static_cast<int>(samples.size()) - 1;
}

void SoundSystem::playSample(int index, bool loop) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= samples.size()) return;
    SampleSlot& slot = samples[static_cast<std::size_t>(index)];
    if (!slot.loaded || !bound) return;
    void* c = library.context;
    if (library.channelIsActive(c, slot.channel) != 0) return;
    slot.channel = library.sampleGetChannel(c, slot.handle, false);
    library.channelPlay(c, slot.channel, true);
    library.channelSetFlags(c, slot.handle, loop ? kAudioSampleLoop : 0);
}

}  // namespace veldmoor
