// The game's sound effects, synthesised: each clip is a handful of voices (sine, marimba-like
// and bell-like tones, band-passed noise) mixed together, faded to exact silence at both ends so
// playback never clicks, and normalised to a fixed peak below full scale. 16-bit signed PCM,
// mono, 44100 Hz, and bit-for-bit repeatable. The desktop build writes them as WAV files at
// build time (tools/SfxSynth.cpp); the browser build makes them in the page.

#include "services/SoundSynthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace sound {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNyquist = kSampleRate / 2.0;

// Edge fades applied to every finished clip; the fade-out ends on exactly 0.
constexpr double kFadeIn = 0.002;
constexpr double kFadeOut = 0.008;
// Short release at the end of each voice so a voice cut off mid-clip is smooth.
constexpr double kVoiceRelease = 0.004;

using Samples = std::vector<double>;

// xorshift32 with a fixed seed: cheap and identical on every platform,
// which std::random_device and the std distributions do not guarantee.
class Xorshift {
public:
    explicit Xorshift(uint32_t seed) : state_(seed != 0 ? seed : 1u) {}

    // Uniform in [-1, 1).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

enum class Kind { Sine, Marimba, Bell, Noise };

// One overtone of a tone: frequency ratio, level, and how much faster than
// the fundamental it dies away (smaller = shorter).
struct Partial {
    double ratio;
    double gain;
    double decayScale;
};

constexpr Partial kSinePartials[] = {{1.0, 1.0, 1.0}};
// Marimba bars are tuned so the first overtones sit near 4x and 10x the
// fundamental; they fade fast, which gives the soft wooden pluck.
constexpr Partial kMarimbaPartials[] = {{1.0, 1.0, 1.0}, {3.99, 0.22, 0.30}, {9.87, 0.05, 0.15}};
// Free-bar (glockenspiel) overtones: inharmonic, hence the bell sparkle.
constexpr Partial kBellPartials[] = {
    {1.0, 1.0, 1.0}, {2.756, 0.40, 0.55}, {5.404, 0.18, 0.35}, {8.933, 0.07, 0.22}};

std::span<const Partial> partialsOf(Kind kind) {
    switch (kind) {
        case Kind::Marimba:
            return kMarimbaPartials;
        case Kind::Bell:
            return kBellPartials;
        default:
            return kSinePartials;
    }
}

// One row of the clip table.
struct Voice {
    Kind kind;
    double start;    // s from the start of the clip
    double length;   // s; silent afterwards
    double freq;     // Hz: tone pitch, or centre of the noise band
    double freqEnd;  // Hz reached at the end (exponential glide); 0 = steady
    double gain;
    double attack;  // s, raised-cosine rise
    double decay;   // s, exponential time constant after the attack
    double q;       // noise band-pass Q
};

struct Clip {
    std::string name;  // the file's, without ".wav"
    double seconds;
    double peakDb;  // normalised peak, dBFS
    std::vector<Voice> voices;
};

double midiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

double envelope(double t, double length, double attack, double decay) {
    if (t < 0.0 || t >= length)
        return 0.0;
    double rise = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
    double fall = std::exp(-std::max(0.0, t - attack) / decay);
    double left = length - t;
    double release = left < kVoiceRelease ? 0.5 - 0.5 * std::cos(kPi * left / kVoiceRelease) : 1.0;
    return rise * fall * release;
}

double frequencyAt(const Voice& v, double t) {
    if (v.freqEnd <= 0.0)
        return v.freq;
    return v.freq * std::pow(v.freqEnd / v.freq, std::clamp(t / v.length, 0.0, 1.0));
}

void addTone(Samples& out, const Voice& v, size_t first, size_t count) {
    double topFreq = std::max(v.freq, v.freqEnd);
    for (const Partial& p : partialsOf(v.kind)) {
        if (p.ratio * topFreq >= 0.45 * kSampleRate)
            continue;  // would alias
        double phase = 0.0;
        for (size_t i = 0; i < count; ++i) {
            double t = double(i) / kSampleRate;
            double env = envelope(t, v.length, v.attack, v.decay * p.decayScale);
            out[first + i] += v.gain * p.gain * env * std::sin(phase);
            phase += 2.0 * kPi * p.ratio * frequencyAt(v, t) / kSampleRate;
            if (phase > 2.0 * kPi)
                phase -= 2.0 * kPi;
        }
    }
}

// White noise through a band-pass biquad whose centre may sweep. The gain is
// compensated for bandwidth so a noise voice at gain 1 is roughly as loud as
// a sine at gain 1, whatever its band.
void addNoise(Samples& out, const Voice& v, size_t first, size_t count, Xorshift& rng) {
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kSampleRate;
        double fc = std::min(frequencyAt(v, t), 0.45 * kSampleRate);
        double w0 = 2.0 * kPi * fc / kSampleRate;
        double alpha = std::sin(w0) / (2.0 * v.q);
        double a0 = 1.0 + alpha;
        double b0 = alpha / a0, b2 = -alpha / a0;
        double a1 = -2.0 * std::cos(w0) / a0, a2 = (1.0 - alpha) / a0;

        double x = rng.next();
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;

        double makeup = std::sqrt(kNyquist * v.q / fc);
        out[first + i] += v.gain * makeup * envelope(t, v.length, v.attack, v.decay) * y;
    }
}

