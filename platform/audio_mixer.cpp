// The audio library's mixer, the same for every output device: Ogg Vorbis samples decoded
// from memory by libvorbisfile as they play, channels, looping without a gap, linear
// resampling to the device's rate, a gain of volume / 100 over float mixing, 16-bit
// stereo out. Operations come from the main thread, mix from the device's; both hold
// one mutex while they touch samples.
#include "platform/audio_mixer.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace veldmoor {
namespace {

constexpr int kMixFrames = 1024;             // decoding chunk, frames
// Set in channel handles and clear in sample handles, so a single value tells which kind it is.
constexpr std::uint32_t kChannelBit = 0x80000000u;
// Channel numbers take the low 8 bits of a handle; 0 to 254 fit without running into the sample
// index above them.
constexpr std::uint32_t kMaxChannelsPerSample = 255;
constexpr int kMaxDecodeErrors = 64;         // consecutive errors before a channel gives up

// A read position over the sample's bytes, for libvorbisfile's callbacks.
struct MemoryCursor {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};

// Works like fread: it copies whole items and returns their number, 0 at the end. With 10 bytes
// left, a request for 5 items of 4 bytes copies 2 and moves pos by 8.
std::size_t memoryRead(void* dst, std::size_t size, std::size_t count, void* source) {
    auto* cursor = static_cast<MemoryCursor*>(source);
    if (size == 0) return 0;
    std::size_t items = std::min(count, (cursor->size - cursor->pos) / size);
    std::memcpy(dst, cursor->data + cursor->pos, items * size);
    cursor->pos += items * size;
    return items;
}

// A target outside 0 to size is refused and leaves pos alone, which keeps pos <= size, as
// memoryRead's unsigned subtraction needs. The end itself is allowed, because libvorbisfile seeks
// there and asks memoryTell for the length.
int memorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* cursor = static_cast<MemoryCursor*>(source);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(cursor->pos)
                                                                  : static_cast<ogg_int64_t>(cursor->size);
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(cursor->size)) return -1;
    cursor->pos = static_cast<std::size_t>(target);
    return 0;
}

long memoryTell(void* source) { return static_cast<long>(static_cast<MemoryCursor*>(source)->pos); }

// True when the bytes are a whole sequence of Ogg pages ending with an end-of-stream
// page: a file cut short (inside a page or at a page boundary) is refused.
bool isCompleteOggStream(std::span<const std::uint8_t> bytes) {
    // Walks from page to page by the header sizes, without verifying checksums. A page is a
    // 27-byte header, a table of segment lengths whose count is byte 26, and the body: lengths 255
    // and 10 give 27 + 2 + 265 = 294 bytes. Empty input skips the loop and is refused.
    std::size_t pos = 0;
    bool endOfStream = false;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 27) return false;
        const std::uint8_t* page = bytes.data() + pos;
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) return false;
        std::size_t segments = page[26];
        if (bytes.size() - pos - 27 < segments) return false;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += page[27 + i];
        std::size_t pageSize = 27 + segments + body;
        if (bytes.size() - pos < pageSize) return false;
        // Overwritten by each page, so the last one alone decides.
        endOfStream = (page[5] & 0x04) != 0;
        pos += pageSize;
    }
    return endOfStream;
}

// One playback of a sample, with a decoder of its own. libvorbisfile keeps the address of cursor,
// so a Channel must not move once its file is open; Sample therefore holds it by unique_ptr.
struct Channel {
    MemoryCursor cursor;
    OggVorbis_File file{};
    bool fileOpen = false;
    double step = 1.0;             // input frames per output frame (rate / device rate)
    std::vector<float> pending;    // decoded stereo frames not yet resampled
    double position = 0.0;         // resampling position within pending, in frames
    bool playing = false;
    bool ended = true;         // the next play starts from the beginning
    bool loop = false;
    bool decoderDone = false;  // no more frames to decode (pending may still hold some)
    std::uint64_t startOrder = 0;

    ~Channel() {
        if (fileOpen) ov_clear(&file);
    }
};

struct Sample {
    std::span<const std::uint8_t> bytes;
    bool loop = false;
    std::vector<std::unique_ptr<Channel>> channels;
};

