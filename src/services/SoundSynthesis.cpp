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

struct Voice {
    Kind kind = Kind::Sine;
    double start = 0.0;    // s from the start of the clip
    double length = 0.1;   // s; silent afterwards
    double freq = 440.0;   // Hz: tone pitch, or centre of the noise band
    double freqEnd = 0.0;  // Hz reached at the end (exponential glide); 0 = steady
    double gain = 1.0;
    double attack = 0.003;  // s, raised-cosine rise
    double decay = 0.1;     // s, exponential time constant after the attack
    double q = 1.0;         // noise band-pass Q
};

struct Clip {
    std::string name;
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

    std::vector<Clip> clips = {
        {"btn.wav",
         0.08,
         -6.0,
         {
             // soft pop: a quick downward sine blip with a faint tick on top
             {.kind = Kind::Sine,
              .length = 0.075,
              .freq = 1100,
              .freqEnd = 520,
              .attack = 0.002,
              .decay = 0.018},
             {.kind = Kind::Noise,
              .length = 0.012,
              .freq = 3500,
              .gain = 0.2,
              .attack = 0.0005,
              .decay = 0.003,
              .q = 1.5},
         }},
        {"levelcomplete.wav",
         1.1,
         -4.0,
         {
             // C major arpeggio on marimba, resolving into a held chord with a bell on top
             {.kind = Kind::Marimba,
              .start = 0.00,
              .length = 0.45,
              .freq = C5,
              .gain = 0.8,
              .decay = 0.14},
             {.kind = Kind::Marimba,
              .start = 0.11,
              .length = 0.40,
              .freq = E5,
              .gain = 0.8,
              .decay = 0.14},
             {.kind = Kind::Marimba,
              .start = 0.22,
              .length = 0.35,
              .freq = G5,
              .gain = 0.8,
              .decay = 0.14},
             {.kind = Kind::Marimba,
              .start = 0.33,
              .length = 0.30,
              .freq = C6,
              .gain = 0.8,
              .decay = 0.12},
             {.kind = Kind::Marimba,
              .start = 0.45,
              .length = 0.65,
              .freq = C5,
              .gain = 0.45,
              .decay = 0.2},
             {.kind = Kind::Marimba,
              .start = 0.45,
              .length = 0.65,
              .freq = E5,
              .gain = 0.4,
              .decay = 0.2},
             {.kind = Kind::Marimba,
              .start = 0.45,
              .length = 0.65,
              .freq = G5,
              .gain = 0.4,
              .decay = 0.2},
             {.kind = Kind::Bell,
              .start = 0.45,
              .length = 0.65,
              .freq = C6,
              .gain = 0.45,
              .decay = 0.2},
             {.kind = Kind::Bell,
              .start = 0.47,
              .length = 0.63,
              .freq = C7,
              .gain = 0.15,
              .decay = 0.15},
         }},
        {"camera.wav",
         0.25,
         -4.0,
         {
             // shutter opening: sharp noise click with a low thunk, then a short rattle
             {.kind = Kind::Noise,
              .start = 0.002,
              .length = 0.06,
              .freq = 3500,
              .freqEnd = 2500,
              .attack = 0.0005,
              .decay = 0.010,
              .q = 1.2},
             {.kind = Kind::Sine,
              .start = 0.002,
              .length = 0.05,
              .freq = 170,
              .freqEnd = 90,
              .gain = 0.5,
              .attack = 0.001,
              .decay = 0.012},
             {.kind = Kind::Noise,
              .start = 0.012,
              .length = 0.10,
              .freq = 1800,
              .gain = 0.25,
              .attack = 0.004,
              .decay = 0.025,
              .q = 0.8},
             // shutter closing: a second, slightly brighter click
             {.kind = Kind::Noise,
              .start = 0.11,
              .length = 0.07,
              .freq = 4200,
              .freqEnd = 3000,
              .gain = 0.8,
              .attack = 0.0005,
              .decay = 0.009,
              .q = 1.5},
             {.kind = Kind::Sine,
              .start = 0.11,
              .length = 0.04,
              .freq = 210,
              .freqEnd = 110,
              .gain = 0.35,
              .attack = 0.001,
              .decay = 0.010},
         }},
        {"sfx_score.wav",
         0.35,
         -4.5,
         {
             // tick plus a bright two-bell ping; short enough to repeat while counting
             {.kind = Kind::Noise,
              .length = 0.015,
              .freq = 6000,
              .gain = 0.3,
              .attack = 0.0005,
              .decay = 0.003,
              .q = 2.0},
             {.kind = Kind::Bell,
              .length = 0.35,
              .freq = G6,
              .gain = 0.5,
              .attack = 0.001,
              .decay = 0.08},
             {.kind = Kind::Bell,
              .start = 0.02,
              .length = 0.33,
              .freq = C7,
              .gain = 0.4,
              .attack = 0.001,
              .decay = 0.06},
         }},
        {"newlevel.wav",
         0.65,
         -4.0,
         {
             // three rising bells; the last one rings longest
             {.kind = Kind::Bell,
              .start = 0.00,
              .length = 0.65,
              .freq = C6,
              .gain = 0.6,
              .attack = 0.002,
              .decay = 0.12},
             {.kind = Kind::Bell,
              .start = 0.10,
              .length = 0.55,
              .freq = E6,
              .gain = 0.6,
              .attack = 0.002,
              .decay = 0.13},
             {.kind = Kind::Bell,
              .start = 0.20,
              .length = 0.45,
              .freq = G6,
              .gain = 0.65,
              .attack = 0.002,
              .decay = 0.15},
         }},
        {"pageflip.wav",
         0.25,
         -6.0,
         {
             // swoosh: noise band sweeping upwards, with a faint rising tone for the merge
             {.kind = Kind::Noise,
              .length = 0.25,
              .freq = 500,
              .freqEnd = 2800,
              .attack = 0.06,
              .decay = 0.08,
              .q = 1.8},
             {.kind = Kind::Sine,
              .length = 0.25,
              .freq = 220,
              .freqEnd = 440,
              .gain = 0.12,
              .attack = 0.05,
              .decay = 0.07},
         }},
        {"pageflip_more.wav",
         0.5,
         -5.0,
         {
             // longer swoosh for dealing a board: two overlapping bands plus a low glide
             {.kind = Kind::Noise,
              .length = 0.5,
              .freq = 350,
              .freqEnd = 3200,
              .attack = 0.12,
              .decay = 0.12,
              .q = 1.5},
             {.kind = Kind::Noise,
              .start = 0.05,
              .length = 0.45,
              .freq = 900,
              .freqEnd = 5000,
              .gain = 0.5,
              .attack = 0.10,
              .decay = 0.10,
              .q = 2.5},
             {.kind = Kind::Sine,
              .length = 0.5,
              .freq = 180,
              .freqEnd = 360,
              .gain = 0.12,
              .attack = 0.10,
              .decay = 0.12},
         }},
    };

    // Chain notes climb the C major scale from C5, one step per linked dot.
    // Higher notes get a slightly lower peak since they sound louder at equal level.
    constexpr int kMajorSteps[] = {0, 2, 4, 5, 7, 9, 11};
    for (int i = 0; i < 14; ++i) {
        int note = 72 + 12 * (i / 7) + kMajorSteps[i % 7];
        clips.push_back({"p" + std::to_string(i + 1) + ".wav",
                         0.3,
                         -4.0 - 0.1 * i,
                         {
                             {.kind = Kind::Marimba,
                              .length = 0.3,
                              .freq = midiToHz(note),
                              .attack = 0.002,
                              .decay = 0.08},
                         }});
    }
    return clips;
}

}  // namespace

std::vector<std::pair<std::string, float>> ClipList() {
    std::vector<std::pair<std::string, float>> out;
    for (const Clip& clip : clipTable()) {
        out.emplace_back(clip.name.substr(0, clip.name.rfind('.')),
                         static_cast<float>(clip.seconds));
    }
    return out;
}

std::vector<int16_t> RenderClip(size_t index) {
    std::vector<Clip> clips = clipTable();
    return index < clips.size() ? render(clips[index]) : std::vector<int16_t>();
}

}  // namespace sound
