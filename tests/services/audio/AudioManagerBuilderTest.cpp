// The run's music as the main scene gets it, and the two themes: soft loops of whole bars that
// play on without a gap. Set HAYLOFT_WAV_DIR to a folder to keep what the mixer rendered as
// main_theme.wav, for listening.
#include "services/audio/AudioManagerBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "services/AudioFixture.h"
#include "support/Harness.h"

using namespace engine;
using EMusic = AudioManager::EMusic;
using hayloft::test::Harness;

namespace {

TEST(AudioManagerBuilder, TheMainSceneGetsOneManagerWithTheMainThemeFadingIn) {
    Harness h;
    AudioManager* built = nullptr;
    // The builder runs as part of a scene load, yet the manager must end up in the persistent
    // scene, where later loads leave it alone.
    h.BuildScene("Main", [&](Scene&) { built = BuildAudioManager(); });
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(AudioManager::instance.get(), built);
    EXPECT_EQ(built->gameObject()->scene(), Engine::Get().existingPersistentScene());
    struct Expect {
        EMusic kind;
        const char* clip;
        float volume;
    };
    for (Expect e : {Expect{EMusic::MainTheme, MusicSetup::kMainThemeClip, MusicSetup::kMainThemeVolume},
                     Expect{EMusic::DiscoTheme, MusicSetup::kDiscoThemeClip, MusicSetup::kDiscoThemeVolume}}) {
        AudioSource* source = AudioManager::GetMusicSource(e.kind);
        ASSERT_NE(source, nullptr) << e.clip;
        ASSERT_NE(source->clip, nullptr) << e.clip;
        EXPECT_EQ(source->clip->name(), e.clip);
        EXPECT_TRUE(source->loop);
        // The authored volume is compared, not source->volume, because the main theme has just
        // begun its fade-in and is still below its level.
        EXPECT_FLOAT_EQ(built->AuthoredVolume(source), e.volume);
    }
    AudioSource* theme = AudioManager::GetMusicSource(EMusic::MainTheme);
    EXPECT_EQ(built->currentMusicAudio.get(), theme);
    EXPECT_TRUE(theme->isPlaying());
    // Just over the one-second fade, so the theme has reached its authored volume.
    h.Step(62);
    EXPECT_FLOAT_EQ(theme->volume, MusicSetup::kMainThemeVolume);
    nlohmann::json dump;
    built->DumpState(dump);
    EXPECT_EQ(dump["currentMusic"], "MainTheme");
    EXPECT_EQ(dump["restartIsQueued"], false);
    EXPECT_FALSE(AudioManager::GetMusicSource(EMusic::DiscoTheme)->isPlaying());

    // A second build finds the manager in place, logs the error and returns null. The first
    // manager and its music carry on untouched.
    h.BuildScene("Main again", [&](Scene&) { EXPECT_EQ(BuildAudioManager(), nullptr); });
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "ONLY ONE AUDIOMANAGER!"));
    EXPECT_EQ(AudioManager::instance.get(), built);
    EXPECT_TRUE(theme->isPlaying());
}

TEST(AudioManagerBuilder, BothThemesAreSoftLoopsOfWholeBars) {
    struct Theme {
        const char* name;
        std::vector<int> bars;  // allowed lengths
    };
    for (Theme t : {Theme{MusicSetup::kMainThemeClip, {16, 32}}, Theme{MusicSetup::kDiscoThemeClip, {8, 16, 32}}}) {
        SCOPED_TRACE(t.name);
        Harness h;
        // The recipe is read straight from the asset, so the clip's length can be checked against
        // the beats and tempo it was written with.
        std::ifstream file(Application::assetPath() + "/audio/" + t.name + ".json");
        ASSERT_TRUE(file.good());
        const auto recipe = nlohmann::json::parse(file);
        const double beats = recipe.at("beats").get<double>();
        const double tempo = recipe.at("tempo").get<double>();
        // The cast drops a fraction: 66 beats would give 16.5, count as 16 bars and pass here. The
        // remainder check below catches such lengths.
        EXPECT_NE(std::find(t.bars.begin(), t.bars.end(), static_cast<int>(beats / 4)), t.bars.end())
            << beats << " beats";
        EXPECT_EQ(std::fmod(beats, 4.0), 0.0) << "whole bars of four";

        AudioClipPtr clip = AudioClip::Load(t.name);
        ASSERT_NE(clip, nullptr);
        // Beats times 60 over tempo gives seconds: 64 beats at 120 a minute would be 32 s. One
        // frame too many or too few would shift the beat each time the loop comes round.
        EXPECT_EQ(clip->frames(), std::llround(beats * 60 / tempo * Mixer::kSampleRate)) << "exactly its beats long";
        // Music played live by instruments is measured as the mixer plays it, once round.
        const std::vector<float> played =
            clip->sequence() ? hayloft::test::PlayThroughMixer(clip, clip->length(), true) : clip->samples();
        // The peak limits the loudest sample, while the RMS measures the level over the whole
        // loop, so a nearly silent clip with a single click would still fail.
        float peak = 0;
        double sum = 0;
        for (float s : played) peak = std::max(peak, std::abs(s)), sum += double(s) * s;
        const double rms = std::sqrt(sum / double(played.size()));
        EXPECT_LT(peak, 0.6f) << "as soft as the other loops";
        EXPECT_GT(rms, 0.03) << "and yet clearly there";
        // A warning or an error logged while loading or playing fails the test too, even if the
        // samples look right.
        for (const auto& line : h.logs()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    }
}

TEST(AudioManagerBuilder, TheMainThemePlaysOnSoftlyAcrossItsLoopPoint) {
    Harness h;
    audio_test::OutputMeter out;
    h.BuildScene("Main", [](Scene&) { BuildAudioManager(); });
    AudioSource* theme = AudioManager::GetMusicSource(EMusic::MainTheme);
    ASSERT_NE(theme, nullptr);
    const double loop = theme->clip->length();
    h.StepSeconds(1.2);  // the fade-in
    // Drops what was captured during the fade-in, whose quiet start would otherwise count as a gap
    // in the music.
    out.Clear();
    // Recording starts 1.2 s into the loop and lasts longer than the loop, so it is sure to pass
    // the point where the end meets the beginning.
    h.StepSeconds(loop + 2);  // a whole loop and across its end
    const std::vector<float>& mixed = out.captured();
    if (const char* dir = std::getenv("HAYLOFT_WAV_DIR")) audio_test::WriteWav(std::string(dir) + "/main_theme.wav", mixed);

    // The samples are interleaved stereo, two to a frame. The loop below reads index i * 2, which
    // is the left channel.
    const size_t frames = mixed.size() / 2;
    ASSERT_GE(frames, static_cast<size_t>((loop + 1.9) * Mixer::kSampleRate));
    float peak = 0;
    for (float s : mixed) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 0.4f) << "well under full scale at its authored volume";
    // Every quarter second has sound, the seam included: no gap, no drop-out.
    const size_t window = Mixer::kSampleRate / 4;
    // Starts at full scale, above any level the music reaches, so the first window already
    // replaces it.
    double quietest = 1;
    // The windows lie end to end, and a remainder shorter than a quarter second is left out. It
    // would hold too few samples to compare with the others.
    for (size_t at = 0; at + window <= frames; at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) sum += double(mixed[i * 2]) * mixed[i * 2];
        quietest = std::min(quietest, std::sqrt(sum / double(window)));
    }
    EXPECT_GT(quietest, 0.01);
    EXPECT_TRUE(theme->isPlaying());
}

}  // namespace