// Which of the decoded channels feed the left and right outputs (Vorbis channel order).
void stereoSources(int channels, int& left, int& right) {
    // With 3, 5 or 6 channels Vorbis puts the centre at index 1 and the front right at 2; mono
    // feeds index 0 to both sides.
    left = 0;
    right = channels == 1 ? 0 : (channels == 3 || channels == 5 || channels == 6) ? 2 : 1;
}

}  // namespace

// Operations change the samples and fill plays them. error is written by the operations alone, and
// volume is atomic so that fill can read it without the mutex.
struct AudioMixer::State {
    AudioOutput output;
    bool open = false;  // the device is open
    std::mutex mutex;   // guards samples and their channels (operations and mix alike)
    int frequency = 44100;
    int error = kAudioOk;
    std::atomic<int> volume{100};
    // Slots are not reused until free() clears the list, so the handle of a freed sample finds
    // null, not a later sample.
    std::vector<std::unique_ptr<Sample>> samples;  // index = handle - 1; freed slots are null
    std::uint64_t playCounter = 0;
    std::vector<float> mix;      // mixer scratch, stereo frames
    std::vector<float> decoded;  // mixer scratch for decoding

    // --- handles --------------------------------------------------------------
    Sample* sampleOf(AudioHandle handle) {
        if (handle == 0 || (handle & kChannelBit)) return nullptr;
        std::size_t index = handle - 1;
        return index < samples.size() ? samples[index].get() : nullptr;
    }
    Channel* channelOf(AudioHandle handle) {
        if (!(handle & kChannelBit)) return nullptr;
        std::size_t index = (handle & ~kChannelBit) >> 8;
        std::size_t channel = handle & 0xff;
        if (index >= samples.size() || !samples[index]) return nullptr;
        auto& channels = samples[index]->channels;
        return channel < channels.size() ? channels[channel].get() : nullptr;
    }
    static AudioHandle channelHandle(std::size_t sampleIndex, std::size_t channel) {
        // Sample index 2 and channel 3 give 0x80000203. The index is the raw slot number, whereas
        // a sample handle is the slot number plus one.
        return kChannelBit | static_cast<AudioHandle>(sampleIndex << 8) | static_cast<AudioHandle>(channel);
    }

    // --- mixing (the device's thread, mutex held) ----------------------------------------
    // Decodes up to maxFrames stereo frames of the channel into out (interleaved,
    // overwritten), going back to the start at the end when looping. 0: no more.
    int decode(Channel& channel, float* out, int maxFrames) {
        // ov_read_float may return fewer frames than asked, hence the loop. It ends with a full
        // buffer or with decoderDone set, so a short count means nothing more will come and render
        // can loop on it without hanging.
        int produced = 0;
        int errors = 0;
        bool rewoundEmpty = false;
        while (produced < maxFrames) {
            float** pcm = nullptr;
            int link = 0;
            long frames = ov_read_float(&channel.file, &pcm, maxFrames - produced, &link);
            if (frames > 0) {
                // Asked for after each read, since a chained file can change its channel count
                // between links.
                const vorbis_info* info = ov_info(&channel.file, link);
                int left = 0, right = 0;
                stereoSources(info ? info->channels : 1, left, right);
                for (long i = 0; i < frames; ++i) {
                    out[2 * (produced + i)] = pcm[left][i];
                    out[2 * (produced + i) + 1] = pcm[right][i];
                }
                produced += static_cast<int>(frames);
                errors = 0;
                rewoundEmpty = false;
            } else if (frames == 0) {
                // The end: a looping channel goes on with the first frame, in this same buffer.
                if (!channel.loop || rewoundEmpty || ov_pcm_seek(&channel.file, 0) != 0) {
                    // Reached when the channel does not loop, the rewind fails, or the end comes
                    // again right after a rewind; that last case would otherwise spin here with
                    // the mutex held.
                    channel.decoderDone = true;
                    break;
                }
                rewoundEmpty = true;  // a second end with nothing in between: an empty stream
            } else if (++errors > kMaxDecodeErrors) {
                // Negative results are retried, as after a gap in the data: 64 in a row are
                // tolerated within one call, and the next one ends the channel.
                channel.decoderDone = true;
                break;
            }
        }
        return produced;
    }

