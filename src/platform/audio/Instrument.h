#pragma once
// Instrument: a sampled instrument or drum kit, a few recorded notes that the synthesiser and the
// mixer play at any pitch by their playback rate. The notes were sampled from a General MIDI
// soundfont (scripts/render-instruments) into assets/audio/instruments/, listed by
// assets/audio/instruments/index.json, so the game needs no soundfont player when it runs.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

struct Instrument {
    struct Sample {
        int key = 60;  // MIDI key the note was recorded at (C4 = 60, A4 = 69)
        AudioClipPtr clip;
    };
    std::string name;
    bool kit = false;             // a drum kit: each key is its own drum, played at its own pitch
    std::vector<Sample> samples;  // by rising key

    // The sample to play key from: for an instrument the nearest recorded key, for a kit only
    // that key's drum (null when the kit has none).
    const Sample* Find(double key) const;

    // MIDI key of a frequency (fractional): 69 at 440 Hz.
    static double KeyOf(double hz);
    // General MIDI drum key of a name such as "kick", "snare", "hat"; -1 when unknown.
    static int DrumKey(const std::string& name);

    // The instrument or kit called name, loaded with its samples (cached while anything holds
    // it). Unknown name or unreadable samples: logged error, null.
    static std::shared_ptr<const Instrument> Load(const std::string& name);
};

// The instruments a recipe needs, loaded on the game thread and handed to the synthesiser.
using InstrumentSet = std::map<std::string, std::shared_ptr<const Instrument>>;

}  // namespace engine
