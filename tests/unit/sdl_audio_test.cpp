// The SDL audio library behind SoundSystem, played through SDL's disk driver, which
// writes the mixed output (S16 stereo) to a file: what is written is what a listener hears.
#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "sound/sound_system.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/ogg_vorbis_fixture.h"

namespace veldmoor {
namespace {

constexpr int kRate = 44100;

// Points SDL's disk driver at a file of the test's; a few ms per buffer keeps it quick.
struct DiskOutput {
    test::TempDir dir;
    std::filesystem::path file;

    explicit DiskOutput(const char* name) : file(dir.path() / name) {
        // SDL reads these variables when its audio is opened, so a DiskOutput has to exist before
        // the library's init runs. The final 1 overwrites what an earlier test has set.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "2", 1);
    }
    std::uintmax_t bytes() const {
        // The error_code overload does not throw, so a file that does not exist yet counts as 0
        // bytes and can be polled.
        std::error_code ec;
        auto size = std::filesystem::file_size(file, ec);
        return ec ? 0 : size;
    }
    // The left channel of everything written so far.
    std::vector<int> left() const {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A stereo S16 frame is 4 bytes. The division drops an incomplete last frame, which can
        // occur because the file is also read while it is being written.
        std::vector<int> out(raw.size() / 4);
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::int16_t v;
            std::memcpy(&v, raw.data() + 4 * i, 2);
            out[i] = v;
        }
        return out;
    }
};

// Waits (a generous bound against hangs, not a measurement) until the condition holds.
bool waitUntil(const std::function<bool()>& done) {
    // At most 2000 sleeps of 10 ms, about 20 seconds, with one more check after the last sleep.
    for (int i = 0; i < 2000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

PakFile copyOf(const std::vector<std::uint8_t>& bytes) {
    PakFile file;
    // The buffer comes from malloc and file.data takes it over, so each call hands out a copy of
    // its own and the shared tone stays untouched.
    file.data.reset(static_cast<std::uint8_t*>(std::malloc(bytes.size())));
    std::memcpy(file.data.get(), bytes.data(), bytes.size());
    file.size = static_cast<std::uint32_t>(bytes.size());
    return file;
}

// Returns pcm.size() when no sample reaches 200, so callers that index with the result must
// compare it with the size first.
std::size_t firstSound(const std::vector<int>& pcm) {
    std::size_t i = 0;
    while (i < pcm.size() && std::abs(pcm[i]) < 200) ++i;
    return i;
}

// A 440 Hz tone of exactly 220 periods: looped, it continues without a seam.
const std::vector<std::uint8_t>& loopTone() {
    static const std::vector<std::uint8_t> file =
        test::encodeOggVorbis(test::sineTone(440.0, 0.5, kRate, 2, 0.5f), 2, kRate);
    return file;
}

TEST(SdlAudio, MusicLoopsWithoutAGapAndVolumeScalesTheAmplitude) {
    const std::size_t toneFrames = kRate / 2;
    double rms[2] = {0, 0};
    const float volumes[2] = {100.0f, 50.0f};
    for (int run = 0; run < 2; ++run) {
        // Declared before audio and sound, so it is destroyed after them and the temporary
        // directory outlives the player that writes into it.
        DiskOutput disk(run == 0 ? "full.raw" : "half.raw");
        SdlAudio audio;
        SoundSystem sound;
        sound.start(audio.library(), copyOf(loopTone()), true, volumes[run]);
        ASSERT_TRUE(sound.enabled);
        ASSERT_TRUE(sound.samples.at(0).loaded);
        // Play well past three ends of the track.
        ASSERT_TRUE(waitUntil([&] {
            // The wait asks for more than 4 * 22050 = 88200 frames after the onset. The window
            // measured below ends at 3 * 22050 + 2048 = 68198, so it lies wholly inside what was
            // written.
            auto pcm = disk.left();
            std::size_t onset = firstSound(pcm);
            return onset < pcm.size() && pcm.size() - onset > 4 * toneFrames;
        }));
        sound.stop();
        std::vector<int> pcm = disk.left();
        std::size_t onset = firstSound(pcm);
        // Skip the first buffer: the track starts before its volume is applied.
        std::size_t begin = onset + 2048, end = onset + 3 * toneFrames + 2048;

        // The tone has half of full scale, so the peak is 16383.5 at volume 100 and 8191.75 at
        // volume 50.
        double expectedPeak = 0.5 * 32767.0 * volumes[run] / 100.0;
        // The steepest change of a sine between two samples is 2 * pi * f / rate times its peak,
        // here about 1027 at full volume. A click at a loop point would exceed it.
        double normalStep = 2.0 * std::numbers::pi * 440.0 / kRate * expectedPeak;
        double sum = 0, largestStep = 0;
        int quietRun = 0, longestQuietRun = 0;
        // begin is at least 2048, so pcm[i - 1] always exists.
        for (std::size_t i = begin; i < end; ++i) {
            sum += double(pcm[i]) * pcm[i];
            largestStep = std::max(largestStep, double(std::abs(pcm[i] - pcm[i - 1])));
            // Near a zero crossing the tone moves by hundreds per sample, so it stays below 20
            // only for a sample or so. A run of four means a gap.
            quietRun = std::abs(pcm[i]) < 20 ? quietRun + 1 : 0;
            longestQuietRun = std::max(longestQuietRun, quietRun);
        }
        rms[run] = std::sqrt(sum / double(end - begin));
        EXPECT_NEAR(rms[run], expectedPeak / std::sqrt(2.0), expectedPeak * 0.05) << volumes[run];
        // Across the three loop points: no silence and no jump beyond the tone's own slope.
        EXPECT_LT(longestQuietRun, 4) << volumes[run];
        EXPECT_LT(largestStep, normalStep * 1.25) << volumes[run];
    }
    // The ratio cancels any level error the encoder adds to both runs, which allows a tighter
    // bound than the 5 percent above.
    EXPECT_NEAR(rms[1] / rms[0], 0.5, 0.01);
}

TEST(SdlAudio, SampleLoadRefusesAnythingButACompleteOggVorbisFile) {
    DiskOutput disk("load.raw");
    SdlAudio audio;
    AudioLibrary lib = audio.library();
    ASSERT_TRUE(lib.init(lib.context, 1, kRate, kAudioDevice3D));
    const std::vector<std::uint8_t> whole = test::encodeOggVorbis(test::sineTone(440.0, 3.0, kRate, 2, 0.5f), 2, kRate);
    std::vector<std::size_t> pages = test::oggPageOffsets(whole);
    ASSERT_GE(pages.size(), 4u);  // two header pages and at least two audio pages

    std::vector<std::uint8_t> garbage(4000);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::vector<std::uint8_t> notVorbis = whole;  // the pages of a stream whose first packet is not Vorbis
    // Byte 26 of an Ogg page gives the length of the segment table that follows the 27-byte
    // header. Adding both leads to the first packet, and 1 more skips its type byte and hits the
    // first letter of "vorbis".
    notVorbis[pages[0] + 27 + notVorbis[pages[0] + 26] + 1] = 'X';
    // The cuts go from crude to subtle. The one at the last page boundary leaves only whole pages
    // and lacks just the end of the stream; "headers only" stops at pages[2], where the audio
    // begins.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"garbage", garbage},
        {"not Vorbis", notVorbis},
        {"cut to 100 bytes", {whole.begin(), whole.begin() + 100}},
        {"cut inside the last page", {whole.begin(), whole.end() - 10}},
        {"cut at the last page boundary", {whole.begin(), whole.begin() + pages.back()}},
        {"headers only", {whole.begin(), whole.begin() + pages[2]}},
    };
    // A refusal is to be reported through the error code alone, so anything printed to stderr
    // fails the test.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        EXPECT_EQ(lib.sampleLoad(lib.context, c.bytes, 1, 0), 0u) << c.what;
        EXPECT_EQ(lib.errorGetCode(lib.context), kAudioErrorFormat) << c.what;
    }
    // Loading the intact file last shows that the refusals did not spoil the library for later
    // loads.
    EXPECT_NE(lib.sampleLoad(lib.context, whole, 1, 0), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    lib.free(lib.context);
}

TEST(SdlAudio, WithoutAnOutputDeviceInitFailsAndTheRunIsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudio audio;
    AudioLibrary lib = audio.library();
    // Loading before init fails with an error of its own, distinct from the device error that init
    // leaves below.
    EXPECT_EQ(lib.sampleLoad(lib.context, loopTone(), 1, 0), 0u);
    EXPECT_EQ(lib.errorGetCode(lib.context), kAudioErrorInit);
    EXPECT_FALSE(lib.init(lib.context, 1, kRate, kAudioDevice3D));
    EXPECT_EQ(lib.errorGetCode(lib.context), kAudioErrorDevice);

    SoundSystem sound;
    sound.start(lib, copyOf(loopTone()), true, 50.0f);
    EXPECT_FALSE(sound.enabled);
    // The sample keeps its entry although there is no device; only its loaded flag stays false.
    ASSERT_EQ(sound.samples.size(), 1u);
    EXPECT_FALSE(sound.samples[0].loaded);
    sound.stop();
}

TEST(SdlAudio, OneShotAtAnotherRateIsResampledAndEndsAfterItsLength) {
    DiskOutput disk("once.raw");
    SdlAudio audio;
    AudioLibrary lib = audio.library();
    ASSERT_TRUE(lib.init(lib.context, 1, kRate, 0));
    lib.start(lib.context);
    std::vector<std::uint8_t> mono = test::encodeOggVorbis(test::sineTone(300.0, 0.25, 22050, 1, 0.5f), 1, 22050);
    AudioHandle sample = lib.sampleLoad(lib.context, mono, 1, 0);
    ASSERT_NE(sample, 0u);
    AudioHandle channel = lib.sampleGetChannel(lib.context, sample, false);
    lib.channelPlay(lib.context, channel, true);
    EXPECT_NE(lib.channelIsActive(lib.context, channel), 0);
    ASSERT_TRUE(waitUntil([&] { return lib.channelIsActive(lib.context, channel) == 0; }));
    std::uintmax_t ended = disk.bytes();
    // 4 * 44100 / 10 = 17640 bytes are 0.1 seconds of output, enough to show that the tone really
    // ended and was not cut off by closing the device.
    ASSERT_TRUE(waitUntil([&] { return disk.bytes() > ended + 4 * kRate / 10; }));  // some silence after
    lib.free(lib.context);

    std::vector<int> pcm = disk.left();
    std::size_t first = firstSound(pcm), last = pcm.size();
    while (last > first && std::abs(pcm[last - 1]) < 200) --last;
    // Played without resampling, the 22050 Hz tone would last only 0.125 seconds at 44100 Hz. The
    // tolerance of 0.01 seconds is 441 frames.
    double heard = double(last - first) / kRate;
    EXPECT_NEAR(heard, 0.25, 0.01);
}

}  // namespace
}  // namespace veldmoor
