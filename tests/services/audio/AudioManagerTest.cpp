// The music service: switching and cross-fades heard on the mixer's output, volume scale, the
// one-instance rule, fades that meet on one source, and bringing audio back after the background.
#include "services/audio/AudioManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "services/AudioFixture.h"
#include "services/audio/AudioStarter.h"
#include "support/Harness.h"

using namespace engine;
using audio_test::MakeMusic;
using audio_test::Music;
using audio_test::OutputMeter;
using EMusic = AudioManager::EMusic;
using hayloft::test::Harness;

namespace {

constexpr int kLeft = 0, kRight = 1;

// A component that answers the app's resume with its own request.
struct ResumeHandler : Component {
    std::function<void()> onResume;
    void OnApplicationPause(bool paused) override {
        if (!paused && onResume) onResume();
    }
};

TEST(AudioManager, ADiscoStarterPausesTheThemeAndTheEndOfTheGameCrossFadesBack) {
    Harness h;
    OutputMeter out;
    Music m = MakeMusic(EMusic::MainTheme);

    // Created with the main theme fading in over musicFadeTime (1 s at 60 frames a second).
    h.Step(30);
    EXPECT_NEAR(out.Level(kLeft), 0.8f * 30 / 60, 2e-3f);
    h.Step(32);
    EXPECT_NEAR(out.Level(kLeft), 0.8f, 1e-4f);
    EXPECT_EQ(out.Level(kRight), 0.0f);

    // The mini-game's content plays the music at half its authored volume.
    AudioManager::SetMusicVolumeScale(0.5f, true);
    h.Step();
    EXPECT_NEAR(out.Level(kLeft), 0.4f, 1e-4f);

    GameObject* discoScene = GameObject::Create("Disco");
    discoScene->SetActive(false);
    auto* starter = discoScene->AddComponent<AudioStarter>();
    starter->music = EMusic::DiscoTheme;
    discoScene->SetActive(true);
    h.Step();
    EXPECT_TRUE(m.main->isPaused());
    EXPECT_EQ(AudioManager::instance->currentMusicAudio.get(), m.disco);
    EXPECT_NEAR(out.Level(kLeft), 0.0f, 1e-6f) << "paused at once";
    EXPECT_NEAR(out.Level(kRight), 0.6f * 0.5f, 1e-4f) << "at once, at its authored volume times the scale";
    const float pausedAt = m.main->time();
    h.Step(30);
    EXPECT_EQ(m.main->time(), pausedAt);

    // The end of the mini-game: the disco fades from the main theme's level, the theme fades in.
    AudioManager::PlayMusic(EMusic::MainTheme, false, true);
    for (int frame = 1; frame <= 59; ++frame) {
        h.Step();
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        ASSERT_NEAR(out.Level(kLeft), 0.4f * frame / 60, 2e-3f);
        ASSERT_NEAR(out.Level(kRight), 0.4f * (1 - frame / 60.0f), 2e-3f);
    }
    h.Step(3);
    EXPECT_NEAR(out.Level(kLeft), 0.4f, 1e-4f);
    EXPECT_EQ(out.Level(kRight), 0.0f);
    EXPECT_FALSE(m.disco->isPlaying());
    EXPECT_FALSE(m.disco->isPaused()) << "stopped, not paused";
    EXPECT_FLOAT_EQ(m.disco->volume, 0.4f) << "its volume is put back to the fade's level";
    EXPECT_TRUE(m.main->isPlaying());
    EXPECT_NEAR(m.main->time(), pausedAt + 62 / 60.0f, 0.02f) << "resumed where it paused";
}

TEST(AudioManager, CrossFadingToTheCurrentMusicKeepsItPlayingAndMovesItToTheNewLevel) {
    Harness h;
    OutputMeter out;
    Music m = MakeMusic(EMusic::MainTheme);
    h.Step(62);
    AudioManager::SetMusicVolumeScale(0.5f, true);
    h.Step();
    ASSERT_NEAR(out.Level(kLeft), 0.4f, 1e-4f);

    // The scale is raised without touching the music; the next request for it glides up.
    AudioManager::SetMusicVolumeScale(1, false);
    AudioManager::PlayMusic(EMusic::MainTheme, false, true);
    float previous = 0.4f;
    for (int frame = 0; frame < 70; ++frame) {
        h.Step();
        const float level = out.Level(kLeft);
        ASSERT_TRUE(m.main->isPlaying()) << "frame " << frame;
        ASSERT_GE(level, previous - 1e-5f) << "no dip, frame " << frame;
        previous = level;
    }
    EXPECT_NEAR(out.Level(kLeft), 0.8f, 1e-4f);
    EXPECT_EQ(AudioManager::instance->currentMusicAudio.get(), m.main);

    // A request while it was stopped fades it in from silence.
    m.main->Stop();
    AudioManager::PlayMusic(EMusic::MainTheme, false, true);
    h.Step(30);
    EXPECT_NEAR(out.Level(kLeft), 0.4f, 2e-3f);
    h.Step(40);
    EXPECT_TRUE(m.main->isPlaying());
    EXPECT_NEAR(out.Level(kLeft), 0.8f, 1e-4f);
}

TEST(AudioManager, MusicComingBackDuringItsFadeOutIsNotStoppedByThatFade) {
    Harness h;
    OutputMeter out;
    Music m = MakeMusic(EMusic::MainTheme);
    h.Step(62);
    // A mini-game without music fades the theme out; home is pressed half-way.
    AudioManager::FadeOutCurrentMusic();
    EXPECT_EQ(AudioManager::instance->currentMusicAudio.get(), nullptr);
    h.Step(30);
    EXPECT_NEAR(out.Level(kLeft), 0.4f, 2e-3f);
    AudioManager::PlayMusic(EMusic::MainTheme, false, true);
    h.Step(120);
    EXPECT_TRUE(m.main->isPlaying());
    EXPECT_NEAR(out.Level(kLeft), 0.8f, 1e-4f);

    // A switch at once also takes the music from a fade still running on it.
    AudioManager::FadeOutCurrentMusic();
    h.Step(10);
    AudioManager::PlayMusic(EMusic::MainTheme, true, false);
    h.Step(90);
    EXPECT_TRUE(m.main->isPlaying());
    EXPECT_NEAR(out.Level(kLeft), 0.8f, 1e-4f);
}

TEST(AudioManager, SwitchesScalesAndLookUpsWithTheirEdgeCases) {
    Harness h;
    Music m = MakeMusic(EMusic::None, /*withDisco=*/false);
    AudioManager& manager = *AudioManager::instance;
    EXPECT_EQ(manager.currentMusicAudio.get(), nullptr) << "None plays nothing at creation";

    // No current music: the scale is not even stored, so a later switch uses the old one.
    AudioManager::SetMusicVolumeScale(0.5f, true);
    EXPECT_EQ(manager.musicVolumeScale, 1.0f);
    AudioManager::PlayMusic(EMusic::MainTheme, false, false);
    EXPECT_TRUE(m.main->isPlaying());
    EXPECT_FLOAT_EQ(m.main->volume, 0.8f);
    AudioManager::SetMusicVolumeScale(0.5f, true);
    EXPECT_FLOAT_EQ(m.main->volume, 0.4f);
    AudioManager::SetMusicVolumeScale(0.25f, false);
    EXPECT_FLOAT_EQ(m.main->volume, 0.4f) << "not applied";
    EXPECT_EQ(manager.musicVolumeScale, 0.25f);

    h.ClearLogs();
    AudioManager::PlayMusic(EMusic::None, true, true);
    EXPECT_TRUE(h.logs().empty());
    EXPECT_EQ(manager.currentMusicAudio.get(), m.main);

    AudioManager::PlayMusic(EMusic::DiscoTheme, true, false);
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Failed to find music of type: DiscoTheme"));
    EXPECT_EQ(manager.currentMusicAudio.get(), m.main);
    EXPECT_TRUE(m.main->isPlaying());
    EXPECT_EQ(AudioManager::GetMusicSource(EMusic::MainTheme), m.main);
    h.ClearLogs();
    EXPECT_EQ(AudioManager::GetMusicSource(EMusic::DiscoTheme), nullptr);
    EXPECT_EQ(h.CountLogs("Failed to find music of type: DiscoTheme"), 1);

    // The authored volume is the one seen at creation, whatever the source is set to later.
    EXPECT_FLOAT_EQ(manager.AuthoredVolume(m.main), 0.8f);
}

TEST(AudioManager, WithoutAManagerTheOperationsDoNothingAndReinitRaises) {
    Harness h;
    audio_test::OutputMeter out;
    AudioSource* loose = audio_test::Source("Loose", audio_test::OneSide(0), 0.3f);
    ASSERT_FALSE(AudioManager::instance);
    AudioManager::PlayMusic(EMusic::MainTheme, false, true);
    AudioManager::SetMusicVolumeScale(0.5f, true);
    AudioManager::FadeOutCurrentMusic();
    AudioManager::FadeIn(loose, 1);
    AudioManager::FadeOut(loose, 1, true);
    EXPECT_EQ(AudioManager::GetMusicSource(EMusic::MainTheme), nullptr);
    EXPECT_FALSE(loose->isPlaying());
    EXPECT_FLOAT_EQ(loose->volume, 0.3f);
    AudioManager::StopFade(loose);
    EXPECT_FLOAT_EQ(loose->volume, 1.0f) << "set even without a manager";

    for (int form = 0; form < 2; ++form) {
        try {
            if (form == 0) AudioManager::ReinitializeAudio(std::vector<AudioSource*>{loose});
            else AudioManager::ReinitializeAudio([] {});
            ADD_FAILURE() << "no error raised, form " << form;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Can't reinit without an instance!");
        }
    }
}

TEST(AudioManager, OneManagerSurvivesSceneLoadsAndASecondOneRemovesItself) {
    Harness h;
    Music m;
    h.BuildScene("Main", [&](Scene&) { m = MakeMusic(EMusic::MainTheme); });
    ASSERT_EQ(AudioManager::instance.get(), m.manager);
    EXPECT_EQ(m.manager->gameObject()->scene(), Engine::Get().existingPersistentScene());

    Music second;
    h.BuildScene("Main again", [&](Scene&) { second = MakeMusic(EMusic::DiscoTheme); });
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "ONLY ONE AUDIOMANAGER!"));
    EXPECT_EQ(AudioManager::instance.get(), m.manager);
    Ref<GameObject> secondObject(second.manager->gameObject());
    h.Step();
    EXPECT_FALSE(secondObject) << "the newcomer's object is destroyed";
    EXPECT_EQ(AudioManager::instance.get(), m.manager);
    h.Step(60);
    EXPECT_TRUE(m.main->isPlaying()) << "the music went on through the loads";
    EXPECT_FLOAT_EQ(m.main->volume, 0.8f);
}