    // Adds frames of the channel into the mix; stops it when it has played out.
    void render(Channel& channel, float* mixOut, int frames) {
        int written = 0;
        if (decoded.size() < static_cast<std::size_t>(std::max(frames, kMixFrames)) * 2)
            decoded.resize(static_cast<std::size_t>(std::max(frames, kMixFrames)) * 2);
        if (channel.step == 1.0) {
            while (written < frames && !channel.decoderDone) {
                int got = decode(channel, decoded.data(), frames - written);
                for (int i = 0; i < got * 2; ++i) mixOut[written * 2 + i] += decoded[i];
                written += got;
            }
        } else {
            // Linear interpolation between the two input frames around each output frame.
            while (written < frames) {
                // For a 22050 Hz sample on a 44100 Hz device step is 0.5 and positions run 0, 0.5,
                // 1.0, so the second output frame lies halfway between input frames 0 and 1.
                const std::size_t available = channel.pending.size() / 2;
                const auto base = static_cast<std::size_t>(channel.position);
                if (base + 1 >= available) {
                    // The right-hand neighbour is missing. Once the decoder is done it never
                    // comes, so playback ends here; otherwise another chunk is decoded and the
                    // same position is tried again.
                    if (channel.decoderDone) break;
                    int got = decode(channel, decoded.data(), kMixFrames);
                    channel.pending.insert(channel.pending.end(), decoded.begin(), decoded.begin() + got * 2);
                    continue;
                }
                const float t = static_cast<float>(channel.position - static_cast<double>(base));
                for (int c = 0; c < 2; ++c) {
                    const float a = channel.pending[base * 2 + c];
                    const float b = channel.pending[(base + 1) * 2 + c];
                    mixOut[written * 2 + c] += a + (b - a) * t;
                }
                ++written;
                channel.position += channel.step;
            }
            // Drop the input frames already passed.
            const auto consumed = std::min(static_cast<std::size_t>(channel.position), channel.pending.size() / 2);
            channel.pending.erase(channel.pending.begin(), channel.pending.begin() + consumed * 2);
            channel.position -= static_cast<double>(consumed);
        }
        // decoderDone alone does not stop the channel, because pending may still hold frames for
        // later blocks; a block that came out short has used them up.
        if (written < frames && channel.decoderDone) {
            channel.playing = false;
            channel.ended = true;
        }
    }

    void fill(std::int16_t* out, int frames) {
        if (mix.size() < static_cast<std::size_t>(frames) * 2) mix.resize(static_cast<std::size_t>(frames) * 2);
        std::fill(mix.begin(), mix.begin() + frames * 2, 0.0f);
        {
            std::lock_guard<std::mutex> hold(mutex);
            for (auto& sample : samples) {
                if (!sample) continue;
                for (auto& channel : sample->channels)
                    if (channel->playing) render(*channel, mix.data(), frames);
            }
        }
        // Full scale in the mix is 1.0, so volume 100 gives a factor of 32767 and volume 50 gives
        // 16383.5.
        float gain = static_cast<float>(volume.load()) / 100.0f * 32767.0f;
        for (int i = 0; i < frames * 2; ++i) {
            // Channels are summed without scaling, so the total can pass full scale: two at 0.8
            // give about 52427 at volume 100, cut to 32767 to fit 16 bits.
            float v = std::clamp(mix[i] * gain, -32768.0f, 32767.0f);
            out[i] = static_cast<std::int16_t>(std::lrint(v));
        }
    }

    // --- operations (main thread) ----------------------------------------------
    bool init(int, std::uint32_t requested, std::uint32_t) {
        if (open) {
            error = kAudioErrorAlready;
            return false;
        }
        std::uint32_t opened = 0;
        // A rate of 0 or above 384000 is replaced by 44100. The rate used from then on is the one
        // reported in opened, not this wish.
        const std::uint32_t wanted = requested > 0 && requested <= 384000 ? requested : 44100;
        if (!output.open(output.context, wanted, opened) || opened == 0) {
            error = kAudioErrorDevice;
            return false;
        }
        open = true;
        frequency = static_cast<int>(opened);
        mix.assign(static_cast<std::size_t>(kMixFrames) * 2, 0.0f);
        decoded.assign(mix.size(), 0.0f);
        error = kAudioOk;
        return true;
    }

