// The audio library on SDL2: one output device whose callback is fed by the shared mixer
// (platform/audio_mixer.h). Fills in the AudioLibrary table of platform/audio_library.h.
#pragma once

#include <memory>

#include "platform/audio_library.h"
#include "platform/audio_mixer.h"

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

    struct Device;

private:
    std::unique_ptr<Device> device_;  // declared first: the mixer closes it as it goes
    AudioMixer mixer_;
};

}  // namespace veldmoor
