/*
 * Turns JSON recipes into sound. Prepare is the shared entry: it checks a recipe and flattens its
 * sounds and tracks into a Plan of (Timbre, Note) pairs timed in seconds, and Check, Render and
 * MakeSequence each start from one. Check stops at the resulting shape, Render has a single
 * Renderer add the voices into one buffer, and MakeSequence converts them to beat-timed notes for
 * live play. Master works on a finished Result, so it comes after Render, which fills in the
 * samples, loop flag and level it reads. A bad recipe surfaces as std::invalid_argument, and no
 * state is kept between calls.
 */
#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

// Noise draws from the Renderer's generator; the other four are computed from a phase running 0 to
// 1 over a cycle.
enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Being noreturn, it lets callers with a return type end on a Fail without a dummy value, as
// ParseWave does.
[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument(what); }

// Rejects keys outside the list, so a misspelt setting is an error instead of silently taking its
// default.
void CheckKeys(const json& j, const char* where, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) Fail(std::string(where) + " must be an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            Fail(std::string("unknown key \"") + it.key() + "\" in " + where);
}

// A missing key yields the fallback unchecked; a present one must be a number within lo..hi, both
// ends included.
double Number(const json& j, const char* key, double fallback, double lo, double hi) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) Fail(std::string("\"") + key + "\" must be a number");
    double v = it->get<double>();
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(v >= lo && v <= hi))
        Fail(std::string("\"") + key + "\" is " + std::to_string(v) + ", outside " + std::to_string(lo) + ".." +
             std::to_string(hi));
    return v;
}

// A frequency given in Hz or as a note name.
double Frequency(const json& j, const char* key, double fallback, int sampleRate) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    double f = 0;
    if (it->is_string()) f = SoundSynth::NoteFrequency(it->get<std::string>());
    else if (it->is_number()) f = it->get<double>();
    else Fail(std::string("\"") + key + "\" must be Hz or a note name");
    // The upper limit is half the sample rate, above which a tone cannot be represented: at 48000
    // Hz a frequency must stay below 24000. Zero is refused as well, because later code divides by
    // a note's starting frequency.
    if (!(f > 0 && f < sampleRate / 2.0)) Fail(std::string("\"") + key + "\" frequency out of range");
    return f;
}

// A missing wave means sine. The names are matched exactly, in lower case.
Wave ParseWave(const json& j) {
    auto it = j.find("wave");
    if (it == j.end()) return Wave::Sine;
    if (!it->is_string()) Fail("\"wave\" must be a name");
    const std::string w = it->get<std::string>();
    if (w == "sine") return Wave::Sine;
    if (w == "triangle") return Wave::Triangle;
    if (w == "square") return Wave::Square;
    if (w == "saw") return Wave::Saw;
    if (w == "noise") return Wave::Noise;
    Fail("unknown wave \"" + w + "\" (sine, triangle, square, saw, noise)");
}

// A resonance of the voice (a vowel's formant): a band-pass at freq, bandwidth wide, at gain.
struct Formant {
    // The bandwidth sets the sharpness, Q = freq / bandwidth: 700 Hz with a bandwidth of 100 gives
    // Q 7.
    double freq = 1000, bandwidth = 100, gain = 1;
};

// How a voice sounds; shared by one-shot sounds and the notes of a track.
struct Timbre {
    Wave wave = Wave::Sine;
    // Attack, decay and release are seconds; sustain is the share of full level held after the
    // decay. ParseTimbre uses these initial values as the fallbacks for missing keys.
    double gain = 1, attack = 0.005, decay = 0.1, sustain = 1, release = 0.05;
    // A lowpass or highpass of 0 turns that filter off. Pan runs from -1 (left) to 1 (right), and
    // duty is the share of a square's cycle spent high.
    double lowpass = 0, highpass = 0, pan = 0, duty = 0.5;
    double breath = 0;                         // share of noise in the source, 0..1
    double vibrato = 0, vibratoDepth = 0;      // Hz, semitones either way
    double tremolo = 0, tremoloDepth = 0;      // Hz, share of the level it dips
    std::vector<Formant> formants;             // empty: the source as it is
    std::vector<std::pair<double, double>> contour;  // (share of the held time, pitch ratio)
    std::shared_ptr<const Instrument> instrument;    // set: notes are this instrument's samples
};

// Keys of every voice, in sounds and in tracks.
#define HAYLOFT_VOICE_KEYS                                                                                         \
    "wave", "gain", "attack", "decay", "sustain", "release", "lowpass", "highpass", "pan", "duty", "breath",       \
        "vibrato", "vibratoDepth", "tremolo", "tremoloDepth", "formants", "contour", "instrument", "kit", "comment"

// (x, y) points with x rising, from a list of two-number lists.
std::vector<std::pair<double, double>> Points(const json& j, const char* key, double xLo, double xHi, double yLo,
                                              double yHi) {
    // An absent key gives an empty list, which Curve reads as a constant 1; a list that is present
    // but empty is an error.
    std::vector<std::pair<double, double>> out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    if (!it->is_array() || it->empty() || it->size() > 64)
        Fail(std::string("\"") + key + "\" must be a list of up to 64 [x, y] points");
    for (const json& p : *it) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            Fail(std::string("a point of \"") + key + "\" must be two numbers");
        const double x = p[0].get<double>(), y = p[1].get<double>();
        if (!(x >= xLo && x <= xHi && y >= yLo && y <= yHi)) Fail(std::string("a point of \"") + key + "\" is out of range");
        // Equal x values pass, so two points at the same x make a sudden step: with (0.5, 1) then
        // (0.5, 2), Curve gives 1 at 0.5 and 2 just after it.
        if (!out.empty() && x < out.back().first) Fail(std::string("the points of \"") + key + "\" must rise");
        out.push_back({x, y});
    }
    return out;
}