void addVoice(Samples& out, const Voice& v, Xorshift& rng) {
    size_t first = size_t(std::lround(v.start * kSampleRate));
    if (first >= out.size())
        return;
    size_t count = std::min(size_t(std::ceil(v.length * kSampleRate)), out.size() - first);
    if (v.kind == Kind::Noise)
        addNoise(out, v, first, count, rng);
    else
        addTone(out, v, first, count);
}

void fadeEdges(Samples& s) {
    size_t in = std::min(s.size(), size_t(kFadeIn * kSampleRate));
    for (size_t i = 0; i < in; ++i)
        s[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(in));
    size_t out = std::min(s.size(), size_t(kFadeOut * kSampleRate));
    for (size_t k = 0; k < out; ++k)  // k counts back from the last sample
        s[s.size() - 1 - k] *= 0.5 - 0.5 * std::cos(kPi * double(k) / double(out));
}

void normalise(Samples& s, double peakDb) {
    double peak = 0.0;
    for (double x : s)
        peak = std::max(peak, std::abs(x));
    if (peak <= 0.0)
        return;
    double scale = std::pow(10.0, peakDb / 20.0) / peak;
    for (double& x : s)
        x *= scale;
}

std::vector<int16_t> render(const Clip& clip) {
    Samples mix(size_t(std::lround(clip.seconds * kSampleRate)), 0.0);
    Xorshift rng(0x4D455252u);  // one fixed stream per clip, so clips don't depend on each other
    for (const Voice& v : clip.voices)
        addVoice(mix, v, rng);
    fadeEdges(mix);
    normalise(mix, clip.peakDb);

    std::vector<int16_t> pcm;
    pcm.reserve(mix.size());
    for (double x : mix)
        pcm.push_back(int16_t(std::clamp(std::lround(x * 32767.0), -32767L, 32767L)));
    return pcm;
}

