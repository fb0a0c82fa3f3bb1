#pragma once
// AudioClip: immutable sampled sound (float, interleaved, mono or stereo, any sample rate),
// shared between the sources that play it and the mixer. Clips come from assets/audio as WAV
// files or JSON recipes that the sound synthesiser renders (see SoundSynth.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    // samples are interleaved frames; channels is 1 or 2; frequency in Hz.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

    // The clip named name from assets/audio: <name>.wav, else the recipe <name>.json. Cached by
    // name. Not found or unreadable: logs an error and returns null.
    static AudioClipPtr Load(const std::string& name);
    // A WAV file or JSON recipe at path, not cached. Failure: logged error, null.
    static AudioClipPtr LoadFile(const std::string& path, const std::string& name = {});
    // Renders a recipe (SoundSynth) at the mixer's rate. Failure: logged error, null.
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
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    int channels_;
    int frequency_;
    int64_t frames_;
    std::vector<float> samples_;
};

}  // namespace engine
