/*
 * Runs the audio system against three kinds of output: an SDL device that cannot open, the silent
 * output, and SDL's dummy driver. The first two advance with the frames the harness steps, so
 * playback ends after an exact number of steps; the dummy driver runs in real time and has to be
 * polled. Each case also calls Reset() and checks that sources carry on or can play again.
 */
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/core/GameObject.h"
#include "support/Guards.h"
#include "support/Harness.h"

namespace {

using engine::AudioSource;
using engine::AudioSystem;
using engine::GameObject;
using engine::LogLevel;

using hayloft::test::EnvGuard;
using hayloft::test::OutputGuard;

AudioSource* Source(engine::AudioClipPtr clip) {
    auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    return s;
}

TEST(AudioDevice, FailingDeviceWarnsOnceAndPlaysSilentlyOnTime) {
    // The guards come before the harness, so the driver name and output choice are in place when
    // the engine starts and outlast it on the way out.
    EnvGuard driver("SDL_AUDIODRIVER", "no-such-driver");
    OutputGuard device(AudioSystem::EOutput::Device);
    hayloft::test::Harness h;
    AudioSource* s = Source(hayloft::test::Constant(0.5f, 1.0));
    // One second of clip at pitch 2 lasts half a second, which is 30 frames: still playing after
    // 29, over after one more.
    s->pitch = 2;
    s->Play();
    EXPECT_FALSE(AudioSystem::Instance().deviceOpen());
    EXPECT_EQ(h.CountLogs("Audio device unavailable, running silent: "), 1);
    EXPECT_NE(h.CountLogs("no-such-driver"), 0) << "the reason names what failed";

    h.Step(29);
    EXPECT_TRUE(s->isPlaying());
    h.Step();
    EXPECT_FALSE(s->isPlaying()) << "timed by the frame clock: half a second at pitch 2";
    h.Step(120);
    EXPECT_EQ(h.CountLogs("Audio device unavailable"), 1) << "no warning loop";
    for (const auto& line : h.logs()) EXPECT_NE(line.level, LogLevel::Error) << line.text;

    // A reset tries the device again, and says that it failed.
    EXPECT_FALSE(AudioSystem::Instance().Reset());
    // The second warning comes from the explicit reset; the 120 frames before it added none.
    EXPECT_EQ(h.CountLogs("Audio device unavailable, running silent: "), 2);
    // The failed reset must leave the silent timing in working order: the clip again lasts 30
    // frames.
    s->Play();
    h.Step(30);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioDevice, SilentOutputResetsSuccessfullyAndKeepsItsClock) {
    hayloft::test::Harness h;
    AudioSystem& audio = AudioSystem::Instance();
    AudioSource* s = Source(hayloft::test::Constant(0.5f, 1.0));
    s->Play();
    h.Step(10);
    EXPECT_TRUE(audio.Reset());
    EXPECT_NE(audio.silentOutput(), nullptr);
    // 10 frames before the reset and 50 after make the 60 that a one-second clip needs. Had the
    // reset restarted the source or lost time, it would still be playing.
    h.Step(50);
    EXPECT_FALSE(s->isPlaying()) << "ended on time across the reset";
    EXPECT_EQ(h.CountLogs("Audio device"), 0);
}

// SDL's dummy driver pulls from its own thread in real time, like a sound card.
TEST(AudioDevice, SdlDevicePullsTheMixerFromItsThread) {
    EnvGuard driver("SDL_AUDIODRIVER", "dummy");
    OutputGuard device(AudioSystem::EOutput::Device);
    hayloft::test::Harness h;
    AudioSystem& audio = AudioSystem::Instance();
    ASSERT_TRUE(audio.deviceOpen()) << (h.logs().empty() ? "" : h.logs().back().text);
    EXPECT_EQ(audio.outputName(), "dummy");
    EXPECT_EQ(audio.silentOutput(), nullptr);

    // The clip is long and looped, so it cannot end while the test waits on a slow machine.
    AudioSource* s = Source(hayloft::test::Constant(0.5f, 30.0));
    s->loop = true;
    s->Play();
    // The device thread keeps its own time, so a number of steps says nothing about the position.
    // This polls until the source has passed the given time, with a limit so that a stuck device
    // fails the test instead of hanging it.
    auto advanced = [&](float beyond) {
        for (int i = 0; i < 500; ++i) {  // up to 5 s of real time
            h.Step();
            if (s->time() > beyond) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    EXPECT_TRUE(advanced(0.05f));

    // Reopening keeps every voice: the source plays on from where it was.
    const float before = s->time();
    EXPECT_TRUE(audio.Reset());
    EXPECT_TRUE(audio.deviceOpen());
    EXPECT_TRUE(h.HasLog(LogLevel::Info, "Audio output reset: dummy"));
    EXPECT_TRUE(s->isPlaying());
    // Being flagged as playing is not enough: the position must also move on past where it stood,
    // which shows that the reopened device is pulling sound.
    EXPECT_TRUE(advanced(before + 0.05f));
}

}  // namespace
