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

enum class Wave { Sine, Triangle, Square, Saw, Noise };

[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument(what); }

void CheckKeys(const json& j, const char* where, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) Fail(std::string(where) + " must be an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            Fail(std::string("unknown key \"") + it.key() + "\" in " + where);
}

double Number(const json& j, const char* key, double fallback, double lo, double hi) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) Fail(std::string("\"") + key + "\" must be a number");
    double v = it->get<double>();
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
    if (!(f > 0 && f < sampleRate / 2.0)) Fail(std::string("\"") + key + "\" frequency out of range");
    return f;
}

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

// How a voice sounds; shared by one-shot sounds and the notes of a track.
struct Timbre {
    Wave wave = Wave::Sine;
    double gain = 1, attack = 0.005, decay = 0.1, sustain = 1, release = 0.05;
    double lowpass = 0, highpass = 0, pan = 0, duty = 0.5;
};

Timbre ParseTimbre(const json& j, int sampleRate) {
    Timbre t;
    t.wave = ParseWave(j);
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
    return t;
}

// One note to render: start frame, held seconds, frequencies at start and end of the hold.
struct Note {
    double start = 0, held = 0, from = 440, to = 440;
};

// Removes the step a naive saw or square would have at a phase wrap (band-limits the edge).
double PolyBlep(double phase, double dt) {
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

double Envelope(const Timbre& t, double s, double held) {
    auto level = [&](double at) {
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

class Renderer {
public:
    Renderer(int sampleRate, int64_t frames, bool wrap, int channels, uint32_t seed)
        : rate_(sampleRate), frames_(frames), wrap_(wrap), channels_(channels), seed_(seed),
          out_(static_cast<size_t>(frames * channels), 0.0f) {}

    void Play(const Timbre& t, const Note& n) {
        const int64_t first = static_cast<int64_t>(std::llround(n.start * rate_));
        const int64_t count = static_cast<int64_t>(std::ceil((n.held + t.release) * rate_));
        const double lpA = t.lowpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * t.lowpass / rate_) : 1;
        const double hpA = t.highpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * t.highpass / rate_) : 0;
        const double ratio = n.to / n.from;
        const float left = static_cast<float>(t.gain * std::min(1.0, 1 - t.pan));
        const float right = static_cast<float>(t.gain * std::min(1.0, 1 + t.pan));
        double phase = 0, lp = 0, hpLow = 0;
        for (int64_t i = 0; i < count; ++i) {
            int64_t at = first + i;
            if (at >= frames_) {
                if (!wrap_) break;
                at %= frames_;
            }
            const double s = static_cast<double>(i) / rate_;
            const double f = ratio == 1 || n.held <= 0 ? n.from : n.from * std::pow(ratio, std::min(1.0, s / n.held));
            const double dt = f / rate_;
            double x = 0;
            switch (t.wave) {
                case Wave::Sine: x = std::sin(2 * std::numbers::pi * phase); break;
                case Wave::Triangle: x = 4 * std::abs(phase - 0.5) - 1; break;
                case Wave::Saw: x = 2 * phase - 1 - PolyBlep(phase, dt); break;
                case Wave::Square: {
                    double p2 = phase + 1 - t.duty;
                    p2 -= std::floor(p2);
                    x = (phase < t.duty ? 1 : -1) + PolyBlep(phase, dt) - PolyBlep(p2, dt);
                    break;
                }
                case Wave::Noise: x = NextNoise(); break;
            }
            phase += dt;
            phase -= std::floor(phase);
            lp += lpA * (x - lp);
            x = lp;
            if (hpA > 0) {
                hpLow += hpA * (x - hpLow);
                x -= hpLow;
            }
            const float v = static_cast<float>(x * Envelope(t, s, n.held));
            if (channels_ == 1) {
                out_[static_cast<size_t>(at)] += v * left;
            } else {
                out_[static_cast<size_t>(at * 2)] += v * left;
                out_[static_cast<size_t>(at * 2 + 1)] += v * right;
            }
        }
    }

    std::vector<float>& samples() { return out_; }

private:
    double NextNoise() {
        // A fixed generator, so a recipe always renders the same clip.
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<double>(seed_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

    int rate_;
    int64_t frames_;
    bool wrap_;
    int channels_;
    uint32_t seed_;
    std::vector<float> out_;
};

struct TrackSpec {
    Timbre timbre;
    std::vector<Note> notes;
};

// Splits a note line into its tokens: notes, chords (C4+E4), hits (x), rests (-), holds (_).
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == '|') {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

// voices: how many the recipe holds before this track; the track's own notes are counted, with
// its repeats, before any is made.
TrackSpec ParseTrack(const json& j, double tempo, int sampleRate, size_t voices) {
    CheckKeys(j, "a track",
              {"wave", "gain", "attack", "decay", "sustain", "release", "lowpass", "highpass", "pan", "duty",
               "notes", "step", "repeat", "at", "freq", "slide", "hold", "comment"});
    TrackSpec track;
    track.timbre = ParseTimbre(j, sampleRate);
    auto notes = j.find("notes");
    if (notes == j.end() || !notes->is_string()) Fail("a track needs \"notes\", a line of note names");
    const double beat = 60.0 / tempo;
    const double step = Number(j, "step", 1, 1.0 / 64, 64);
    const int repeat = static_cast<int>(Number(j, "repeat", 1, 1, 256));
    const double at = Number(j, "at", 0, 0, 4096);
    const double hitFreq = Frequency(j, "freq", 440, sampleRate);
    const double slide = Number(j, "slide", 1, 1.0 / 64, 64);
    const double hold = Number(j, "hold", 1, 0, 1);

    const std::vector<std::string> tokens = Tokens(notes->get<std::string>());
    if (tokens.empty()) Fail("a track's \"notes\" are empty");
    size_t perPass = 0;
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
                for (size_t i : open) track.notes[i].held += step * beat;
            } else if (tok == "-") {
                open.clear();
            } else {
                open.clear();
                size_t from = 0;
                while (from <= tok.size()) {
                    size_t plus = tok.find('+', from);
                    std::string name = tok.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                    double f = name == "x" ? hitFreq : SoundSynth::NoteFrequency(name);
                    if (f >= sampleRate / 2.0) Fail("note \"" + name + "\" is too high");
                    open.push_back(track.notes.size());
                    track.notes.push_back({beatPos * beat, step * beat, f, f * slide});
                    if (plus == std::string::npos) break;
                    from = plus + 1;
                }
            }
            beatPos += step;
        }
        open.clear();
    }
    for (Note& n : track.notes) n.held *= hold;
    return track;
}

}  // namespace

