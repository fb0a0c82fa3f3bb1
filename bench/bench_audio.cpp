// Mixer cost: 32 playing voices with pitch, rendered in the device's 512-frame blocks.
// "core_%" is the share of one core that real-time output at 48 kHz would take (aim: under 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundSynth.h"

namespace {

using engine::AudioClip;
using engine::Mixer;

constexpr int kBlock = 512;

std::shared_ptr<const AudioClip> Tone(double hz, double seconds, int rate, int channels) {
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> s(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                0.05f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * (1 + c * 0.01) * i / rate));
    return std::make_shared<AudioClip>("tone", channels, rate, std::move(s));
}

// Share of one core: time spent rendering over the audio time rendered, in percent.
class CoreShare {
public:
    CoreShare() : start_(std::chrono::steady_clock::now()) {}
    void Report(benchmark::State& state) const {
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double audio = double(state.iterations()) * kBlock / Mixer::kSampleRate;
        state.counters["core_%"] = audio > 0 ? 100 * spent / audio : 0;
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Mono and stereo clips at 48 and 44.1 kHz, every voice at its own pitch, looping.
void BM_Mix32VoicesWithPitch(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    Mixer mixer;
    std::vector<std::shared_ptr<const AudioClip>> clips = {Tone(220, 1.5, 48000, channels),
                                                           Tone(330, 0.7, 44100, channels)};
    for (int i = 0; i < 32; ++i) {
        engine::VoiceSettings s;
        s.volume = 0.8f;
        s.pitch = 0.7f + 0.03f * static_cast<float>(i);  // 0.7 .. 1.63
        s.loop = true;
        mixer.Lock().Play(clips[static_cast<size_t>(i) % clips.size()], s);
    }
    std::vector<float> out(kBlock * Mixer::kChannels);
    CoreShare share;
    for (auto _ : state) {
        mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    share.Report(state);
}
BENCHMARK(BM_Mix32VoicesWithPitch)->Arg(1)->Arg(2)->ArgName("channels");

// The same with every voice's volume changing each block (a fade in progress on all of them).
void BM_Mix32VoicesFading(benchmark::State& state) {
    Mixer mixer;
    auto clip = Tone(220, 1.5, 48000, 1);
    std::vector<engine::VoiceHandle> voices;
    engine::VoiceSettings s;
    s.loop = true;
    for (int i = 0; i < 32; ++i) {
        s.pitch = 0.7f + 0.03f * static_cast<float>(i);
        voices.push_back(mixer.Lock().Play(clip, s));
    }
    std::vector<float> out(kBlock * Mixer::kChannels);
    int n = 0;
    CoreShare share;
    for (auto _ : state) {
        s.volume = (++n & 1) ? 0.2f : 0.9f;
        {
            auto access = mixer.Lock();
            for (size_t i = 0; i < voices.size(); ++i) {
                s.pitch = 0.7f + 0.03f * static_cast<float>(i);
                access.Configure(voices[i], s);
            }
        }
        mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    share.Report(state);
}
BENCHMARK(BM_Mix32VoicesFading);

// Rendering a four-bar music recipe (done once, when the clip first loads).
void BM_SynthesiseFourBarLoop(benchmark::State& state) {
    const nlohmann::json recipe = {
        {"tempo", 120},
        {"beats", 16},
        {"tracks",
         {{{"wave", "triangle"}, {"step", 1}, {"notes", "C3 G2 C3 G2 F2 C3 F2 C3 G2 D3 G2 D3 C3 G2 C3 E3"}},
          {{"wave", "saw"}, {"step", 0.5}, {"lowpass", 2000}, {"repeat", 4}, {"notes", "C5 E5 G5 E5 C5 E5 G5 C6"}},
          {{"wave", "noise"}, {"step", 0.5}, {"highpass", 6000}, {"repeat", 4}, {"notes", "- x - x - x - x"}}}}};
    for (auto _ : state) {
        auto r = engine::SoundSynth::Render(recipe, Mixer::kSampleRate);
        benchmark::DoNotOptimize(r.samples.data());
    }
}
BENCHMARK(BM_SynthesiseFourBarLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