// Interpolates linearly between neighbouring points and holds the end values outside them. With
// (0, 1) and (1, 2), x = 0.25 gives 1.25. Relies on x rising, which Points has checked.
double Curve(const std::vector<std::pair<double, double>>& points, double x) {
    if (points.empty()) return 1;
    if (x <= points.front().first) return points.front().second;
    for (size_t i = 1; i < points.size(); ++i)
        if (x <= points[i].first) {
            const auto [x0, y0] = points[i - 1];
            const auto [x1, y1] = points[i];
            return x1 > x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1;
        }
    return points.back().second;
}

// Returns null when the voice names neither a kit nor an instrument, which means it is synthesised
// from its wave. The returned pointer shares ownership, so a Timbre keeps its samples alive.
std::shared_ptr<const Instrument> FindInstrument(const json& j, const InstrumentSet& instruments) {
    const char* key = j.contains("kit") ? "kit" : (j.contains("instrument") ? "instrument" : nullptr);
    if (!key) return nullptr;
    if (j.contains("kit") && j.contains("instrument")) Fail("give \"instrument\" or \"kit\", not both");
    const json& v = j[key];
    if (!v.is_string()) Fail(std::string("\"") + key + "\" must be a name");
    auto it = instruments.find(v.get<std::string>());
    // A name mapped to a null pointer counts as unknown, so the dereferences below are valid.
    if (it == instruments.end() || !it->second) Fail("unknown " + std::string(key) + " \"" + v.get<std::string>() + "\"");
    // The key used must agree with what was found, because kits and instruments choose and pitch
    // their samples differently.
    if (it->second->kit != (std::string_view(key) == "kit"))
        Fail("\"" + v.get<std::string>() + "\" is " + (it->second->kit ? "a kit" : "an instrument"));
    return it->second;
}

// Shared by sounds and tracks. It does not look for unknown keys: the callers run CheckKeys first,
// with their own extra keys added to the common list.
Timbre ParseTimbre(const json& j, int sampleRate, const InstrumentSet& instruments) {
    Timbre t;
    t.wave = ParseWave(j);
    t.instrument = FindInstrument(j, instruments);
    const double nyquist = sampleRate / 2.0;
    t.gain = Number(j, "gain", 1, 0, 4);
    t.attack = Number(j, "attack", t.attack, 0, 10);
    t.decay = Number(j, "decay", t.decay, 0, 10);
    t.sustain = Number(j, "sustain", t.sustain, 0, 1);
    t.release = Number(j, "release", t.release, 0, 10);
    t.lowpass = Number(j, "lowpass", 0, 0, nyquist);
    t.highpass = Number(j, "highpass", 0, 0, nyquist);
    t.pan = Number(j, "pan", 0, -1, 1);
    t.duty = Number(j, "duty", 0.5, 0.05, 0.95);
    t.breath = Number(j, "breath", 0, 0, 1);
    t.vibrato = Number(j, "vibrato", 0, 0, 40);
    t.vibratoDepth = Number(j, "vibratoDepth", 0, 0, 12);
    t.tremolo = Number(j, "tremolo", 0, 0, 60);
    t.tremoloDepth = Number(j, "tremoloDepth", 0, 0, 1);
    // Contour x is the share of the held time, y a pitch ratio of up to four octaves either way
    // (1/16 to 16).
    t.contour = Points(j, "contour", 0, 1, 1.0 / 16, 16);
    if (auto it = j.find("formants"); it != j.end()) {
        if (!it->is_array() || it->size() > 8) Fail("\"formants\" must be a list of up to 8 [Hz, bandwidth, gain]");
        for (const json& f : *it) {
            if (!f.is_array() || f.size() != 3 || !f[0].is_number() || !f[1].is_number() || !f[2].is_number())
                Fail("a formant is [Hz, bandwidth in Hz, gain]");
            Formant fm{f[0].get<double>(), f[1].get<double>(), f[2].get<double>()};
            // The centre stays under 95 percent of half the sample rate (22800 Hz at 48000), and
            // the bandwidth is at least 10 Hz, so the division that forms Q in Filters never meets
            // zero.
            if (!(fm.freq > 20 && fm.freq < nyquist * 0.95) || !(fm.bandwidth >= 10 && fm.bandwidth <= nyquist) ||
                !(fm.gain >= 0 && fm.gain <= 4))
                Fail("a formant is out of range");
            t.formants.push_back(fm);
        }
    }
    return t;
}

// One note to render: start and held seconds, frequencies at start and end of the hold.
struct Note {
    // Equal from and to mean no slide. A Note holds no level or release; those come from the
    // Timbre it is paired with.
    double start = 0, held = 0, from = 440, to = 440;
};

