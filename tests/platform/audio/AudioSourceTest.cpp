/*
 * Tests AudioSource from Play to the mixed output, along with the listener's pause and volume and
 * the lifetime of the audio system. The harness steps 60 frames a second and the silent output
 * takes 800 mixer frames, or 1/60 s at 48000 Hz, for each, so positions and end times can be
 * worked out exactly. Tests either read the source's own state or capture the output and measure
 * its level with Rms. Starts and stops use short fades, so many checks step a frame before they
 * measure.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/GameObject.h"
#include "support/Harness.h"

namespace {

using engine::AudioListener;
using engine::AudioSource;
using engine::AudioSystem;
using engine::GameObject;
using engine::LogLevel;
using hayloft::test::Constant;
using hayloft::test::Rms;
using hayloft::test::Sine;

class AudioSourceTest : public testing::Test {
protected:
    // The object is active when the component is added, and the clip is only set afterwards, so a
    // test starts playback itself.
    AudioSource* MakeSource(const std::string& name, engine::AudioClipPtr clip) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
    // Works only while the silent output is in use: silentOutput() is null when a real device is
    // open.
    engine::NullAudioDevice& Silent() { return *AudioSystem::Instance().silentOutput(); }
    // Captures the mixed output of the next frames (800 mixer frames each at 60 fps).
    std::vector<float> Record(int frames) {
        // Clearing first means the result holds these frames only, as interleaved stereo: 6 frames
        // give 4800 samples for each channel.
        Silent().ClearCapture();
        Silent().StartCapture();
        h.Step(frames);
        Silent().StopCapture();
        return Silent().captured();
    }
    // Counts voices in the mixer, not sources. A voice lives on through its fade-out, so the count
    // can lag a frame behind Stop or Pause.
    int ActiveVoices() { return AudioSystem::Instance().mixer().Lock().activeVoices(); }

    hayloft::test::Harness h;
};

TEST_F(AudioSourceTest, PlaybackEndsAfterTheClipLengthOverPitch) {
    struct Case {
        float pitch;
        int frames;  // at 60 frames a second
    };
    // The clip lasts one second, so the frames are 60 / pitch. Checking one frame before the end
    // and then at the end catches an error of a single frame; at pitch 0.5, time reads 119 / 60 *
    // 0.5 = 0.99 just before the finish.
    for (Case c : {Case{1, 60}, Case{2, 30}, Case{0.5f, 120}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        AudioSource* s = MakeSource("Speaker", Constant(0.5f, 1.0));
        EXPECT_FLOAT_EQ(s->clip->length(), 1.0f);
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        h.Step(c.frames - 1);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), (c.frames - 1) / 60.0 * c.pitch, 1e-4);
        h.Step();
        EXPECT_FALSE(s->isPlaying());
        // A source that has run out goes back to 0 instead of staying at the clip's length.
        EXPECT_EQ(s->time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, DelayedPlayStartsOnTime) {
    AudioSource* s = MakeSource("Delayed", Constant(0.5f, 0.5));
    Silent().StartCapture();
    s->PlayDelayed(0.25f);
    // 15 frames are the whole delay of 0.25 s. isPlaying() must hold during the wait, or code that
    // polls it would take the sound for finished.
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(s->isPlaying()) << "playing while it waits";
        EXPECT_EQ(s->time(), 0.0f);
        h.Step();
    }
    // 15 more frames take the position to 0.25 s, which shows that the delay is not counted in
    // time().
    h.Step(15);
    EXPECT_NEAR(s->time(), 0.25f, 1e-5f);
    const auto& out = Silent().captured();
    // The clip is constant and never zero, so the first sample that is not zero marks the start.
    // Index first * 2 reads the left channel.
    size_t first = 0;
    while (first * 2 < out.size() && out[first * 2] == 0) ++first;
    EXPECT_EQ(first, 12000u) << "0.25 s of mixer frames";
    // 15 + 15 + 14 = 44 frames so far. The 45th completes 0.75 s.
    h.Step(14);
    EXPECT_TRUE(s->isPlaying());
    h.Step();
    EXPECT_FALSE(s->isPlaying()) << "ends 0.25 + 0.5 s after the call";
}

TEST_F(AudioSourceTest, ListenerPauseSilencesEverythingAndResumes) {
    AudioSource* music = MakeSource("Music", Sine(1000, 0.5f, 1.0));
    music->loop = true;
    music->Play();
    AudioSource* later = MakeSource("Later", Constant(0.25f, 1.0));
    // The delay is 18 frames. 6 pass before the pause, so 12, or 0.2 s, must be left when sound
    // resumes.
    later->PlayDelayed(0.3f);
    h.Step(6);

    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    // Without this frame the tail of the fade would be captured and the level would not be exactly
    // 0.
    h.Step();  // the 5 ms fade
    const float t = music->time();
    auto paused = Record(60);
    EXPECT_EQ(Rms(paused, 0, 0, paused.size() / 2), 0.0);
    EXPECT_EQ(music->time(), t) << "time stands still";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(later->isPlaying());
    EXPECT_EQ(later->time(), 0.0f) << "its delay waits too";

    AudioListener::SetPause(false);
    EXPECT_FALSE(AudioListener::pause());
    auto resumed = Record(18);  // 0.3 s; the delayed clip joins near its end
    // The range skips the first 800 mixer frames, where the sound fades back in, and stops well
    // before the delayed clip joins at about 9600. A sine with peak 0.5 has an RMS of 0.5 /
    // sqrt(2), about 0.354.
    EXPECT_NEAR(Rms(resumed, 0, 800, 4800 + 800), 0.5 / std::sqrt(2.0), 1e-3);
    EXPECT_GT(music->time(), t + 0.29f);
    EXPECT_GT(later->time(), 0.0f);
}

TEST_F(AudioSourceTest, MixedToneHasTheExpectedLevel) {
    struct Case {
        float volume;
        bool mute;
        float listener;
    };
    // Source and listener volumes multiply: 0.5 and 0.5 on a peak of 0.5 give 0.125, an RMS of
    // about 0.088. Mute overrides both.
    for (Case c : {Case{1, false, 1}, Case{0.5f, false, 1}, Case{0.5f, false, 0.5f}, Case{1, true, 1}}) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << (c.mute ? ", muted" : "") << ", listener "
                                        << c.listener);
        AudioListener::SetVolume(c.listener);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.listener);
        AudioSource* s = MakeSource("Tone", Sine(1000, 0.5f, 1.0));
        s->loop = true;
        s->volume = c.volume;
        s->mute = c.mute;
        s->Play();
        // Two frames let the start-up settle before anything is measured.
        h.Step(2);
        auto out = Record(6);  // 4800 frames: 100 whole periods
        const double expected = c.mute ? 0 : 0.5 * c.volume * c.listener / std::sqrt(2.0);
        EXPECT_NEAR(Rms(out, 0, 0, 4800), expected, 1e-4);
        // The mono tone must come out equally loud on both channels.
        EXPECT_NEAR(Rms(out, 1, 0, 4800), expected, 1e-4);
        // A change made during a frame is heard from that frame's end.
        s->volume = c.volume / 2;
        // This step takes up the new volume; recording it too would mix the old and new levels.
        h.Step();
        out = Record(6);
        EXPECT_NEAR(Rms(out, 0, 0, 4800), expected / 2, 1e-4);
        // Without this the looping tone would sound on into the next case and raise its level.
        s->Stop();
    }
}

TEST_F(AudioSourceTest, PlayPauseResumeAndStop) {
    AudioSource* s = MakeSource("Speaker", Constant(0.5f, 2.0));
    s->Play();
    h.Step(30);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // The pause is already reported, but the voice runs on for its fade of a few milliseconds.
    // After this frame the position must stay put.
    h.Step();
    const float held = s->time();
    EXPECT_NEAR(held, 0.5f, 0.006f) << "only the short fade-out runs on";
    h.Step(30);
    EXPECT_EQ(s->time(), held);

    s->Play();  // resumes a paused source where it paused
    EXPECT_TRUE(s->isPlaying());
    h.Step();
    EXPECT_NEAR(s->time(), held + 1 / 60.0f, 1e-4f);

    s->Play();  // restarts a playing one
    h.Step();
    EXPECT_NEAR(s->time(), 1 / 60.0f, 1e-4f);

    s->Pause();
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    s->Pause();
    // Unlike Play(), this does not resume the paused position. The delay is 6 frames, so after 3
    // the source is still waiting at 0.
    s->PlayDelayed(0.1f);  // a delayed play always starts from the beginning
    h.Step(3);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    // After Stop() there is no pause to undo, and a stopped source cannot be paused. Both calls
    // must leave it stopped, with both flags false.
    s->UnPause();
    s->Pause();
    h.Step();
    EXPECT_FALSE(s->isPlaying()) << "UnPause only resumes a paused source";
    EXPECT_FALSE(s->isPaused());
    // The extra frames let the last fades end, so that leftover voices would show up in the count.
    h.Step(2);
    EXPECT_EQ(ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, NoClipDisabledSourcesAndActivation) {
    AudioSource* s = MakeSource("Silent", nullptr);
    // Games may call Play() every frame, so the second call must not repeat the warning.
    s->Play();
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(h.CountLogs("AudioSource on 'Silent' has no clip"), 1) << "warned once";

    AudioSource* off = MakeSource("Off", Constant(0.5f, 1.0));
    off->SetEnabled(false);
    off->Play();
    off->Play();
    EXPECT_FALSE(off->isPlaying());
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Can not play a disabled audio source: Off"));
    EXPECT_EQ(h.CountLogs("Can not play a disabled audio source"), 1);

    // Deactivating silences a source; playOnAwake plays it again on each activation.
    AudioSource* amb = MakeSource("Ambience", Constant(0.5f, 1.0));
    amb->playOnAwake = true;
    amb->loop = true;
    // playOnAwake was set after the component was added to an active object, so the object is
    // switched off and on to give the flag an activation to act on.
    amb->gameObject()->SetActive(false);
    amb->gameObject()->SetActive(true);
    EXPECT_TRUE(amb->isPlaying());
    h.Step(10);
    amb->gameObject()->SetActive(false);
    EXPECT_FALSE(amb->isPlaying());
    // The state changes at once, while the voice needs this frame to fade out and leave the mixer.
    h.Step();
    EXPECT_EQ(ActiveVoices(), 0);
    amb->gameObject()->SetActive(true);
    EXPECT_TRUE(amb->isPlaying());
    h.Step();
    EXPECT_NEAR(amb->time(), 1 / 60.0f, 1e-4f) << "from the beginning";
}

TEST_F(AudioSourceTest, CopiesStartSilentAndDestroyedSourcesStop) {
    AudioSource* s = MakeSource("Chick", Constant(0.5f, 1.0));
    s->volume = 0.7f;
    s->pitch = 1.5f;
    s->Play();
    h.Step();
    // The copy takes over the settings and shares the clip, but not the playback that is under
    // way. Otherwise each clone of a sounding object would add a second sound.
    AudioSource* copy = engine::Instantiate(s);
    EXPECT_FLOAT_EQ(copy->volume, 0.7f);
    EXPECT_FLOAT_EQ(copy->pitch, 1.5f);
    EXPECT_EQ(copy->clip, s->clip);
    EXPECT_FALSE(copy->isPlaying());
    copy->Play();
    h.Step();
    EXPECT_EQ(ActiveVoices(), 2);
    copy->Stop();
    EXPECT_TRUE(s->isPlaying()) << "the copy's voice is its own";

    engine::Destroy(s->gameObject());
    // Destruction and the fade-out both need frames to take effect. The count of 0 covers the
    // stopped copy as well.
    h.Step(2);
    EXPECT_EQ(ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, DumpStateAndVolumeProperty) {
    AudioSource* s = MakeSource("Speaker", Constant(0.5f, 1.0, 48000));
    nlohmann::json dump;
    s->DumpState(dump);
    // The whole object is compared, so a key added to DumpState makes this fail.
    EXPECT_EQ(dump, nlohmann::json({{"clip", "dc"}, {"playing", false}, {"volume", 1.0}}));
    s->Play();
    EXPECT_TRUE(s->SetNamedProperty("volume", engine::PropertyValue(0.25f)));
    EXPECT_TRUE(s->SetNamedProperty("volume", engine::PropertyValue(3.0f)));
    EXPECT_FLOAT_EQ(s->volume, 1.0f) << "clamped to 0..1";
    // The clamped call left the volume at 1, so it is set again to have a value other than the
    // default to read back.
    s->SetNamedProperty("volume", engine::PropertyValue(0.25f));
    engine::PropertyValue v;
    ASSERT_TRUE(s->GetNamedProperty("volume", v));
    EXPECT_FLOAT_EQ(std::get<float>(v), 0.25f);
    // A name the source does not know must be refused, not quietly accepted.
    EXPECT_FALSE(s->SetNamedProperty("color", engine::PropertyValue(engine::Color{})));
    // Starts from an empty value so that nothing from the first dump can pass for the second.
    dump = {};
    s->DumpState(dump);
    EXPECT_EQ(dump["playing"], true);
    EXPECT_EQ(dump["volume"], 0.25f);
    MakeSource("Empty", nullptr)->DumpState(dump);
    // A missing clip is written as null instead of being left out, so readers of a dump always
    // find the key.
    EXPECT_TRUE(dump["clip"].is_null());
}

// Each engine gets its own audio, dropped with it: nothing dangles from one test to the next.
TEST(AudioSystem, OneAudioSystemPerEngine) {
    // Repeating the round shows what would leak: the listener volume of 0.5 set below must read
    // 1.0 again under the next engine.
    for (int round = 0; round < 3; ++round) {
        hayloft::test::Harness h;
        // Audio is created on first use, so a fresh engine has none; asking through Existing()
        // does not create it.
        EXPECT_EQ(AudioSystem::Existing(), nullptr);
        EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
        auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        s->clip = Constant(0.5f, 10.0);
        s->loop = true;
        s->Play();
        AudioListener::SetVolume(0.5f);
        ASSERT_NE(AudioSystem::Existing(), nullptr);
        h.Step(3);
        EXPECT_TRUE(s->isPlaying());
        // The engine dies with the source still playing.
    }
    // The harness of the last round is gone, and its audio system must be gone with it. From here
    // on, volume() falls back to 1.
    EXPECT_EQ(AudioSystem::Existing(), nullptr);
    AudioListener::SetVolume(0.2f);  // no engine: ignored
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

}  // namespace