double SoundSynth::NoteFrequency(std::string_view note) {
    static constexpr int kOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    auto bad = [&]() -> double { Fail("bad note \"" + std::string(note) + "\" (like C4, F#3, Bb2)"); };
    if (note.size() < 2) return bad();
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return bad();
    int semitone = kOffsets[letter - 'A'];
    size_t i = 1;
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
        if (octave > 10) return bad();
    }
    if (negative) octave = -octave;
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// A recipe read and checked, ready to render.
struct Plan {
    double gain = 1;
    uint32_t seed = 1;
    bool loop = false, stereo = false;
    int64_t frames = 1;
    std::vector<std::pair<Timbre, Note>> voices;
};

Plan Prepare(const nlohmann::json& recipe, int sampleRate) {
    Plan plan;
    try {
        CheckKeys(recipe, "the recipe", {"gain", "length", "tempo", "beats", "seed", "sounds", "tracks", "comment"});
        const double gain = Number(recipe, "gain", 1, 0, 4);
        const double tempo = Number(recipe, "tempo", 0, 0, 1000);
        const double beats = Number(recipe, "beats", 0, 0, 4096);
        const double length = Number(recipe, "length", 0, 0, SoundSynth::kMaxSeconds);
        const uint32_t seed = static_cast<uint32_t>(Number(recipe, "seed", 1, 0, 4294967295.0));
        if (beats > 0 && tempo <= 0) Fail("\"beats\" needs \"tempo\"");
        if (beats > 0 && length > 0) Fail("give \"length\" or \"beats\", not both");

        std::vector<std::pair<Timbre, Note>> voices;
        if (auto it = recipe.find("sounds"); it != recipe.end()) {
            if (!it->is_array()) Fail("\"sounds\" must be a list");
            if (it->size() > static_cast<size_t>(SoundSynth::kMaxVoices))
                Fail("the recipe has more than " + std::to_string(SoundSynth::kMaxVoices) + " sounds");
            for (const json& s : *it) {
                CheckKeys(s, "a sound",
                          {"wave", "gain", "attack", "decay", "sustain", "release", "lowpass", "highpass", "pan",
                           "duty", "freq", "to", "at", "duration", "comment"});
                Note n;
                n.from = Frequency(s, "freq", 440, sampleRate);
                n.to = Frequency(s, "to", n.from, sampleRate);
                n.start = Number(s, "at", 0, 0, SoundSynth::kMaxSeconds);
                n.held = Number(s, "duration", 0.1, 0, SoundSynth::kMaxSeconds);
                voices.push_back({ParseTimbre(s, sampleRate), n});
            }
        }
        if (auto it = recipe.find("tracks"); it != recipe.end()) {
            if (!it->is_array()) Fail("\"tracks\" must be a list");
            if (tempo <= 0) Fail("tracks need \"tempo\" (beats per minute)");
            for (const json& t : *it) {
                TrackSpec track = ParseTrack(t, tempo, sampleRate, voices.size());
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
        if (loop) seconds = beats * 60 / tempo;
        else if (length > 0) seconds = length;
        else
            for (auto& [t, n] : voices) seconds = std::max(seconds, n.start + n.held + t.release);
        if (seconds > SoundSynth::kMaxSeconds) Fail("the recipe is longer than 60 seconds");
        const int64_t frames = std::max<int64_t>(1, std::llround(seconds * sampleRate));
        if (loop)
            for (auto& [t, n] : voices)
                if (n.start * sampleRate >= static_cast<double>(frames)) Fail("a note starts after the loop's end");

        plan.stereo = std::any_of(voices.begin(), voices.end(), [](auto& v) { return v.first.pan != 0; });
        plan.gain = gain;
        plan.seed = seed;
        plan.loop = loop;
        plan.frames = frames;
        plan.voices = std::move(voices);
        return plan;
    } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument(e.what());
    }
}

}  // namespace

SoundSynth::Shape SoundSynth::Check(const nlohmann::json& recipe, int sampleRate) {
    Plan plan = Prepare(recipe, sampleRate);
    return {plan.stereo ? 2 : 1, plan.frames};
}

SoundSynth::Result SoundSynth::Render(const nlohmann::json& recipe, int sampleRate) {
    Plan plan = Prepare(recipe, sampleRate);
    Renderer r(sampleRate, plan.frames, plan.loop, plan.stereo ? 2 : 1, plan.seed);
    for (auto& [t, n] : plan.voices) r.Play(t, n);

    Result result;
    result.channels = plan.stereo ? 2 : 1;
    result.samples = std::move(r.samples());
    float peak = 0;
    for (float& s : result.samples) {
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

}  // namespace engine
