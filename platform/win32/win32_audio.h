// The audio library on waveOut: one output device fed by the shared mixer
// (platform/audio_mixer.h) from a thread of its own. Fills in the AudioLibrary table of
// platform/audio_library.h.
#pragma once

#include <memory>

#include "platform/audio_library.h"
#include "platform/audio_mixer.h"

namespace veldmoor {

class Win32Audio {
public:
    Win32Audio();
    // Closes the device and releases every sample if free was not called.
    ~Win32Audio();
    Win32Audio(const Win32Audio&) = delete;
    Win32Audio& operator=(const Win32Audio&) = delete;

    // The operations table bound to this object; valid while the object lives.
    AudioLibrary library();

    struct Device;

private:
    std::unique_ptr<Device> device_;  // declared first: the mixer closes it as it goes
    AudioMixer mixer_;
};

}  // namespace veldmoor