// Removes the step a naive saw or square would have at a phase wrap (band-limits the edge).
double PolyBlep(double phase, double dt) {
    // phase is 0..1 and dt the phase step of one sample, so only the samples within one step of
    // the wrap are corrected. At phase 0 this returns -1, which lifts a saw's -1 to 0, the middle
    // of its jump; just before the wrap the other branch approaches +1 and pulls the saw's +1 down
    // to 0.
    if (phase < dt) {
        double t = phase / dt;
        return t + t - t * t - 1;
    }
    if (phase > 1 - dt) {
        double t = (phase - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Level at s seconds into a note held for held seconds. The release starts from whatever level the
// hold had reached, so a note let go during its attack does not jump: with attack 0.01 and held
// 0.005 it falls from 0.5, and halfway through the release it stands at 0.5 * 0.25 = 0.125.
double Envelope(const Timbre& t, double s, double held) {
    auto level = [&](double at) {
        // An attack of 0 never takes this branch, so there is no division by zero; a decay of 0
        // goes straight to sustain. With attack 0.01, decay 0.1 and sustain 0.5, the level at 0.06
        // s is 0.5 + 0.5 * 0.25 = 0.625.
        if (at < t.attack) return at / t.attack;
        double x = t.decay > 0 ? std::min(1.0, (at - t.attack) / t.decay) : 1;
        // Falls quickly at first and arrives smoothly: a plucked, rounded shape.
        return t.sustain + (1 - t.sustain) * (1 - x) * (1 - x);
    };
    if (s < held) return level(s);
    if (t.release <= 0) return 0;
    double x = (s - held) / t.release;
    if (x >= 1) return 0;
    return level(held) * (1 - x) * (1 - x);
}

// Mixes notes into one buffer of fixed length, allocated up front. With wrap set, whatever rings
// past the end is added at the start, so a loop joins without a seam; otherwise it is cut. The
// noise generator is shared by the voices, so the order of the Play calls affects the noise they
// get.
class Renderer {
public:
    Renderer(int sampleRate, int64_t frames, bool wrap, int channels, uint32_t seed)
        : rate_(sampleRate), frames_(frames), wrap_(wrap), channels_(channels), seed_(seed),
          out_(static_cast<size_t>(frames * channels), 0.0f) {}

    // Adds one note to the buffer: oscillator, breath noise, filters, then envelope and tremolo. A
    // timbre with an instrument goes to PlaySample instead, and its wave and breath have no effect
    // there.
    void Play(const Timbre& t, const Note& n) {
        if (t.instrument) return PlaySample(t, n);
        const int64_t first = static_cast<int64_t>(std::llround(n.start * rate_));
        // The note sounds for its hold plus its release, rounded up to whole frames.
        const int64_t count = static_cast<int64_t>(std::ceil((n.held + t.release) * rate_));
        Filters filters(t, rate_);
        const double ratio = n.to / n.from;
        // Panning lowers the far side and leaves the near one at full gain: pan 0.5 gives left 0.5
        // and right 1, and a centred voice has both at 1.
        const float left = static_cast<float>(t.gain * std::min(1.0, 1 - t.pan));
        const float right = static_cast<float>(t.gain * std::min(1.0, 1 + t.pan));
        // A square's mean is its duty's imbalance; taken off, so the voice sits on zero.
        const double squareMean = 2 * t.duty - 1;
        double phase = 0;
        for (int64_t i = 0; i < count; ++i) {
            int64_t at = first + i;
            // The modulo also covers a note longer than the whole loop, which goes round several
            // times and adds to itself. In a loop of 96000 frames, frame 96010 lands on 10.
            if (at >= frames_) {
                if (!wrap_) break;
                at %= frames_;
            }
            const double s = static_cast<double>(i) / rate_;
            const double f = Pitch(t, n, ratio, s);
            // Phase is summed step by step rather than computed from the time, so slides, contours
            // and vibrato bend the pitch without a jump in the waveform.
            const double dt = f / rate_;
            double x = 0;
            switch (t.wave) {
                case Wave::Sine: x = std::sin(2 * std::numbers::pi * phase); break;
                case Wave::Triangle: x = 4 * std::abs(phase - 0.5) - 1; break;
                case Wave::Saw: x = 2 * phase - 1 - PolyBlep(phase, dt); break;
                case Wave::Square: {
                    // The square has two edges. p2 is the phase shifted so that the falling edge
                    // at duty sits at its wrap, which lets PolyBlep smooth that edge as well, with
                    // the opposite sign.
                    double p2 = phase + 1 - t.duty;
                    p2 -= std::floor(p2);
                    x = (phase < t.duty ? 1 : -1) + PolyBlep(phase, dt) - PolyBlep(p2, dt) - squareMean;
                    break;
                }
                case Wave::Noise: x = NextNoise(); break;
            }
            phase += dt;
            phase -= std::floor(phase);
            // A crossfade, not an addition: breath 1 leaves nothing but noise.
            if (t.breath > 0) x = x * (1 - t.breath) + NextNoise() * t.breath;
            // Filtering comes before the envelope, so the filters' own ringing is faded out with
            // the note.
            x = filters.Apply(x);
            Add(at, static_cast<float>(x * Envelope(t, s, n.held) * Tremolo(t, s)), left, right);
        }
    }

    std::vector<float>& samples() { return out_; }

private:
    // The resonances and one-pole filters of one voice, with their state.
    class Filters {
    public:
        // Starts with silent filter state, so a fresh Filters is made for each note and must be
        // fed its samples in order.
        Filters(const Timbre& t, int rate) : formants_(t.formants) {
            // The coefficient is the share of the remaining distance covered in a sample: 1000 Hz
            // at 48000 gives about 0.123. With lowpass off it is 1, and the filter then passes its
            // input unchanged.
            lpA_ = t.lowpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * t.lowpass / rate) : 1;
            hpA_ = t.highpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * t.highpass / rate) : 0;
            for (const Formant& f : formants_) {
                // A band-pass whose peak gain is 1 (the usual biquad form), Q from the bandwidth.
                const double w = 2 * std::numbers::pi * f.freq / rate;
                const double alpha = std::sin(w) / (2 * (f.freq / f.bandwidth));
                const double a0 = 1 + alpha;
                // Coefficients are stored already divided by a0, with the formant's gain folded
                // into the two numerator terms. The middle numerator term of this band-pass is
                // zero, so Band has no b1.
                bands_.push_back({alpha / a0 * f.gain, -alpha / a0 * f.gain, -2 * std::cos(w) / a0, (1 - alpha) / a0});
            }
        }
        // Formants run in parallel on the same input and are summed, replacing the source; the
        // lowpass and then the highpass follow in series.
        double Apply(double x) {
            if (!bands_.empty()) {
                double y = 0;
                for (Band& b : bands_) {
                    const double v = b.b0 * x + b.b2 * b.x2 - b.a1 * b.y1 - b.a2 * b.y2;
                    b.x2 = b.x1;
                    b.x1 = x;
                    b.y2 = b.y1;
                    b.y1 = v;
                    y += v;
                }
                x = y;
            }
            lp_ += lpA_ * (x - lp_);
            x = lp_;
            if (hpA_ > 0) {
                // The highpass is the signal minus its own slow-moving average.
                hpLow_ += hpA_ * (x - hpLow_);
                x -= hpLow_;
            }
            return x;
        }

    private:
        struct Band {
            double b0, b2, a1, a2;
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        };
        std::vector<Formant> formants_;
        std::vector<Band> bands_;
        double lpA_ = 1, hpA_ = 0, lp_ = 0, hpLow_ = 0;
    };

    // Hz at s seconds into the note: the slide, the contour over the held time and the vibrato
    // (which grows in over its first 80 ms, as a voice's does).
    static double Pitch(const Timbre& t, const Note& n, double ratio, double s) {
        // A note with no hold has no length to measure along, so it counts as already at the end
        // of its slide and contour.
        const double along = n.held > 0 ? std::min(1.0, s / n.held) : 1;
        // The slide is even in musical steps, not in Hz: from 220 to 880 passes 440 halfway.
        double f = ratio == 1 ? n.from : n.from * std::pow(ratio, along);
        if (!t.contour.empty()) f *= Curve(t.contour, along);
        if (t.vibrato > 0 && t.vibratoDepth > 0) {
            // Depth is in semitones, so dividing by 12 turns it into octaves for the power of two.
            const double depth = t.vibratoDepth * std::min(1.0, s / 0.08);
            f *= std::pow(2.0, depth / 12 * std::sin(2 * std::numbers::pi * t.vibrato * s));
        }
        return f;
    }

    // Starts at full level and dips to 1 - tremoloDepth halfway through a cycle: a depth of 0.4
    // swings between 1 and 0.6.
    static double Tremolo(const Timbre& t, double s) {
        if (t.tremolo <= 0 || t.tremoloDepth <= 0) return 1;
        return 1 - t.tremoloDepth * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * t.tremolo * s));
    }

    // Adds to what is there, so notes overlap freely. A mono buffer uses left alone: Prepare picks
    // mono when no voice is panned, and then left and right are equal.
    void Add(int64_t at, float v, float left, float right) {
        if (channels_ == 1) {
            out_[static_cast<size_t>(at)] += v * left;
        } else {
            out_[static_cast<size_t>(at * 2)] += v * left;
            out_[static_cast<size_t>(at * 2 + 1)] += v * right;
        }
    }

    // A note of a sampled instrument: the nearest recorded note played at the note's pitch
    // (linear interpolation), shaped by the envelope and ended by its release.
    void PlaySample(const Timbre& t, const Note& n) {
        const Instrument::Sample* sample = t.instrument->Find(Instrument::KeyOf(n.from));
        if (!sample) return;  // checked when the recipe was read
        const AudioClip& clip = *sample->clip;
        const std::vector<float>& data = clip.samples();
        const int ch = clip.channels();
        const int64_t frames = clip.frames();
        // A kit's drum plays as recorded, the note serving just to pick it. For an instrument,
        // base is the note's frequency over that of the recorded key: C5 (523.25 Hz) on a sample
        // at key 69 (440 Hz) gives about 1.189.
        const double base = t.instrument->kit ? 1.0 : n.from / (440.0 * std::pow(2.0, (sample->key - 69) / 12.0));
        // Also corrects for the clip's own sample rate: a 44100 Hz clip rendered at 48000 advances
        // 0.91875 clip frames per output frame at base 1.
        const double step0 = base * clip.frequency() / rate_;
        const double ratio = n.to / n.from;
        const int64_t first = static_cast<int64_t>(std::llround(n.start * rate_));
        const int64_t count = static_cast<int64_t>(std::ceil((n.held + t.release) * rate_));
        const float left = static_cast<float>(t.gain * std::min(1.0, 1 - t.pan));
        const float right = static_cast<float>(t.gain * std::min(1.0, 1 + t.pan));
        Filters filters(t, rate_);
        double pos = 0;
        for (int64_t i = 0; i < count; ++i) {
            const int64_t idx = static_cast<int64_t>(pos);
            // Interpolation needs the following frame too, so the note ends at the sample's last
            // frame. The sample plays once and does not repeat, however long the hold.
            if (idx + 1 >= frames) break;
            int64_t at = first + i;
            if (at >= frames_) {
                if (!wrap_) break;
                at %= frames_;
            }
            const double s = static_cast<double>(i) / rate_;
            const double frac = pos - static_cast<double>(idx);
            double x = 0;
            for (int c = 0; c < ch; ++c) {
                const double a = data[static_cast<size_t>(idx * ch + c)], b = data[static_cast<size_t>((idx + 1) * ch + c)];
                // Channels are averaged to one, since the filters and panning work on a single
                // signal.
                x += (a + (b - a) * frac) / ch;
            }
            x = filters.Apply(x);
            Add(at, static_cast<float>(x * Envelope(t, s, n.held) * Tremolo(t, s)), left, right);
            // base already holds the starting pitch, so only the pitch relative to n.from is
            // applied here; this is how slide, contour and vibrato reach samples, drums included.
            pos += step0 * Pitch(t, n, ratio, s) / n.from;
        }
    }

