#pragma once
// NoteSequence: music kept as notes in beats, which the mixer plays live from sampled instruments.
// Its beat clock runs at the voice's rate, so a faster or slower tempo moves the notes in time
// and never changes their pitch; notes that ring past the loop's end go on while the loop starts
// again, so a looping sequence has no seam. Made by SoundSynth::MakeSequence from a recipe.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Instrument.h"

namespace engine {

struct NoteSequence {
    struct Note {
        double beat = 0;   // start, beats from the sequence's start
        double beats = 1;  // held this long, then released
        const AudioClip* sample = nullptr;  // kept alive by instruments
        double rate = 1;   // sample frames a frame at the sample's own rate (the note's pitch)
        float left = 1, right = 1;  // gains (the note's level and pan)
        float release = 0.1f;       // seconds from the note's end to silence
    };
    double tempo = 120;  // beats a minute at rate 1
    double beats = 4;    // length: the loop's length, or the end of a sequence that plays once
    std::vector<Note> notes;  // by rising beat
    std::vector<std::shared_ptr<const Instrument>> instruments;

    double secondsPerBeat() const { return 60.0 / tempo; }
};

}  // namespace engine
