// The audio library's mixer, shared by the output devices (SDL on Linux, waveOut on
// Windows): Ogg Vorbis samples decoded from memory as they play, channels, looping
// without a gap, linear resampling to the device's rate, a gain of volume / 100, 16-bit
// stereo out. A back end only opens its device and, from the device's thread, asks the
// mixer for frames.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio_library.h"

namespace veldmoor {

// What a back end does with its device. Every pointer is set.
struct AudioOutput {
    void* context = nullptr;
    // Opens the device for 16-bit stereo at about `frequency` Hz and sets `opened` to
    // the rate it got; paused until start. False when there is no device.
    bool (*open)(void* context, std::uint32_t frequency, std::uint32_t& opened) = nullptr;
    void (*start)(void* context) = nullptr;
    void (*stop)(void* context) = nullptr;
    // Closes the device: no AudioMixer::mix call runs once this returns.
    void (*close)(void* context) = nullptr;
};

class AudioMixer {
public:
    explicit AudioMixer(AudioOutput output);
    // Closes the device and releases every sample if free was not called.
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The operations table bound to this mixer; valid while it lives.
    AudioLibrary library();
    // Writes `frames` interleaved stereo frames of the playing channels (the device's
    // thread; silence when nothing plays).
    void mix(std::int16_t* out, int frames);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace veldmoor