private:
    double NextNoise() {
        // A fixed generator, so a recipe always renders the same clip.
        seed_ = seed_ * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23, less 1, give values from -1 up to just below 1.
        return static_cast<double>(seed_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

    int rate_;
    int64_t frames_;
    bool wrap_;
    int channels_;
    uint32_t seed_;
    std::vector<float> out_;
};

// One timbre for the whole track; Prepare copies it into each of the track's voices.
struct TrackSpec {
    Timbre timbre;
    std::vector<Note> notes;
};

// Splits a note line into its tokens: notes, chords (C4+E4), hits (x), rests (-), holds (_).
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        // Bar lines separate tokens like spaces and have no timing of their own: "C4|E4" is two
        // tokens.
        if (std::isspace(static_cast<unsigned char>(c)) || c == '|') {
            if (!cur.empty()) out.push_back(std::move(cur));
            // A moved-from string has an unspecified value, so it is cleared before reuse.
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

// A note of a kit must be one of its drums.
void CheckDrum(const Timbre& t, double hz, const std::string& name) {
    // The lookup uses the key nearest the note's frequency as KeyOf gives it. Timbres without a
    // kit pass unchecked.
    if (t.instrument && t.instrument->kit && !t.instrument->Find(Instrument::KeyOf(hz)))
        Fail("kit \"" + t.instrument->name + "\" has no drum at \"" + name + "\"");
}

// voices: how many the recipe holds before this track; the track's own notes are counted, with
// its repeats, before any is made.
TrackSpec ParseTrack(const json& j, double tempo, int sampleRate, const InstrumentSet& instruments, size_t voices) {
    // Turns a note line into notes in seconds. At tempo 120 with step 0.5, a token lasts 0.25 s,
    // so "C4 _ E4" gives C4 at 0 held 0.5 s and E4 at 0.5 s held 0.25 s.
    CheckKeys(j, "a track", {HAYLOFT_VOICE_KEYS, "notes", "step", "repeat", "at", "freq", "drum", "slide", "hold"});
    TrackSpec track;
    track.timbre = ParseTimbre(j, sampleRate, instruments);
    auto notes = j.find("notes");
    if (notes == j.end() || !notes->is_string()) Fail("a track needs \"notes\", a line of note names");
    const double beat = 60.0 / tempo;
    const double step = Number(j, "step", 1, 1.0 / 64, 64);
    const int repeat = static_cast<int>(Number(j, "repeat", 1, 1, 256));
    // Counted in beats, unlike the "at" of a sound, which is in seconds.
    const double at = Number(j, "at", 0, 0, 4096);
    double hitFreq = Frequency(j, "freq", 440, sampleRate);
    if (auto d = j.find("drum"); d != j.end()) {
        const int key = d->is_string() ? Instrument::DrumKey(d->get<std::string>()) : -1;
        if (key < 0) Fail("unknown drum " + d->dump() + " (kick, snare, clap, hat, openhat, shaker, ...)");
        if (!track.timbre.instrument || !track.timbre.instrument->kit) Fail("\"drum\" needs a \"kit\"");
        // The drum's key becomes a frequency, so an "x" takes the same path as a named note and is
        // mapped back to a key when its sample is looked up. This replaces a "freq" given
        // alongside.
        hitFreq = 440.0 * std::pow(2.0, (key - 69) / 12.0);
    }
    const double slide = Number(j, "slide", 1, 1.0 / 64, 64);
    const double hold = Number(j, "hold", 1, 0, 1);

    const std::vector<std::string> tokens = Tokens(notes->get<std::string>());
    if (tokens.empty()) Fail("a track's \"notes\" are empty");
    size_t perPass = 0;
    // A chord counts once per member, as each becomes its own voice: "C4+E4 - x" is 3 a pass, and
    // 12 with repeat 4.
    for (const std::string& tok : tokens)
        if (tok != "_" && tok != "-") perPass += 1 + static_cast<size_t>(std::count(tok.begin(), tok.end(), '+'));
    if (voices + perPass * static_cast<size_t>(repeat) > static_cast<size_t>(SoundSynth::kMaxVoices))
        Fail("the recipe plays more than " + std::to_string(SoundSynth::kMaxVoices) + " notes (repeats counted)");
    track.notes.reserve(perPass * static_cast<size_t>(repeat));
    double beatPos = at;
    std::vector<size_t> open;  // indices of the notes the last token started (extended by "_")
    for (int r = 0; r < repeat; ++r) {
        for (const std::string& tok : tokens) {
            if (tok == "_") {
                // Lengthens the whole chord last started. After a rest, or at the start of a pass,
                // open is empty and the token is simply silence.
                for (size_t i : open) track.notes[i].held += step * beat;
            } else if (tok == "-") {
                open.clear();
            } else {
                open.clear();
                size_t from = 0;
                // The bound includes tok.size(), so a trailing plus, as in "C4+", yields an empty
                // name that NoteFrequency rejects.
                while (from <= tok.size()) {
                    size_t plus = tok.find('+', from);
                    std::string name = tok.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                    double f = name == "x" ? hitFreq : SoundSynth::NoteFrequency(name);
                    if (f >= sampleRate / 2.0) Fail("note \"" + name + "\" is too high");
                    CheckDrum(track.timbre, f, name);
                    open.push_back(track.notes.size());
                    // slide is a ratio from start to end pitch: 2 rises an octave over the hold.
                    track.notes.push_back({beatPos * beat, step * beat, f, f * slide});
                    if (plus == std::string::npos) break;
                    from = plus + 1;
                }
            }
            // The position runs on through the repeats, so passes follow one another without a
            // gap. Chord members share one step.
            beatPos += step;
        }
        open.clear();
    }
    // Applied last, so it shortens the full length including "_" extensions, while the start times
    // stay put.
    for (Note& n : track.notes) n.held *= hold;
    return track;
}

}  // namespace

// Converts a name to Hz in equal temperament with A4 = 440. C4 is midi 60, about 261.63 Hz; Bb2 is
// 12 * 3 + 10 = 46, about 116.54 Hz. The letter may be in either case, but a flat is a lower-case
// b.
double SoundSynth::NoteFrequency(std::string_view note) {
    // Semitones above C, because octave numbers change at C rather than at A.
    static constexpr int kOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // Declared to return double so that "return bad()" fits the function, though Fail throws
    // before it could.
    auto bad = [&]() -> double { Fail("bad note \"" + std::string(note) + "\" (like C4, F#3, Bb2)"); };
    if (note.size() < 2) return bad();
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return bad();
    int semitone = kOffsets[letter - 'A'];
    size_t i = 1;
    // The semitone may leave 0..11 and still come out right: Cb4 is -1 + 60 = 59, the same as B3.
    if (note[i] == '#') ++semitone, ++i;
    else if (note[i] == 'b') --semitone, ++i;
    if (i >= note.size()) return bad();
    bool negative = note[i] == '-';
    if (negative) ++i;
    if (i >= note.size()) return bad();
    int octave = 0;
    for (; i < note.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(note[i]))) return bad();
        octave = octave * 10 + (note[i] - '0');
        // Tested after each digit, so a long run of digits is refused before it could overflow.
        if (octave > 10) return bad();
    }
    if (negative) octave = -octave;
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// A recipe read and checked, ready to render.
struct Plan {
    // gain scales the summed mix; level is the loudness in dB that Master later aims for. tempo
    // and beats stay 0 when the recipe leaves them out.
    double gain = 1, level = SoundSynth::kLevel, tempo = 0, beats = 0;
    bool allInstruments = false;  // every voice plays a sampled instrument or kit
    uint32_t seed = 1;
    bool loop = false, stereo = false;
    int64_t frames = 1;
    std::vector<std::pair<Timbre, Note>> voices;
};