std::vector<Clip> clipTable() {
    const double C5 = midiToHz(72), E5 = midiToHz(76), G5 = midiToHz(79);
    const double C6 = midiToHz(84), E6 = midiToHz(88), G6 = midiToHz(91);
    const double C7 = midiToHz(96);
    using enum Kind;

    // clang-format off
    std::vector<Clip> clips = {
        // name, seconds, peak dBFS, then the voices:
        //  kind      start  length  freq  freqEnd  gain  attack  decay  q
        {"btn", 0.08, -6.0, {
            // soft pop: a quick downward sine blip with a faint tick on top
            {Sine,    0,     0.075,  1100, 520,     1,    0.002,  0.018, 1},
            {Noise,   0,     0.012,  3500, 0,       0.2,  0.0005, 0.003, 1.5},
        }},
        {"levelcomplete", 1.1, -4.0, {
            // C major arpeggio on marimba, resolving into a held chord with a bell on top
            {Marimba, 0.00,  0.45,   C5,   0,       0.8,  0.003,  0.14,  1},
            {Marimba, 0.11,  0.40,   E5,   0,       0.8,  0.003,  0.14,  1},
            {Marimba, 0.22,  0.35,   G5,   0,       0.8,  0.003,  0.14,  1},
            {Marimba, 0.33,  0.30,   C6,   0,       0.8,  0.003,  0.12,  1},
            {Marimba, 0.45,  0.65,   C5,   0,       0.45, 0.003,  0.2,   1},
            {Marimba, 0.45,  0.65,   E5,   0,       0.4,  0.003,  0.2,   1},
            {Marimba, 0.45,  0.65,   G5,   0,       0.4,  0.003,  0.2,   1},
            {Bell,    0.45,  0.65,   C6,   0,       0.45, 0.003,  0.2,   1},
            {Bell,    0.47,  0.63,   C7,   0,       0.15, 0.003,  0.15,  1},
        }},
        {"camera", 0.25, -4.0, {
            // shutter opening: sharp noise click with a low thunk, then a short rattle
            {Noise,   0.002, 0.06,   3500, 2500,    1,    0.0005, 0.010, 1.2},
            {Sine,    0.002, 0.05,   170,  90,      0.5,  0.001,  0.012, 1},
            {Noise,   0.012, 0.10,   1800, 0,       0.25, 0.004,  0.025, 0.8},
            // shutter closing: a second, slightly brighter click
            {Noise,   0.11,  0.07,   4200, 3000,    0.8,  0.0005, 0.009, 1.5},
            {Sine,    0.11,  0.04,   210,  110,     0.35, 0.001,  0.010, 1},
        }},
        {"sfx_score", 0.35, -4.5, {
            // tick plus a bright two-bell ping; short enough to repeat while counting
            {Noise,   0,     0.015,  6000, 0,       0.3,  0.0005, 0.003, 2.0},
            {Bell,    0,     0.35,   G6,   0,       0.5,  0.001,  0.08,  1},
            {Bell,    0.02,  0.33,   C7,   0,       0.4,  0.001,  0.06,  1},
        }},
        {"newlevel", 0.65, -4.0, {
            // three rising bells; the last one rings longest
            {Bell,    0.00,  0.65,   C6,   0,       0.6,  0.002,  0.12,  1},
            {Bell,    0.10,  0.55,   E6,   0,       0.6,  0.002,  0.13,  1},
            {Bell,    0.20,  0.45,   G6,   0,       0.65, 0.002,  0.15,  1},
        }},
        {"pageflip", 0.25, -6.0, {
            // swoosh: noise band sweeping upwards, with a faint rising tone for the merge
            {Noise,   0,     0.25,   500,  2800,    1,    0.06,   0.08,  1.8},
            {Sine,    0,     0.25,   220,  440,     0.12, 0.05,   0.07,  1},
        }},
        {"pageflip_more", 0.5, -5.0, {
            // longer swoosh for dealing a board: two overlapping bands plus a low glide
            {Noise,   0,     0.5,    350,  3200,    1,    0.12,   0.12,  1.5},
            {Noise,   0.05,  0.45,   900,  5000,    0.5,  0.10,   0.10,  2.5},
            {Sine,    0,     0.5,    180,  360,     0.12, 0.10,   0.12,  1},
        }},
    };
    // clang-format on

    // Chain notes climb the C major scale from C5, one step per linked dot.
    // Higher notes get a slightly lower peak since they sound louder at equal level.
    constexpr int kMajorSteps[] = {0, 2, 4, 5, 7, 9, 11};
    for (int i = 0; i < 14; ++i) {
        int note = 72 + 12 * (i / 7) + kMajorSteps[i % 7];
        clips.push_back({"p" + std::to_string(i + 1),
                         0.3,
                         -4.0 - 0.1 * i,
                         {{Marimba, 0, 0.3, midiToHz(note), 0, 1, 0.002, 0.08, 1}}});
    }
    return clips;
}

}  // namespace

std::vector<std::pair<std::string, float>> ClipList() {
    std::vector<std::pair<std::string, float>> out;
    for (const Clip& clip : clipTable()) {
        out.emplace_back(clip.name, static_cast<float>(clip.seconds));
    }
    return out;
}

std::vector<int16_t> RenderClip(size_t index) {
    std::vector<Clip> clips = clipTable();
    return index < clips.size() ? render(clips[index]) : std::vector<int16_t>();
}

}  // namespace sound
