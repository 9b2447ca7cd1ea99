// The audio library as the sound system sees it: a table of operations (open the output,
// load Ogg Vorbis samples from memory, play them on channels, set the output gain) with
// a context pointer for the back end's state. platform/sdl/sdl_audio.h fills one in.
#pragma once

#include <cstdint>
#include <span>

namespace veldmoor {

// Sample and channel handles; 0 is never a valid handle.
using AudioHandle = std::uint32_t;

// Flags understood by the table's operations.
constexpr std::uint32_t kAudioDevice3D = 4;     // init: ask for 3D support (ignored by our mixer)
constexpr std::uint32_t kAudioSampleLoop = 4;   // channelSetFlags: loop the sample

// Error codes reported by errorGetCode after a failed operation.
constexpr int kAudioOk = 0;
constexpr int kAudioErrorInit = 8;        // the library is not initialised
constexpr int kAudioErrorAlready = 14;    // init was called twice
constexpr int kAudioErrorNo3D = 21;       // the device has no 3D support (output still usable)
constexpr int kAudioErrorDevice = 23;     // no output device could be opened
constexpr int kAudioErrorFormat = 41;     // the sample is not a complete Ogg Vorbis file
constexpr int kAudioErrorHandle = 5;      // the handle names no sample or channel

// All operations are called from one thread; playback runs on the library's own.
// Every pointer is set in a complete table; `context` is passed back to each of them.
struct AudioLibrary {
    void* context = nullptr;

    // Opens the output device (device number, frequency in Hz, kAudioDevice* flags);
    // true on success, otherwise errorGetCode tells why.
    bool (*init)(void* context, int device, std::uint32_t frequency, std::uint32_t flags) = nullptr;
    // The code of the last failed operation (kAudioOk when it succeeded).
    int (*errorGetCode)(void* context) = nullptr;
    // Starts (or resumes) output.
    void (*start)(void* context) = nullptr;
    // The library's output gain, 0-100.
    int (*getVolume)(void* context) = nullptr;
    // Sets the library's output gain (clamped to 0-100); never the desktop's mixer.
    void (*setVolume)(void* context, int volume) = nullptr;
    // Distance, roll-off and Doppler factors of the 3D mix.
    void (*set3DFactors)(void* context, float distance, float rolloff, float doppler) = nullptr;
    // Applies the 3D factors.
    void (*apply3D)(void* context) = nullptr;
    // Loads an Ogg Vorbis file from memory for at most maxPlaybacks simultaneous
    // channels; the bytes must stay valid until sampleFree. Returns 0 on failure.
    AudioHandle (*sampleLoad)(void* context, std::span<const std::uint8_t> bytes, std::uint32_t maxPlaybacks,
                              std::uint32_t flags) = nullptr;
    // A channel to play the sample on (an idle one, else the one started first);
    // onlyNew refuses to take a playing channel. 0 on failure.
    AudioHandle (*sampleGetChannel)(void* context, AudioHandle sample, bool onlyNew) = nullptr;
    // Non-zero while the channel is playing.
    int (*channelIsActive)(void* context, AudioHandle channel) = nullptr;
    // Plays the channel, from the beginning when restart is set or it has ended.
    void (*channelPlay)(void* context, AudioHandle channel, bool restart) = nullptr;
    // Sets kAudioSampleLoop on a channel, or on a sample and all of its channels.
    void (*channelSetFlags)(void* context, AudioHandle handle, std::uint32_t flags) = nullptr;
    // Stops every channel of the sample.
    void (*sampleStop)(void* context, AudioHandle sample) = nullptr;
    // Stops and releases the sample; its handle and channels become invalid.
    void (*sampleFree)(void* context, AudioHandle sample) = nullptr;
    // Stops output.
    void (*stop)(void* context) = nullptr;
    // Closes the device and releases every sample; init may be called again.
    void (*free)(void* context) = nullptr;

    // True when every operation is present.
    bool complete() const {
        return init && errorGetCode && start && getVolume && setVolume && set3DFactors && apply3D && sampleLoad &&
               sampleGetChannel && channelIsActive && channelPlay && channelSetFlags && sampleStop && sampleFree &&
               stop && free;
    }
};

}  // namespace veldmoor