// Does the checking that rendering relies on, and makes no audio. Its limits on voices, summed
// seconds and length bound the work and memory a recipe can ask for before any of it is spent.
Plan Prepare(const nlohmann::json& recipe, int sampleRate, const InstrumentSet& instruments) {
    Plan plan;
    try {
        CheckKeys(recipe, "the recipe",
                  {"gain", "level", "length", "tempo", "beats", "seed", "sounds", "tracks", "comment"});
        const double gain = Number(recipe, "gain", 1, 0, 4);
        plan.level = Number(recipe, "level", SoundSynth::kLevel, -40, -6);
        const double tempo = Number(recipe, "tempo", 0, 0, 1000);
        const double beats = Number(recipe, "beats", 0, 0, 4096);
        const double length = Number(recipe, "length", 0, 0, SoundSynth::kMaxSeconds);
        // A double holds every 32-bit integer exactly, so the seed survives the trip through
        // Number.
        const uint32_t seed = static_cast<uint32_t>(Number(recipe, "seed", 1, 0, 4294967295.0));
        if (beats > 0 && tempo <= 0) Fail("\"beats\" needs \"tempo\"");
        if (beats > 0 && length > 0) Fail("give \"length\" or \"beats\", not both");

        std::vector<std::pair<Timbre, Note>> voices;
        if (auto it = recipe.find("sounds"); it != recipe.end()) {
            if (!it->is_array()) Fail("\"sounds\" must be a list");
            if (it->size() > static_cast<size_t>(SoundSynth::kMaxVoices))
                Fail("the recipe has more than " + std::to_string(SoundSynth::kMaxVoices) + " sounds");
            for (const json& s : *it) {
                CheckKeys(s, "a sound", {HAYLOFT_VOICE_KEYS, "freq", "to", "at", "duration"});
                Note n;
                n.from = Frequency(s, "freq", 440, sampleRate);
                // Without "to" the sound ends where it began, so its pitch does not slide.
                n.to = Frequency(s, "to", n.from, sampleRate);
                n.start = Number(s, "at", 0, 0, SoundSynth::kMaxSeconds);
                n.held = Number(s, "duration", 0.1, 0, SoundSynth::kMaxSeconds);
                Timbre t = ParseTimbre(s, sampleRate, instruments);
                CheckDrum(t, n.from, "freq");
                voices.push_back({std::move(t), n});
            }
        }
        if (auto it = recipe.find("tracks"); it != recipe.end()) {
            if (!it->is_array()) Fail("\"tracks\" must be a list");
            if (tempo <= 0) Fail("tracks need \"tempo\" (beats per minute)");
            for (const json& t : *it) {
                // Passing the count so far makes the voice limit apply to sounds and tracks
                // together.
                TrackSpec track = ParseTrack(t, tempo, sampleRate, instruments, voices.size());
                for (const Note& n : track.notes) voices.push_back({track.timbre, n});
            }
        }
        if (voices.empty()) Fail("the recipe has no \"sounds\" or \"tracks\"");
        double sounding = 0;
        for (auto& [t, n] : voices) sounding += n.held + t.release;  // a loop renders a long tail wrapped, all of it
        if (sounding > SoundSynth::kMaxVoiceSeconds)
            Fail("its notes sound " + std::to_string(std::lround(sounding)) + " seconds summed, more than " +
                 std::to_string(std::lround(SoundSynth::kMaxVoiceSeconds)) + ": too much to render");

        const bool loop = beats > 0;
        double seconds = 0;
        // "beats" is what makes a recipe a loop, and fixes its length: 16 beats at tempo 120 are 8
        // seconds. Otherwise "length" decides, cutting notes that run past it, and failing that
        // the clip lasts until the final release has ended.
        if (loop) seconds = beats * 60 / tempo;
        else if (length > 0) seconds = length;
        else
            for (auto& [t, n] : voices) seconds = std::max(seconds, n.start + n.held + t.release);
        if (seconds > SoundSynth::kMaxSeconds) Fail("the recipe is longer than 60 seconds");
        // At least one frame, so the buffer is not empty even when the notes have no duration.
        const int64_t frames = std::max<int64_t>(1, std::llround(seconds * sampleRate));
        if (loop)
            for (auto& [t, n] : voices)
                if (n.start * sampleRate >= static_cast<double>(frames)) Fail("a note starts after the loop's end");

        // One panned voice makes the whole clip stereo.
        plan.stereo = std::any_of(voices.begin(), voices.end(), [](auto& v) { return v.first.pan != 0; });
        plan.allInstruments =
            std::all_of(voices.begin(), voices.end(), [](auto& v) { return v.first.instrument != nullptr; });
        plan.tempo = tempo;
        plan.beats = beats;
        plan.gain = gain;
        plan.seed = seed;
        plan.loop = loop;
        plan.frames = frames;
        plan.voices = std::move(voices);
        return plan;
    } catch (const nlohmann::json::exception& e) {
        // Library exceptions are rethrown as the type Fail uses, so callers have one kind to catch
        // for a bad recipe.
        throw std::invalid_argument(e.what());
    }
}

}  // namespace

