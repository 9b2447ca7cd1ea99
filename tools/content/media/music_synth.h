// The music track "Music/music.ogg": a calm loop synthesised from nothing but code (soft
// pads, a bass, a bell melody, a small reverb), rendered circularly so that its end runs
// into its start without a seam, then encoded as Ogg Vorbis. Deterministic for a seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace veldmoor::media {

constexpr int kMusicRate = 44100;
constexpr int kMusicBeatsPerBar = 4;
constexpr double kMusicBeatsPerMinute = 80.0;

struct MusicOptions {
    std::uint32_t seed = 1;
    int bars = 32;          // 32 bars of 4 beats at 80 beats a minute: 96 s
    long bitrate = 112000;  // average bits a second of the encoded track
};

// Interleaved stereo PCM, -1..1.
struct MusicPcm {
    std::size_t frames = 0;
    std::vector<float> samples;
};

// The number of frames of a piece of `bars` bars.
std::size_t musicFrames(int bars);

// Renders the piece; frame `frames - 1` is followed seamlessly by frame 0.
MusicPcm renderMusic(const MusicOptions& options);

// The Ogg Vorbis file of the piece (stereo, 44.1 kHz); the same options give the same bytes.
std::vector<std::uint8_t> makeMusic(const MusicOptions& options = {});

}  // namespace veldmoor::media
