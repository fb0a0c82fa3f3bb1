#pragma once
// AudioClip: immutable sampled sound (float, interleaved, mono or stereo, any sample rate),
// shared between the sources that play it and the mixer. Clips come from assets/audio as WAV
// files or JSON recipes that the sound synthesiser renders (see SoundSynth.h). A music recipe
// played by sampled instruments becomes a sequenced clip instead: no samples of its own, but
// notes (NoteSequence.h) that the mixer plays live, its length that of the music at its own tempo.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;
struct NoteSequence;

class AudioClip {
public:
    // samples are interleaved frames; channels is 1 or 2; frequency in Hz.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
    // A sequenced clip (stereo, at the mixer's rate, as long as the sequence at its tempo).
    AudioClip(std::string name, std::shared_ptr<const NoteSequence> sequence);

    // The clip named name from assets/audio: <name>.wav, else the recipe <name>.json. Cached by
    // name. Not found or unreadable: logs an error and returns null. A recipe is checked at once
    // (its size is known) and rendered on the synthesiser's worker thread, in the order asked
    // for, so loading a scene does not wait for its sounds; the first use of its samples does.
    static AudioClipPtr Load(const std::string& name);
    // A WAV file or JSON recipe at path, not cached. Failure: logged error, null.
    static AudioClipPtr LoadFile(const std::string& path, const std::string& name = {});
    // Renders a recipe (SoundSynth) at the mixer's rate and masters it as every game sound is
    // (SoundSynth::Master), or makes a music recipe a sequenced clip. Failure: logged error, null.
    static AudioClipPtr FromRecipe(const std::string& name, const nlohmann::json& recipe);
    // Drops cached clips nothing else holds (run after a scene unload).
    static void ReleaseUnused();
    static size_t cachedCount();

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int64_t frames() const { return frames_; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }
    // Waits, on the game thread, for a recipe still being rendered (see Load).
    const std::vector<float>& samples() const;
    // False while a recipe loaded by name is still being rendered.
    bool ready() const;
    // The notes of a sequenced clip; null for a clip of samples.
    const std::shared_ptr<const NoteSequence>& sequence() const { return sequence_; }
    // Bytes of samples the clip holds (a sequenced clip: none of its own).
    size_t bytes() const { return static_cast<size_t>(frames_ * channels_) * sizeof(float) * (sequence_ ? 0 : 1); }
    // Bytes of every clip in the cache, counting shared instruments' samples once.
    static size_t cachedBytes();

private:
    struct Rendering;
    AudioClip(std::string name, int channels, int frequency, int64_t frames, std::shared_ptr<Rendering> rendering);
    void Settle() const;
    // A recipe from assets: checked now, rendered on the synthesiser's worker.
    static AudioClipPtr LoadRecipeLater(const std::string& path, const std::string& name);

    std::string name_;
    int channels_;
    int frequency_;
    int64_t frames_;
    // Rendered samples arrive here from the synthesiser's worker; taken once, on the game thread.
    mutable std::vector<float> samples_;
    mutable std::shared_ptr<Rendering> rendering_;
    std::shared_ptr<const NoteSequence> sequence_;
};

}  // namespace engine