// Gives the channel count and length Render would produce, without the cost of rendering, and
// throws for the same recipes Prepare refuses.
SoundSynth::Shape SoundSynth::Check(const nlohmann::json& recipe, int sampleRate, const InstrumentSet& instruments) {
    Plan plan = Prepare(recipe, sampleRate, instruments);
    return {plan.stereo ? 2 : 1, plan.frames};
}

// Voices are played in recipe order, which with the seed makes the noise repeatable. The level is
// just passed on in the Result; bringing the samples to it is left to Master.
SoundSynth::Result SoundSynth::Render(const nlohmann::json& recipe, int sampleRate, const InstrumentSet& instruments) {
    Plan plan = Prepare(recipe, sampleRate, instruments);
    Renderer r(sampleRate, plan.frames, plan.loop, plan.stereo ? 2 : 1, plan.seed);
    for (auto& [t, n] : plan.voices) r.Play(t, n);

    Result result;
    result.channels = plan.stereo ? 2 : 1;
    result.loop = plan.loop;
    result.level = plan.level;
    result.samples = std::move(r.samples());
    float peak = 0;
    for (float& s : result.samples) {
        // The gain goes in before the peak is measured, so the overload test sees the final mix.
        s *= static_cast<float>(plan.gain);
        peak = std::max(peak, std::abs(s));
    }
    if (peak > 1) {
        // Scaled rather than clipped: a recipe that is too loud still sounds right, and says so.
        const float k = 0.98f / peak;
        for (float& s : result.samples) s *= k;
        result.warning = "mix peaks at " + std::to_string(peak) + ", scaled down; lower its gains";
    }
    return result;
}

