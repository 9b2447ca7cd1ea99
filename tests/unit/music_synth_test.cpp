// The generated music track: its length and format as decoded by libvorbisfile, the join
// of its end to its start, and reproducibility.
#include "tools/content/media/music_synth.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace veldmoor::media {
namespace {

struct Decoded {
    int channels = 0;
    long rate = 0;
    ogg_int64_t statedFrames = 0;  // the length the stream declares
    std::vector<float> samples;    // interleaved, everything the decoder delivers
};

struct Cursor {
    const std::vector<std::uint8_t>* bytes;
    std::size_t pos = 0;
};

Decoded decode(const std::vector<std::uint8_t>& file) {
    Cursor cursor{&file};
    ov_callbacks callbacks{
        [](void* dst, std::size_t size, std::size_t count, void* src) -> std::size_t {
            auto* c = static_cast<Cursor*>(src);
            std::size_t n = std::min(size * count, c->bytes->size() - c->pos) / size;
            std::memcpy(dst, c->bytes->data() + c->pos, n * size);
            c->pos += n * size;
            return n;
        },
        [](void* src, ogg_int64_t offset, int whence) -> int {
            auto* c = static_cast<Cursor*>(src);
            ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(c->pos) : ogg_int64_t(c->bytes->size());
            if (base + offset < 0 || base + offset > ogg_int64_t(c->bytes->size())) return -1;
            c->pos = std::size_t(base + offset);
            return 0;
        },
        nullptr,
        [](void* src) -> long { return long(static_cast<Cursor*>(src)->pos); },
    };
    Decoded out;
    OggVorbis_File vf;
    if (ov_open_callbacks(&cursor, &vf, nullptr, 0, callbacks) != 0) return out;
    out.channels = ov_info(&vf, -1)->channels;
    out.rate = ov_info(&vf, -1)->rate;
    out.statedFrames = ov_pcm_total(&vf, -1);
    for (;;) {
        float** pcm;
        int link;
        long n = ov_read_float(&vf, &pcm, 4096, &link);
        if (n <= 0) break;
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    return out;
}

// One test for the full track, which takes seconds to make: its format and length,
// its level, and the join of its end to its start.
TEST(MusicSynth, TrackIsAStereoLoopOfItsStatedLengthThatJoinsWithoutAStep) {
    const std::vector<std::uint8_t> file = makeMusic();
    Decoded music = decode(file);
    ASSERT_EQ(music.channels, 2);
    EXPECT_EQ(music.rate, 44100);
    EXPECT_EQ(music.statedFrames, static_cast<ogg_int64_t>(musicFrames(MusicOptions{}.bars)));
    EXPECT_EQ(music.samples.size(), static_cast<std::size_t>(music.statedFrames) * 2);
    double seconds = double(music.statedFrames) / music.rate;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
    double kilobits = file.size() * 8.0 / seconds / 1000.0;
    EXPECT_GE(kilobits, 96.0);
    EXPECT_LE(kilobits, 128.0);

    float peak = 0;
    double sum = 0;
    for (float v : music.samples) {
        peak = std::max(peak, std::abs(v));
        sum += double(v) * v;
    }
    EXPECT_LT(peak, 1.0f);  // no clipping
    EXPECT_GT(std::sqrt(sum / music.samples.size()), 0.05);  // clearly audible

    // The join: the step from the last frame to the first is no larger than the
    // signal's usual step (its 90th percentile), and the level does not change there.
    const std::size_t frames = music.samples.size() / 2;
    ASSERT_GT(frames, std::size_t(2 * 44100));
    for (int c = 0; c < 2; ++c) {
        std::vector<float> steps;
        steps.reserve(frames);
        for (std::size_t i = 1; i < frames; ++i)
            steps.push_back(std::abs(music.samples[2 * i + c] - music.samples[2 * (i - 1) + c]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 9 / 10, steps.end());
        float usualStep = steps[steps.size() * 9 / 10];
        float seamStep = std::abs(music.samples[c] - music.samples[2 * (frames - 1) + c]);
        EXPECT_LE(seamStep, usualStep) << "channel " << c;

        auto rms = [&](std::size_t from, std::size_t count) {
            double total = 0;
            for (std::size_t i = from; i < from + count; ++i)
                total += double(music.samples[2 * i + c]) * music.samples[2 * i + c];
            return std::sqrt(total / count);
        };
        double head = rms(0, 44100 / 4), tail = rms(frames - 44100 / 4, 44100 / 4);
        EXPECT_GT(head / tail, 0.7) << "channel " << c;
        EXPECT_LT(head / tail, 1.0 / 0.7) << "channel " << c;
    }
}

TEST(MusicSynth, SameSeedGivesTheSameBytes) {
    MusicOptions shortPiece{7, 4, 112000};
    std::vector<std::uint8_t> first = makeMusic(shortPiece);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, makeMusic(shortPiece));
    EXPECT_NE(first, makeMusic(MusicOptions{8, 4, 112000}));
}

}  // namespace
}  // namespace veldmoor::media