TEST(AudioManager, FadesInAndOutOnTheirOwnAndStopFadeEndsThemButKeepsAPendingReinit) {
    Harness h;
    OutputMeter out;
    MakeMusic(EMusic::None);
    AudioSource* hum = audio_test::Source("Hum", audio_test::OneSide(1), 0.5f);

    AudioManager::FadeIn(hum, 0.5f);
    EXPECT_TRUE(hum->isPlaying());
    h.Step(15);
    EXPECT_NEAR(out.Level(kRight), 0.25f, 2e-3f);
    h.Step(20);
    EXPECT_NEAR(out.Level(kRight), 0.5f, 1e-4f);

    AudioManager::FadeOut(hum, 0.5f, true);
    h.Step(35);
    EXPECT_TRUE(hum->isPaused());
    EXPECT_FLOAT_EQ(hum->volume, 0.5f) << "put back for the next play";

    // StopFade in the middle of a fade: the fade ends where it was, the volume is 1, and a
    // re-initialisation that was pending still happens (once).
    hum->UnPause();
    AudioManager::FadeOut(hum, 1, false);
    h.Step(20);
    int reinits = 0;
    AudioManager::ReinitializeAudio([&] { ++reinits; });
    AudioManager::StopFade(hum);
    EXPECT_FLOAT_EQ(hum->volume, 1.0f);
    h.Step(90);
    EXPECT_TRUE(hum->isPlaying()) << "the stopped fade-out no longer stops it";
    EXPECT_NEAR(out.Level(kRight), 1.0f, 1e-4f);
    EXPECT_EQ(reinits, 1);
    EXPECT_FALSE(AudioManager::instance->restartIsQueued);
}