// Mean power of the loudest 25 ms stretch, in dB relative to a constant 1; a steady 0.5 reads
// about -6. Judging a short window keeps a brief sound from reading quiet because of the silence
// around it. Silence and empty input return -200, a value Master tests for.
double SoundSynth::LoudestWindowDb(const std::vector<float>& samples, int channels, int sampleRate) {
    const size_t ch = static_cast<size_t>(std::max(1, channels));
    const size_t frames = samples.size() / ch;
    // At 48000 Hz a window is 1200 frames and moves on by 240.
    const size_t window = static_cast<size_t>(0.025 * sampleRate), hop = static_cast<size_t>(0.005 * sampleRate);
    double loudest = 0;
    // The first pass runs whatever the length, so a clip shorter than a window is measured over
    // what it has.
    for (size_t from = 0; from == 0 || from + window <= frames; from += hop) {
        const size_t to = std::min(frames, from + window);
        double sum = 0;
        for (size_t i = from * ch; i < to * ch; ++i) sum += double(samples[i]) * samples[i];
        // Averaged over frames and channels together, so a stereo clip with one silent side reads
        // about 3 dB lower than the same sound on both.
        if (to > from) loudest = std::max(loudest, sum / double((to - from) * ch));
        if (to == frames) break;
    }
    return loudest > 0 ? 10 * std::log10(loudest) : -200;
}

