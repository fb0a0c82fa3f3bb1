#pragma once
// SoundSynth: renders the small JSON sound recipes of assets/audio into samples. A recipe is a
// few oscillator voices (sine, triangle, square, saw, noise) with ADSR envelopes, pitch slides
// and one-pole filters, placed in seconds ("sounds") or as note sequences in beats ("tracks").
// A recipe with "tempo" and "beats" is a music loop: its length is exactly that many beats and
// note tails that run past the end wrap to the start, so it loops without a seam.
// The format is described in assets/audio/README.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class SoundSynth {
public:
    struct Result {
        int channels = 1;            // 2 when a voice is panned
        std::vector<float> samples;  // interleaved frames
        std::string warning;         // set when the mix had to be scaled down to avoid clipping
    };

    // Renders recipe at sampleRate (Hz). Throws std::invalid_argument saying what is wrong.
    // Reads nothing but its arguments, so it may run on another thread.
    static Result Render(const nlohmann::json& recipe, int sampleRate);

    // What Render would give, without rendering: the checks (same exceptions) and the size.
    struct Shape {
        int channels = 1;
        int64_t frames = 0;
    };
    static Shape Check(const nlohmann::json& recipe, int sampleRate);

    // Hz of a note name: "A4" is 440, "C4" middle C, sharps "F#3", flats "Bb2".
    // Throws std::invalid_argument for anything else.
    static double NoteFrequency(std::string_view note);

    // Longest recipe rendered, in seconds (a guard against typos that would eat memory).
    static constexpr double kMaxSeconds = 60;
    // The work a recipe may ask for, checked before anything is rendered: notes and sounds
    // together (a track's repeats counted), and the seconds they sound summed over all of them
    // (what rendering costs; the richest tune of the game is below a third of it).
    static constexpr int kMaxVoices = 4096;
    static constexpr double kMaxVoiceSeconds = 1000;
};

}  // namespace engine
