// A small synthesiser for the music loop. Every voice is written into a circular buffer
// (a note that runs past the end continues at the start), and the reverb runs over the
// loop twice so that its tail from the end is already present at the start: the result
// repeats without a click, a gap or a change of level.
#include "tools/content/media/music_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/content/media/reverb.h"
#include "tools/content/media/vorbis_encoder.h"

namespace veldmoor::media {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kBeatSeconds = 60.0 / kMusicBeatsPerMinute;
constexpr int kBarsPerChord = 2;

// splitmix64: small, fast, and the same on every platform.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

double hertz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// One cycle of a waveform, read with linear interpolation at a phase of 0-1.
struct Wavetable {
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> table{};

    template <typename Amplitude>
    explicit Wavetable(int harmonics, Amplitude amplitude) {
        double peak = 0.0;
        std::array<double, kSize> sum{};
        for (int i = 0; i < kSize; ++i) {
            double x = kTwoPi * i / kSize;
            for (int n = 1; n <= harmonics; ++n) sum[i] += amplitude(n) * std::sin(n * x);
            peak = std::max(peak, std::abs(sum[i]));
        }
        for (int i = 0; i < kSize; ++i) table[i] = static_cast<float>(sum[i] / peak);
        table[kSize] = table[0];
    }
    float at(double phase) const {
        double position = phase * kSize;
        int index = static_cast<int>(position);
        float fraction = static_cast<float>(position - index);
        return table[index] + (table[index + 1] - table[index]) * fraction;
    }
};

struct Instruments {
    Wavetable sine{1, [](int) { return 1.0; }};
    Wavetable padDark{10, [](int n) { return std::pow(n, -2.0) * (n % 2 ? 1.0 : 0.5); }};
    Wavetable padBright{16, [](int n) { return std::pow(n, -1.3) * (n % 2 ? 1.0 : 0.7); }};
};

double wrapPhase(double phase) { return phase - std::floor(phase); }

// The stereo loop; writes wrap around its end.
struct LoopBuffer {
    std::size_t frames;
    std::vector<float> left, right;
    explicit LoopBuffer(std::size_t n) : frames(n), left(n, 0.0f), right(n, 0.0f) {}
};

// Equal-power gains for a pan position 0 (left) .. 1 (right).
void panGains(double pan, double& left, double& right) {
    left = std::cos(pan * std::numbers::pi / 2);
    right = std::sin(pan * std::numbers::pi / 2);
}

// A pad note: two slightly detuned voices spread left and right, a slow swell, a gentle
// movement between a darker and a brighter tone, a long release into the next chord.
void addPadNote(LoopBuffer& loop, const Instruments& inst, std::size_t start, double seconds, double midi,
                double gain, Random& random) {
    const double attack = 1.8, release = 2.6;
    const std::size_t length = static_cast<std::size_t>((seconds + release) * kMusicRate);
    const double detune = random.between(0.03, 0.06);  // semitones
    const double steps[2] = {hertz(midi - detune) / kMusicRate, hertz(midi + detune) / kMusicRate};
    double phases[2] = {random.uniform(), random.uniform()};
    double gains[2][2];
    panGains(random.between(0.15, 0.35), gains[0][0], gains[0][1]);
    panGains(random.between(0.65, 0.85), gains[1][0], gains[1][1]);
    const double lfoStep = random.between(0.08, 0.16) / kMusicRate;
    double lfo = random.uniform();
    std::size_t at = start % loop.frames;
    for (std::size_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / kMusicRate;
        double envelope = t < attack ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack) : 1.0;
        if (t > seconds) envelope *= 0.5 + 0.5 * std::cos(std::numbers::pi * std::min(1.0, (t - seconds) / release));
        double brightness = 0.35 + 0.25 * inst.sine.at(lfo);
        double level = gain * envelope;
        for (int v = 0; v < 2; ++v) {
            double sample = inst.padDark.at(phases[v]) * (1.0 - brightness) + inst.padBright.at(phases[v]) * brightness;
            loop.left[at] += static_cast<float>(sample * level * gains[v][0]);
            loop.right[at] += static_cast<float>(sample * level * gains[v][1]);
            phases[v] = wrapPhase(phases[v] + steps[v]);
        }
        lfo = wrapPhase(lfo + lfoStep);
        if (++at == loop.frames) at = 0;
    }
}