    // Opens a decoder for each channel up front. If one fails, the early return destroys the
    // sample and with it the decoders opened so far.
    AudioHandle sampleLoad(std::span<const std::uint8_t> bytes, std::uint32_t maxPlaybacks) {
        if (!open) {
            error = kAudioErrorInit;
            return 0;
        }
        if (bytes.empty() || !isCompleteOggStream(bytes)) {
            error = kAudioErrorFormat;
            return 0;
        }
        auto sample = std::make_unique<Sample>();
        sample->bytes = bytes;
        std::uint32_t count = std::clamp<std::uint32_t>(maxPlaybacks, 1, kMaxChannelsPerSample);
        // There is no close callback, as the bytes belong to the caller.
        ov_callbacks callbacks{memoryRead, memorySeek, nullptr, memoryTell};
        for (std::uint32_t i = 0; i < count; ++i) {
            auto channel = std::make_unique<Channel>();
            channel->cursor = {bytes.data(), bytes.size(), 0};
            if (ov_open_callbacks(&channel->cursor, &channel->file, nullptr, 0, callbacks) != 0) {
                error = kAudioErrorFormat;
                return 0;
            }
            // Set after success only, so the destructor does not clear a file that failed to open.
            channel->fileOpen = true;
            const vorbis_info* info = ov_info(&channel->file, -1);
            if (!info || info->channels < 1 || info->rate <= 0 || ov_pcm_total(&channel->file, -1) <= 0) {
                error = kAudioErrorFormat;
                return 0;
            }
            // Fixed at load time from the device's rate, which is why init has to come first.
            channel->step = static_cast<double>(info->rate) / frequency;
            sample->channels.push_back(std::move(channel));
        }
        AudioHandle handle = 0;
        {
            // The decoders were opened without the mutex so as not to hold up a mix. The push_back
            // needs it, because it may move the list that fill walks.
            std::lock_guard<std::mutex> hold(mutex);
            samples.push_back(std::move(sample));
            handle = static_cast<AudioHandle>(samples.size());
        }
        error = kAudioOk;
        return handle;
    }

    // Takes the first idle channel, else, unless onlyNew is set, the one with the smallest
    // startOrder: 7, 4, 9 gives index 1. The channel is neither stopped nor reserved, so a second
    // call before channelPlay can return the same one.
    AudioHandle sampleGetChannel(AudioHandle handle, bool onlyNew) {
        std::lock_guard<std::mutex> hold(mutex);
        Sample* sample = sampleOf(handle);
        if (!sample) {
            error = kAudioErrorHandle;
            return 0;
        }
        std::size_t index = handle - 1;
        std::size_t chosen = sample->channels.size();
        for (std::size_t i = 0; i < sample->channels.size(); ++i)
            if (!sample->channels[i]->playing) {
                chosen = i;
                break;
            }
        if (chosen == sample->channels.size() && !onlyNew) {
            chosen = 0;
            for (std::size_t i = 1; i < sample->channels.size(); ++i)
                if (sample->channels[i]->startOrder < sample->channels[chosen]->startOrder) chosen = i;
        }
        AudioHandle result = 0;
        if (chosen < sample->channels.size()) {
            // Brings the channel back to the sample's loop setting, undoing one made on the
            // channel alone.
            sample->channels[chosen]->loop = sample->loop;
            result = channelHandle(index, chosen);
        }
        error = result ? kAudioOk : kAudioErrorHandle;
        return result;
    }

    int channelIsActive(AudioHandle handle) {
        std::lock_guard<std::mutex> hold(mutex);
        Channel* channel = channelOf(handle);
        return channel && channel->playing ? 1 : 0;
    }

    void channelPlay(AudioHandle handle, bool restart) {
        std::lock_guard<std::mutex> hold(mutex);
        Channel* channel = channelOf(handle);
        if (!channel) {
            error = kAudioErrorHandle;
            return;
        }
        if (restart || channel->ended) {
            // What is left of the last play has to go as well: old pending frames would be heard
            // first, and a decoderDone still true would end the channel at once. A playing channel
            // without restart skips this and carries on.
            ov_pcm_seek(&channel->file, 0);
            channel->pending.clear();
            channel->position = 0.0;
            channel->decoderDone = false;
            channel->ended = false;
        }
        channel->playing = true;
        // Renewed even when a playing channel carries on, which puts it last in line to be taken
        // over.
        channel->startOrder = ++playCounter;
        error = kAudioOk;
    }

