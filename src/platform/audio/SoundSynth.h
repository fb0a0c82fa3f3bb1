#pragma once
// SoundSynth: renders the small JSON sound recipes of assets/audio into samples. A recipe is a
// few voices placed in seconds ("sounds") or as note sequences in beats ("tracks"). A voice is an
// oscillator (sine, triangle, square, saw, noise) with breath noise, resonant formants, vibrato,
// tremolo, a pitch contour, an ADSR envelope and one-pole filters, or a note of a sampled
// instrument or drum kit (Instrument.h).
// A recipe with "tempo" and "beats" is a loop: its length is exactly that many beats and note
// tails that run past the end wrap to the start, so it loops without a seam. A loop whose tracks
// all play instruments is music: MakeSequence turns it into notes the mixer plays live.
// The format is described in assets/audio/README.md.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/Instrument.h"
#include "platform/audio/NoteSequence.h"

namespace engine {

class SoundSynth {
public:
    struct Result {
        int channels = 1;            // 2 when a voice is panned
        std::vector<float> samples;  // interleaved frames
        std::string warning;         // set when the mix had to be scaled down to avoid clipping
        bool loop = false;           // a loop ("beats"): no fades at its ends
        double level = kLevel;       // the recipe's "level": dBFS of its loudest 25 ms once mastered
    };

    // Renders recipe at sampleRate (Hz), with the instruments it names. Throws
    // std::invalid_argument saying what is wrong. Reads nothing but its arguments, so it may run
    // on another thread.
    static Result Render(const nlohmann::json& recipe, int sampleRate, const InstrumentSet& instruments = {});

    // How the game finishes a rendered clip, so every sound is as loud as the next: no offset
    // from zero, the loudest 25 ms brought to the clip's level (but no peak above kPeakOneShot,
    // or kPeakLoop for a loop), and a one-shot faded over its first and last milliseconds so it
    // starts and ends without a click.
    static void Master(Result& result, int sampleRate);
    static constexpr double kLevel = -20;  // dBFS of the loudest 25 ms
    static constexpr float kPeakOneShot = 0.45f, kPeakLoop = 0.55f;
    // dBFS of the loudest 25 ms (RMS over both channels), in 5 ms steps; -200 for silence.
    static double LoudestWindowDb(const std::vector<float>& samples, int channels, int sampleRate);

    // Names of the instruments and kits the recipe plays, to load before Check or Render.
    static std::vector<std::string> InstrumentNames(const nlohmann::json& recipe);
    // A loop whose every track plays an instrument or kit: its notes, for the mixer to play live
    // (the tempo then changes without the pitch). Null for any other recipe. Throws like Render.
    static std::shared_ptr<const NoteSequence> MakeSequence(const nlohmann::json& recipe, int sampleRate,
                                                        const InstrumentSet& instruments);

    // What Render would give, without rendering: the checks (same exceptions) and the size.
    struct Shape {
        int channels = 1;
        int64_t frames = 0;
    };
    static Shape Check(const nlohmann::json& recipe, int sampleRate, const InstrumentSet& instruments = {});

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
