// Music playback: starts the audio library, loads "Music/music.ogg" (bytes handed in by
// the caller) as a sample, loops it at the chosen volume, and at the end restores the
// output volume found at start and releases every sample. Uses the AudioLibrary table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "assets/pak_archive.h"
#include "platform/audio_library.h"

namespace veldmoor {

struct SampleSlot {
    AudioHandle handle = 0;   // the library's sample handle; 0 when loading failed
    std::string name;         // "Sample" for samples loaded from memory
    bool loaded = false;      // handle != 0
    AudioHandle channel = 0;  // the channel last obtained for this sample
};

struct SoundSystem {
    bool enabled = true;             // audio usable; cleared when the device cannot be opened and after stop
    std::uint8_t outputVolume = 100;  // the volume last set, 0-100
    std::uint8_t savedVolume = 100;   // the output volume found at start, restored by stop
    std::vector<SampleSlot> samples;  // in load order; a sample is named by its index
    int musicIndex = -1;              // index of the music sample

    AudioLibrary library;  // the table start was given (complete once bound)
    bool bound = false;    // start bound the library and stop has not yet released it
    PakFile music;         // the track's bytes; the library reads them while the sample lives

    // Starts the library and plays the music track looping at soundVolume (0-100, truncated).
    // Does nothing at all when enableMusic is off. music may be empty (no sound, no message);
    // an incomplete table leaves sound off.
    void start(const AudioLibrary& audio, PakFile track, bool enableMusic, float soundVolume);
    // Restores the saved volume, frees every sample and closes the library; does nothing
    // unless start bound the library and the output device opened.
    void stop();
    // Appends a slot for an in-memory Ogg Vorbis file and returns its index, loaded or not.
    // The bytes must stay valid while the sample exists.
    int loadSample(std::span<const std::uint8_t> bytes, std::uint32_t flags);
    // Plays the sample on a fresh channel (looping when loop is set) unless the index is
    // out of range, the slot is not loaded, or its channel is still playing.
    void playSample(int index, bool loop);
};

}  // namespace veldmoor
