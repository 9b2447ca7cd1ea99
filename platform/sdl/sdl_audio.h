// The audio library on SDL2: one output device, our own float mixer with a gain of
// volume / 100, Ogg Vorbis samples decoded from memory by libvorbisfile as they play,
// looping without a gap. Fills in the AudioLibrary table of platform/audio_library.h.
#pragma once

#include <memory>

#include "platform/audio_library.h"

namespace veldmoor {

class SdlAudio {
public:
    SdlAudio();
    // Closes the device and releases every sample if free was not called.
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // The operations table bound to this object; valid while the object lives.
    AudioLibrary library();

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace veldmoor
