#pragma once
// Pieces shared by the audio service tests: music that sounds on one side only (so the left and
// right levels of the mixed output are the volumes of two sources), a reading of those levels
// from the silent output, a manager built from such music, and guards for the output kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/GameObject.h"
#include "services/audio/AudioManager.h"
#include "support/Guards.h"
#include "support/Harness.h"

namespace audio_test {

// A stereo clip at full level on one channel (0 left, 1 right) and silent on the other.
inline engine::AudioClipPtr OneSide(int channel, double seconds = 10) {
    const auto frames = static_cast<size_t>(seconds * engine::Mixer::kSampleRate);
    std::vector<float> samples(frames * 2, 0.0f);
    for (size_t i = 0; i < frames; ++i) samples[i * 2 + static_cast<size_t>(channel)] = 1;
    return std::make_shared<engine::AudioClip>(channel == 0 ? "left" : "right", 2, engine::Mixer::kSampleRate,
                                               std::move(samples));
}

inline engine::AudioSource* Source(const std::string& name, engine::AudioClipPtr clip, float volume = 1,
                                   engine::GameObject* parent = nullptr, bool loop = true) {
    auto* s = engine::GameObject::Create(name, parent)->AddComponent<engine::AudioSource>();
    s->clip = std::move(clip);
    s->volume = volume;
    s->loop = loop;
    return s;
}

// Keeps what the silent output renders and reads levels from it.
class OutputMeter {
public:
    OutputMeter() {
        Silent().ClearCapture();
        Silent().StartCapture();
    }
    ~OutputMeter() {
        if (auto* s = Output()) s->StopCapture();
    }
    // The level of one channel at the end of the last frame (the mean of its last 200 samples,
    // after every 5 ms gain ramp has settled).
    float Level(int channel) const {
        const auto& out = Silent().captured();
        const size_t frames = out.size() / 2;
        if (frames < 200) return 0;
        double sum = 0;
        for (size_t i = frames - 200; i < frames; ++i) sum += out[i * 2 + static_cast<size_t>(channel)];
        return static_cast<float>(sum / 200);
    }
    const std::vector<float>& captured() const { return Silent().captured(); }
    void Clear() { Silent().ClearCapture(); }

private:
    static engine::NullAudioDevice* Output() {
        auto* system = engine::AudioSystem::Existing();
        return system ? system->silentOutput() : nullptr;
    }
    static engine::NullAudioDevice& Silent() { return *engine::AudioSystem::Instance().silentOutput(); }
};

// The output kind for the systems made during a test; silent again afterwards.
using hayloft::test::EnvGuard;
using hayloft::test::OutputGuard;

// A manager with the main theme on the left (authored 0.8) and the disco theme on the right
// (authored 0.6), built inactive and woken with its fields set, as a scene would.
struct Music {
    engine::AudioSource* main = nullptr;
    engine::AudioSource* disco = nullptr;
    AudioManager* manager = nullptr;
};

inline Music MakeMusic(AudioManager::EMusic playOnAwake, bool withDisco = true) {
    Music m;
    engine::GameObject* root = engine::GameObject::Create("AudioManager");
    root->SetActive(false);
    m.manager = root->AddComponent<AudioManager>();
    m.manager->playOnAwake = playOnAwake;
    m.main = Source("MainTheme", OneSide(0), 0.8f, root);
    m.manager->mappings.push_back({AudioManager::EMusic::MainTheme, m.main});
    if (withDisco) {
        m.disco = Source("DiscoTheme", OneSide(1), 0.6f, root);
        m.manager->mappings.push_back({AudioManager::EMusic::DiscoTheme, m.disco});
    }
    root->SetActive(true);
    return m;
}

// Writes interleaved stereo as a 16-bit WAV file, for listening to what a test mixed.
inline void WriteWav(const std::string& path, const std::vector<float>& stereo) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(stereo.size() * 2);
    const uint32_t rate = engine::Mixer::kSampleRate;
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(2), u32(rate), u32(rate * 4);
    u16(4), u16(16), f.write("data", 4), u32(bytes);
    for (float x : stereo) {
        const float c = x < -1 ? -1 : (x > 1 ? 1 : x);
        u16(static_cast<uint16_t>(static_cast<int16_t>(c * 32767)));
    }
}

}  // namespace audio_test