// Works in place, and the order matters: removing the offset and fading the ends both change the
// loudness, so the level is measured after them and the gain comes last.
void SoundSynth::Master(Result& r, int sampleRate) {
    const size_t ch = static_cast<size_t>(r.channels);
    const size_t frames = r.samples.size() / ch;
    if (frames == 0) return;
    // No offset from zero. A loop wraps, so its mean simply goes; a one-shot loses it under a
    // raised-cosine bump (as much in sum), which leaves its first and last samples alone.
    for (size_t c = 0; c < ch; ++c) {
        double sum = 0;
        for (size_t i = 0; i < frames; ++i) sum += r.samples[i * ch + c];
        const double mean = sum / double(frames);
        for (size_t i = 0; i < frames; ++i) {
            // With two or more frames the weights add up to the frame count, so the bump removes
            // the same sum as a flat offset would: over 4 frames they are about 0.29, 1.71, 1.71
            // and 0.29.
            const double w = r.loop ? 1 : 1 - std::cos(2 * std::numbers::pi * (double(i) + 0.5) / double(frames));
            r.samples[i * ch + c] -= static_cast<float>(mean * w);
        }
    }
    if (!r.loop) {
        // Fades of 1 ms in and 4 ms out: no step at either end.
        const size_t in = std::min(frames, static_cast<size_t>(0.001 * sampleRate));
        // Both lengths are capped at the clip's own, which keeps the indexing in range; in a clip
        // under 5 ms the two fades overlap and multiply.
        const size_t out = std::min(frames, static_cast<size_t>(0.004 * sampleRate));
        for (size_t i = 0; i < in; ++i) {
            // The gain is 0 at i = 0 in both fades, so a one-shot begins and ends on exactly zero.
            // Loops skip this, as a fade would be heard at each turn.
            const float g = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(in)));
            for (size_t c = 0; c < ch; ++c) r.samples[i * ch + c] *= g;
        }
        for (size_t i = 0; i < out; ++i) {
            const float g = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(out)));
            for (size_t c = 0; c < ch; ++c) r.samples[(frames - 1 - i) * ch + c] *= g;
        }
    }
    const double loudest = LoudestWindowDb(r.samples, r.channels, sampleRate);
    // Silence has no level to raise, and the gain worked out from -200 dB would be enormous.
    if (loudest <= -200) return;
    float peak = 0;
    for (float s : r.samples) peak = std::max(peak, std::abs(s));
    // Decibels to an amplitude factor: from -26 dB to a level of -20, k is about 1.995.
    double k = std::pow(10.0, (r.level - loudest) / 20);
    const float limit = r.loop ? kPeakLoop : kPeakOneShot;
    // The peak limit wins over the loudness target, so a clip with sharp peaks ends up quieter
    // than its level. With a peak of 0.6 and k of 1.995 the peak would reach about 1.2, so k drops
    // to limit / 0.6.
    if (peak * k > limit) k = limit / peak;
    for (float& s : r.samples) s = static_cast<float>(s * k);
}

// Lists the names a recipe refers to, without repeats and in order of first use, sounds before
// tracks. It needs no InstrumentSet, so it can tell a caller what to load before the recipe is
// prepared. Malformed parts are skipped, not reported; that is left to Prepare.
std::vector<std::string> SoundSynth::InstrumentNames(const nlohmann::json& recipe) {
    std::vector<std::string> names;
    if (!recipe.is_object()) return names;
    for (const char* list : {"sounds", "tracks"}) {
        auto it = recipe.find(list);
        if (it == recipe.end() || !it->is_array()) continue;
        for (const json& voice : *it) {
            if (!voice.is_object()) continue;
            for (const char* key : {"instrument", "kit"})
                if (auto v = voice.find(key); v != voice.end() && v->is_string()) {
                    const std::string name = v->get<std::string>();
                    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
                }
        }
    }
    return names;
}

// Keeps a recipe as notes instead of rendering it. Null, as opposed to an exception, means the
// recipe is valid but does not qualify: it must loop, and each voice must play an instrument or
// kit.
std::shared_ptr<const NoteSequence> SoundSynth::MakeSequence(const nlohmann::json& recipe, int sampleRate,
                                                         const InstrumentSet& instruments) {
    Plan plan = Prepare(recipe, sampleRate, instruments);
    if (!plan.loop || !plan.allInstruments) return nullptr;
    auto seq = std::make_shared<NoteSequence>();
    seq->tempo = plan.tempo;
    seq->beats = plan.beats;
    const double beat = 60.0 / plan.tempo;
    for (auto& [t, n] : plan.voices) {
        const Instrument::Sample* sample = t.instrument->Find(Instrument::KeyOf(n.from));
        if (!sample) continue;
        NoteSequence::Note note;
        // Prepare works in seconds, so times are divided back into beats, which lets the tempo
        // change during play: a start of 1 s at tempo 120 is beat 2.
        note.beat = n.start / beat;
        note.beats = n.held / beat;
        // A raw pointer into the instrument's clip, valid because the sequence also holds the
        // instrument itself, added below once however many notes use it.
        note.sample = sample->clip.get();
        const double base = t.instrument->kit ? 1.0 : n.from / (440.0 * std::pow(2.0, (sample->key - 69) / 12.0));
        // Pitch ratio alone, without the correction for the clip's sample rate that PlaySample
        // applies; the field is defined relative to the sample's own rate.
        note.rate = base;
        // The recipe's gain is folded into each note, as there is no finished mix here to scale
        // afterwards.
        note.left = static_cast<float>(plan.gain * t.gain * std::min(1.0, 1 - t.pan));
        note.right = static_cast<float>(plan.gain * t.gain * std::min(1.0, 1 + t.pan));
        // At least 5 ms, so a note with release 0 still ends in a short fade and not a step.
        note.release = static_cast<float>(std::max(0.005, t.release));
        seq->notes.push_back(note);
        if (std::find(seq->instruments.begin(), seq->instruments.end(), t.instrument) == seq->instruments.end())
            seq->instruments.push_back(t.instrument);
    }
    // The mixer walks the notes with a single next-note index, so they must be in rising beat
    // order, while the plan lists them track by track. The stable sort keeps notes on the same
    // beat in recipe order.
    std::stable_sort(seq->notes.begin(), seq->notes.end(),
                     [](const NoteSequence::Note& a, const NoteSequence::Note& b) { return a.beat < b.beat; });
    return seq;
}

}  // namespace engine
