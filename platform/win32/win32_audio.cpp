// The waveOut output device: a feeding thread refills each buffer the device hands back
// with frames from the shared mixer (platform/audio_mixer.h).
#include "platform/win32/win32_audio.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace veldmoor {
namespace {

constexpr int kBufferFrames = 1024;  // frames per device buffer
constexpr int kBufferCount = 4;      // buffers queued on the device

}  // namespace

struct Win32Audio::Device {
    AudioMixer* mixer = nullptr;
    HWAVEOUT device = nullptr;
    HANDLE bufferDone = nullptr;  // signalled by the device when a buffer has played
    std::array<WAVEHDR, kBufferCount> headers{};
    std::vector<std::int16_t> buffers;  // kBufferCount buffers of kBufferFrames stereo frames
    std::thread feeder;
    std::atomic<bool> feeding{false};

    // The feeding thread: refills every buffer the device has finished with.
    void feedLoop() {
        while (feeding.load()) {
            for (WAVEHDR& header : headers) {
                if (!(header.dwFlags & WHDR_DONE)) continue;
                mixer->mix(reinterpret_cast<std::int16_t*>(header.lpData), kBufferFrames);
                header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
                waveOutWrite(device, &header, sizeof(header));
            }
            WaitForSingleObject(bufferDone, 100);
        }
    }

    bool open(std::uint32_t frequency, std::uint32_t& opened) {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = frequency;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        bufferDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!bufferDone || waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(bufferDone), 0,
                                       CALLBACK_EVENT) != MMSYSERR_NOERROR) {
            device = nullptr;
            if (bufferDone) CloseHandle(bufferDone);
            bufferDone = nullptr;
            return false;
        }
        // Output waits for start; the buffers are prepared and queued by the feeder.
        waveOutPause(device);
        buffers.assign(static_cast<std::size_t>(kBufferCount) * kBufferFrames * 2, 0);
        for (int i = 0; i < kBufferCount; ++i) {
            WAVEHDR& header = headers[static_cast<std::size_t>(i)];
            header = WAVEHDR{};
            header.lpData = reinterpret_cast<LPSTR>(buffers.data() + static_cast<std::size_t>(i) * kBufferFrames * 2);
            header.dwBufferLength = kBufferFrames * 4;
            waveOutPrepareHeader(device, &header, sizeof(header));
            header.dwFlags |= WHDR_DONE;  // free to fill
        }
        feeding = true;
        feeder = std::thread([this] { feedLoop(); });
        opened = frequency;
        return true;
    }

    void close() {
        if (!device) return;
        feeding = false;
        SetEvent(bufferDone);
        if (feeder.joinable()) feeder.join();
        waveOutReset(device);  // hands every queued buffer back
        for (WAVEHDR& header : headers) waveOutUnprepareHeader(device, &header, sizeof(header));
        waveOutClose(device);
        device = nullptr;
        CloseHandle(bufferDone);
        bufferDone = nullptr;
    }
};

namespace {

Win32Audio::Device& device(void* context) { return *static_cast<Win32Audio::Device*>(context); }

AudioOutput waveOutOutput(Win32Audio::Device* d) {
    AudioOutput output;
    output.context = d;
    output.open = [](void* c, std::uint32_t frequency, std::uint32_t& opened) {
        return device(c).open(frequency, opened);
    };
    output.start = [](void* c) { waveOutRestart(device(c).device); };
    output.stop = [](void* c) { waveOutPause(device(c).device); };
    output.close = [](void* c) { device(c).close(); };
    return output;
}

}  // namespace

Win32Audio::Win32Audio() : device_(std::make_unique<Device>()), mixer_(waveOutOutput(device_.get())) {
    device_->mixer = &mixer_;
}

Win32Audio::~Win32Audio() = default;

AudioLibrary Win32Audio::library() { return mixer_.library(); }

}  // namespace veldmoor