// A soft bass note: a sine with a little second harmonic, slow in and out.
void addBassNote(LoopBuffer& loop, const Instruments& inst, std::size_t start, double seconds, double midi,
                 double gain) {
    const double attack = 0.9, release = 2.0;
    const std::size_t length = static_cast<std::size_t>((seconds + release) * kMusicRate);
    const double step = hertz(midi) / kMusicRate;
    double phase = 0.0;
    std::size_t at = start % loop.frames;
    for (std::size_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / kMusicRate;
        double envelope = t < attack ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack) : 1.0;
        if (t > seconds) envelope *= 0.5 + 0.5 * std::cos(std::numbers::pi * std::min(1.0, (t - seconds) / release));
        double sample = inst.sine.at(phase) + 0.25 * inst.sine.at(wrapPhase(2.0 * phase));
        float value = static_cast<float>(sample * gain * envelope);
        loop.left[at] += value;
        loop.right[at] += value;
        phase = wrapPhase(phase + step);
        if (++at == loop.frames) at = 0;
    }
}

// A soft bell: inharmonic partials, the higher ones dying away sooner, a short attack
// so that the strike does not click.
void addBellNote(LoopBuffer& loop, const Instruments& inst, std::size_t start, double midi, double gain, double pan,
                 Random& random) {
    static constexpr double ratios[] = {1.0, 2.005, 3.0, 4.17, 5.43, 6.79};
    static constexpr double amplitudes[] = {1.0, 0.45, 0.28, 0.16, 0.1, 0.06};
    const double baseDecay = 1.7;
    const double attack = 0.006;
    const double maxSeconds = 6.0, fadeSeconds = 1.0;
    double left = 0, right = 0;
    panGains(pan, left, right);
    for (int k = 0; k < 6; ++k) {
        double frequency = hertz(midi) * ratios[k];
        if (frequency > 0.45 * kMusicRate) continue;
        double decay = baseDecay / (1.0 + 0.9 * k);
        double seconds = std::min(maxSeconds, decay * 9.2);  // down to -80 dB
        std::size_t length = static_cast<std::size_t>(seconds * kMusicRate);
        double step = frequency / kMusicRate;
        double phase = random.uniform();
        double fall = std::exp(-1.0 / (decay * kMusicRate));
        double envelope = gain * amplitudes[k];
        std::size_t at = start % loop.frames;
        for (std::size_t i = 0; i < length; ++i) {
            double t = static_cast<double>(i) / kMusicRate;
            double shape = t < attack ? t / attack : 1.0;
            if (t > maxSeconds - fadeSeconds) shape *= std::max(0.0, (maxSeconds - t) / fadeSeconds);
            double value = inst.sine.at(phase) * envelope * shape;
            loop.left[at] += static_cast<float>(value * left);
            loop.right[at] += static_cast<float>(value * right);
            envelope *= fall;
            phase = wrapPhase(phase + step);
            if (++at == loop.frames) at = 0;
        }
    }
}

// Chords as semitones above the key's tonic.
using Chord = std::vector<int>;
const Chord kOne{0, 4, 7, 11, 14}, kTwo{2, 5, 9, 12}, kThree{4, 7, 11, 14}, kFour{5, 9, 12, 16, 19},
    kFive{7, 11, 14, 17}, kFiveSus{7, 12, 14, 19}, kSix{9, 12, 16, 19};
const std::vector<std::vector<Chord>> kProgressions{
    {kOne, kSix, kFour, kFiveSus},
    {kOne, kThree, kSix, kFour},
    {kSix, kFour, kOne, kFiveSus},
    {kOne, kFour, kSix, kFive},
    {kFour, kOne, kTwo, kFiveSus},
};
constexpr int kPentatonic[] = {0, 2, 4, 7, 9};

// The melody notes of the major pentatonic scale from the tonic up, by index.
int pentatonicNote(int tonic, int index) { return tonic + 12 * (index / 5) + kPentatonic[index % 5]; }

struct Motif {
    std::vector<double> beats;  // onsets within a two-bar phrase
    std::vector<int> steps;     // scale steps from the phrase's first note
};

Motif makeMotif(Random& random) {
    static const std::vector<std::vector<double>> rhythms{
        {0, 1.5, 3, 5}, {0, 2, 3.5, 6}, {0.5, 2, 4}, {0, 1, 2, 4, 6}, {0, 3, 4.5}, {1, 2.5, 4, 5.5},
    };
    Motif motif;
    motif.beats = rhythms[random.below(static_cast<int>(rhythms.size()))];
    int position = 0;
    for (std::size_t i = 0; i < motif.beats.size(); ++i) {
        motif.steps.push_back(position);
        static const int moves[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3};
        position = std::clamp(position + moves[random.below(9)], -3, 4);
    }
    return motif;
}

}  // namespace