// The three resume handlers (and the manager's own) of one frame share one audio reset; the
// reset is counted on a real output device (SDL's dummy driver), which logs each reopening.
TEST(AudioManager, ThreeResumeHandlersInOneFrameGiveOneResetAfterWhichAllTheirAudioPlays) {
    audio_test::EnvGuard driver("SDL_AUDIODRIVER", "dummy");
    audio_test::OutputGuard device(AudioSystem::EOutput::Device);
    Harness h;
    ASSERT_TRUE(AudioSystem::Instance().deviceOpen()) << (h.logs().empty() ? "" : h.logs().back().text);
    Music m = MakeMusic(EMusic::DiscoTheme);
    AudioSource* beat = audio_test::Source("Beat", audio_test::OneSide(0));
    AudioSource* cluck = audio_test::Source("Cluck", audio_test::OneSide(1));
    AudioSource* hum = audio_test::Source("Hum", audio_test::OneSide(1));
    int beatCallbacks = 0;
    auto* a = GameObject::Create("Chickens")->AddComponent<ResumeHandler>();
    a->onResume = [&] { AudioManager::ReinitializeAudio(std::vector<AudioSource*>{beat}); };
    auto* b = GameObject::Create("Disco")->AddComponent<ResumeHandler>();
    b->onResume = [&] { AudioManager::ReinitializeAudio([&] { ++beatCallbacks; }); };
    auto* c = GameObject::Create("World")->AddComponent<ResumeHandler>();
    c->onResume = [&] { AudioManager::ReinitializeAudio(std::vector<AudioSource*>{cluck, hum}); };
    h.Step();
    ASSERT_TRUE(m.disco->isPlaying());

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        h.driver().platform().Pause(true);
        h.Step();
        AudioListener::SetPause(true);  // the platform may leave sound paused in the background
        h.driver().platform().Pause(false);
        h.Step();
        EXPECT_TRUE(AudioManager::instance->restartIsQueued);
        EXPECT_EQ(h.CountLogs("Audio output reset: "), round - 1) << "no reset in the frame of the resume";
        EXPECT_FALSE(beat->isPlaying());
        h.Step();
        EXPECT_EQ(h.CountLogs("Audio output reset: dummy"), round);
        EXPECT_FALSE(AudioListener::pause());
        for (AudioSource* s : {beat, cluck, hum, m.disco}) EXPECT_TRUE(s->isPlaying()) << s->name();
        EXPECT_EQ(beatCallbacks, round);
        EXPECT_FALSE(AudioManager::instance->restartIsQueued);
        EXPECT_TRUE(AudioManager::instance->restartQueue.empty());
        h.Step(10);
        EXPECT_EQ(h.CountLogs("Audio output reset: "), round);
        EXPECT_EQ(beatCallbacks, round);
        for (AudioSource* s : {beat, cluck, hum}) s->Stop();
    }
    EXPECT_FALSE(m.main->isPlaying()) << "only the music that played is started again";

    // A resume without a pause before it is no return from the background.
    a->onResume = nullptr, b->onResume = nullptr, c->onResume = nullptr;
    Engine::Get().SendApplicationPause(false);
    EXPECT_FALSE(AudioManager::instance->restartIsQueued);
}

TEST(AudioManager, AFailedResetIsReportedAndTheQueuedAudioStillStarts) {
    audio_test::EnvGuard driver("SDL_AUDIODRIVER", "no-such-driver");
    audio_test::OutputGuard device(AudioSystem::EOutput::Device);
    Harness h;
    MakeMusic(EMusic::None);
    AudioSource* beat = audio_test::Source("Beat", audio_test::OneSide(0));
    bool called = false;
    AudioManager::ReinitializeAudio(std::vector<AudioSource*>{beat});
    AudioManager::ReinitializeAudio([&] { called = true; });
    h.Step(2);
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "FAILED TO REINIT!"));
    EXPECT_TRUE(beat->isPlaying());
    EXPECT_TRUE(called);
}

}  // namespace
