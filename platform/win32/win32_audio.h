// The audio library on waveOut: one output device fed by our own mixer thread (a gain of
// volume / 100 over float mixing), Ogg Vorbis samples decoded from memory by
// libvorbisfile as they play, looping without a gap, resampled linearly when a file's
// rate is not the device's. Fills in the AudioLibrary table of platform/audio_library.h.
#pragma once

#include <memory>

#include "platform/audio_library.h"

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

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace veldmoor
