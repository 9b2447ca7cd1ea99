// The SDL2 output device: SDL's audio callback asks the shared mixer
// (platform/audio_mixer.h) for each buffer.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

namespace veldmoor {
namespace {

constexpr int kBufferFrames = 1024;  // device buffer, frames

void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

struct SdlAudio::Device {
    AudioMixer* mixer = nullptr;
    SDL_AudioDeviceID device = 0;

    static void callback(void* userdata, Uint8* stream, int length) {
        static_cast<Device*>(userdata)->mixer->mix(reinterpret_cast<std::int16_t*>(stream), length / 4);
    }

    bool open(std::uint32_t frequency, std::uint32_t& opened) {
        // SDL reaches the sound card through libasound, which prints its own lines on
        // stderr when there is none; a missing device is ours to report, quietly.
        snd_lib_error_set_handler(&quietAlsaError);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(frequency);
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kBufferFrames;
        want.callback = &Device::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        opened = static_cast<std::uint32_t>(have.freq);
        return true;
    }

    void close() {
        if (device == 0) return;
        SDL_CloseAudioDevice(device);  // waits for the callback thread to end
        device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

namespace {

SdlAudio::Device& device(void* context) { return *static_cast<SdlAudio::Device*>(context); }

AudioOutput sdlOutput(SdlAudio::Device* d) {
    AudioOutput output;
    output.context = d;
    output.open = [](void* c, std::uint32_t frequency, std::uint32_t& opened) {
        return device(c).open(frequency, opened);
    };
    output.start = [](void* c) { SDL_PauseAudioDevice(device(c).device, 0); };
    output.stop = [](void* c) { SDL_PauseAudioDevice(device(c).device, 1); };
    output.close = [](void* c) { device(c).close(); };
    return output;
}

}  // namespace

SdlAudio::SdlAudio() : device_(std::make_unique<Device>()), mixer_(sdlOutput(device_.get())) {
    device_->mixer = &mixer_;
}

SdlAudio::~SdlAudio() = default;

AudioLibrary SdlAudio::library() { return mixer_.library(); }

}  // namespace veldmoor