std::size_t musicFrames(int bars) {
    return static_cast<std::size_t>(std::llround(bars * kMusicBeatsPerBar * kBeatSeconds * kMusicRate));
}

MusicPcm renderMusic(const MusicOptions& options) {
    const int bars = std::max(kBarsPerChord, options.bars - options.bars % kBarsPerChord);
    const std::size_t frames = musicFrames(bars);
    LoopBuffer loop(frames);
    Instruments inst;
    Random random{0x5EEDull * 0x10001ull + options.seed};

    static constexpr int kTonics[] = {50, 51, 53, 55};  // D, E flat, F, G below middle C
    const int tonic = kTonics[random.below(4)];
    const std::vector<Chord>& progression = kProgressions[random.below(static_cast<int>(kProgressions.size()))];
    const double chordSeconds = kBarsPerChord * kMusicBeatsPerBar * kBeatSeconds;
    const int chordCount = bars / kBarsPerChord;
    auto frameAt = [&](double seconds) { return static_cast<std::size_t>(std::llround(seconds * kMusicRate)); };

    // Pads and bass.
    for (int c = 0; c < chordCount; ++c) {
        const Chord& chord = progression[c % progression.size()];
        double begin = c * chordSeconds;
        for (int offset : chord) {
            int note = tonic + offset;
            while (note < 55) note += 12;
            while (note >= 74) note -= 12;
            addPadNote(loop, inst, frameAt(begin), chordSeconds, note, 0.075, random);
        }
        int root = tonic + chord[0] - 12;
        while (root >= 48) root -= 12;
        while (root < 36) root += 12;
        addBassNote(loop, inst, frameAt(begin), chordSeconds, root, 0.11);
    }

    // The bell melody: two motifs, moved onto each chord, with quiet chords in between.
    const Motif motifs[2] = {makeMotif(random), makeMotif(random)};
    const int melodyTonic = tonic + 24;
    for (int c = 0; c < chordCount; ++c) {
        int part = c % 4;
        bool quiet = c < 2 || part == 3 || c == chordCount - 1;
        const Chord& chord = progression[c % progression.size()];
        // The phrase starts on the scale note closest to a chord tone.
        int chordTone = chord[(c / 4 + part) % chord.size()] % 12;
        int startIndex = 5;
        for (int i = 5; i < 10; ++i)
            if (kPentatonic[i % 5] == chordTone || kPentatonic[i % 5] == (chordTone + 1) % 12 ||
                kPentatonic[i % 5] == (chordTone + 11) % 12) {
                startIndex = i;
                break;
            }
        double begin = c * chordSeconds;
        if (quiet) {
            if (c % 2 == 1) {
                addBellNote(loop, inst, frameAt(begin + kBeatSeconds), pentatonicNote(melodyTonic, startIndex), 0.06,
                            random.between(0.3, 0.7), random);
            }
            continue;
        }
        const Motif& motif = motifs[part == 2 ? 1 : 0];
        for (std::size_t n = 0; n < motif.beats.size(); ++n) {
            int index = std::clamp(startIndex + motif.steps[n], 1, 13);
            double velocity = random.between(0.75, 1.0) * (n == 0 ? 1.0 : 0.85);
            double onset = begin + motif.beats[n] * kBeatSeconds + random.between(0.0, 0.015);
            addBellNote(loop, inst, frameAt(onset), pentatonicNote(melodyTonic, index), 0.11 * velocity,
                        random.between(0.3, 0.7), random);
            if (random.uniform() < 0.2)  // a faint echo an octave higher
                addBellNote(loop, inst, frameAt(onset + kBeatSeconds / 2), pentatonicNote(melodyTonic, index) + 12,
                            0.03, random.between(0.2, 0.8), random);
        }
    }

    applyLoopReverb(loop.left, loop.right, ReverbOptions{});

    MusicPcm pcm;
    pcm.frames = frames;
    pcm.samples.resize(frames * 2);
    float peak = 1e-6f;
    for (std::size_t i = 0; i < frames; ++i) peak = std::max({peak, std::abs(loop.left[i]), std::abs(loop.right[i])});
    const float scale = 0.7f / peak;
    for (std::size_t i = 0; i < frames; ++i) {
        pcm.samples[2 * i] = loop.left[i] * scale;
        pcm.samples[2 * i + 1] = loop.right[i] * scale;
    }
    return pcm;
}

std::vector<std::uint8_t> makeMusic(const MusicOptions& options) {
    MusicPcm pcm = renderMusic(options);
    return encodeOggVorbis(pcm.samples, 2, kMusicRate, options.bitrate, static_cast<int>(options.seed & 0x7fffffff));
}

}  // namespace veldmoor::media