    void channelSetFlags(AudioHandle handle, std::uint32_t flags) {
        std::lock_guard<std::mutex> hold(mutex);
        // The flags replace the old setting, so a value without kAudioSampleLoop turns looping
        // off.
        bool loop = (flags & kAudioSampleLoop) != 0;
        if (Sample* sample = sampleOf(handle)) {
            sample->loop = loop;
            for (auto& channel : sample->channels) channel->loop = loop;
        } else if (Channel* channel = channelOf(handle)) {
            channel->loop = loop;
        } else {
            error = kAudioErrorHandle;
            return;
        }
        error = kAudioOk;
    }

    void sampleStop(AudioHandle handle) {
        std::lock_guard<std::mutex> hold(mutex);
        Sample* sample = sampleOf(handle);
        if (!sample) {
            error = kAudioErrorHandle;
            return;
        }
        for (auto& channel : sample->channels) {
            // The decoder is left where it stands; ended makes the next channelPlay rewind it.
            channel->playing = false;
            channel->ended = true;
        }
        error = kAudioOk;
    }

    void sampleFree(AudioHandle handle) {
        // Declared outside the locked block so that the sample is destroyed after the mutex is
        // released and closing its decoders does not delay the mix. The slot stays as null, which
        // fill skips and which keeps the other handles valid.
        std::unique_ptr<Sample> released;
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (!sampleOf(handle)) {
                error = kAudioErrorHandle;
                return;
            }
            released = std::move(samples[handle - 1]);
        }
        error = kAudioOk;
    }

    void free() {
        if (open) {
            // Closed before the mutex is taken, so that a mix call waiting for the mutex can still
            // finish.
            output.close(output.context);  // no mix call runs after this
            open = false;
        }
        std::lock_guard<std::mutex> hold(mutex);
        // The numbering starts over too: the next sample loaded gets handle 1, so handles from
        // before must be forgotten.
        samples.clear();
        error = kAudioOk;
    }
};

namespace {

AudioMixer::State& state(void* context) { return *static_cast<AudioMixer::State*>(context); }

}  // namespace

AudioMixer::AudioMixer(AudioOutput output) : state_(std::make_unique<State>()) { state_->output = output; }

AudioMixer::~AudioMixer() { state_->free(); }

void AudioMixer::mix(std::int16_t* out, int frames) { state_->fill(out, frames); }

// The lambdas capture nothing, as the table holds plain function pointers, and find the mixer
// through context. The table must not be used after the AudioMixer is gone.
AudioLibrary AudioMixer::library() {
    AudioLibrary table;
    table.context = state_.get();
    table.init = [](void* c, int device, std::uint32_t frequency, std::uint32_t flags) {
        return state(c).init(device, frequency, flags);
    };
    table.errorGetCode = [](void* c) { return state(c).error; };
    table.start = [](void* c) {
        if (state(c).open) state(c).output.start(state(c).output.context);
    };
    table.getVolume = [](void* c) { return state(c).volume.load(); };
    // Out-of-range values are stored clamped, 150 as 100 and -5 as 0; fill picks the new value up
    // with the next block.
    table.setVolume = [](void* c, int volume) { state(c).volume.store(std::clamp(volume, 0, 100)); };
    // The mixer plays no positioned sounds: the 3D factors are accepted and have no effect.
    table.set3DFactors = [](void*, float, float, float) {};
    table.apply3D = [](void*) {};
    table.sampleLoad = [](void* c, std::span<const std::uint8_t> bytes, std::uint32_t maxPlaybacks,
                          std::uint32_t) { return state(c).sampleLoad(bytes, maxPlaybacks); };
    table.sampleGetChannel = [](void* c, AudioHandle sample, bool onlyNew) {
        return state(c).sampleGetChannel(sample, onlyNew);
    };
    table.channelIsActive = [](void* c, AudioHandle channel) { return state(c).channelIsActive(channel); };
    table.channelPlay = [](void* c, AudioHandle channel, bool restart) { state(c).channelPlay(channel, restart); };
    table.channelSetFlags = [](void* c, AudioHandle handle, std::uint32_t flags) {
        state(c).channelSetFlags(handle, flags);
    };
    table.sampleStop = [](void* c, AudioHandle sample) { state(c).sampleStop(sample); };
    table.sampleFree = [](void* c, AudioHandle sample) { state(c).sampleFree(sample); };
    table.stop = [](void* c) {
        // Ignored while the device is closed. The channels' own state is not touched, unlike with
        // sampleStop.
        if (state(c).open) state(c).output.stop(state(c).output.context);
    };
    table.free = [](void* c) { state(c).free(); };
    return table;
}

}  // namespace veldmoor
