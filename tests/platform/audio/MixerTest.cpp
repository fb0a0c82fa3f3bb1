#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioTestUtil.h"
#include "platform/audio/NoteSequence.h"

namespace {

using engine::Mixer;
using engine::VoiceSettings;
using engine::VoiceState;
using hayloft::test::Constant;
using hayloft::test::MakeClip;
using hayloft::test::MaxStep;
using hayloft::test::RenderFrames;
using hayloft::test::Rms;
using hayloft::test::Sine;

// Fields not named here keep the defaults of VoiceSettings.
VoiceSettings With(float volume, float pitch = 1, bool loop = false) {
    VoiceSettings s;
    s.volume = volume;
    s.pitch = pitch;
    s.loop = loop;
    return s;
}

TEST(Mixer, OneSecondClipEndsAfterItsLengthDividedByPitch) {
    struct Case {
        float pitch;
        int clipRate;
        int64_t framesToEnd;  // mixer frames until the voice stops
    };
    // The end comes at 48000 / pitch whatever the clip's own rate. In the last case the voice
    // steps through 44100 clip frames at 2 * 44100 / 48000 = 1.8375 a frame, which takes 24000
    // mixer frames.
    const Case cases[] = {
        {1, 48000, 48000},  {2, 48000, 24000},  // pitch 2: half a second of mixer time
        {0.5f, 48000, 96000}, {1, 24000, 48000},  // a 24 kHz clip resampled up
        {2, 44100, 24000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", clip at " << c.clipRate << " Hz");
        Mixer m;
        auto h = m.Lock().Play(Constant(0.5f, 1.0, c.clipRate), With(1, c.pitch));
        // Stops one frame short of the end, so an early finish shows as Stopped here and a late
        // one as Playing after the next render.
        auto out = RenderFrames(m, c.framesToEnd - 1);
        EXPECT_EQ(m.Lock().Status(h).state, VoiceState::Playing);
        EXPECT_GT(out[(c.framesToEnd - 2) * 2], 0.1f) << "still sounding in its last frames";
        auto after = RenderFrames(m, 100);
        EXPECT_EQ(m.Lock().Status(h).state, VoiceState::Stopped);
        // Frame 0 of this block is still the clip's last frame, so silence is checked from frame
        // 1, whose left sample is at index 2.
        EXPECT_EQ(after[2], 0.0f);
    }
}

TEST(Mixer, LoopingClipRepeatsWithoutAGap) {
    // Every frame distinct and non-zero: a gap, a repeated or a dropped frame at the wrap shows.
    const int64_t len = 1000;
    Mixer m;
    m.Lock().Play(MakeClip(len, 48000, [&](int64_t i) { return float(i + 1) / len; }), With(1, 1, true));
    // 3500 frames cross the wrap three times. At pitch 1 and equal rates the samples must come
    // through exactly, hence the comparison without a tolerance.
    auto out = RenderFrames(m, 3500);
    for (int64_t i = 0; i < 3500; ++i) ASSERT_EQ(out[i * 2], float(i % len + 1) / len) << "frame " << i;

    // Resampled: ten whole periods of 100 Hz looped at pitch 1.37 must stay one continuous wave
    // (a cosine, so the wrap interpolates towards a full-scale first frame).
    Mixer m2;
    // The clip has to hold whole periods, or the seam would have a jump of its own. Pitch 1.37
    // turns 100 Hz into 137 Hz, and 20000 output frames read 27400 clip frames, which is five
    // wraps.
    auto wave = MakeClip(4800, 48000, [](int64_t i) { return float(std::cos(2 * std::numbers::pi * 100 * i / 48000.0)); });
    m2.Lock().Play(wave, With(1, 1.37f, true));
    auto out2 = RenderFrames(m2, 20000);
    for (int64_t i = 0; i < 20000; ++i)
        ASSERT_NEAR(out2[i * 2], std::cos(2 * std::numbers::pi * 137 * i / 48000.0), 2e-3) << "frame " << i;
}

TEST(Mixer, KnownToneHasTheExpectedLevel) {
    struct Case {
        float volume, listener;
    };
    for (Case c : {Case{1, 1}, Case{0.5f, 1}, Case{0.5f, 0.8f}, Case{0.25f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", listener " << c.listener);
        Mixer m;
        m.Lock().SetMasterVolume(c.listener);
        m.Lock().Play(Sine(1000, 0.5f, 1.0), With(c.volume, 1, true));
        auto out = RenderFrames(m, 9600);
        // After the 5 ms listener ramp; 4800 frames are 100 whole periods of 1 kHz.
        const double expected = 0.5 * c.volume * c.listener / std::sqrt(2.0);
        // For volume 0.5 and listener 0.8 the sine's amplitude is 0.5 * 0.5 * 0.8 = 0.2, and its
        // RMS is 0.2 / sqrt(2), about 0.1414.
        EXPECT_NEAR(Rms(out, 0, 4800, 9600), expected, 1e-4);
        EXPECT_NEAR(Rms(out, 1, 4800, 9600), expected, 1e-4) << "a mono clip plays on both sides";
    }
}

TEST(Mixer, StereoClipKeepsItsSides) {
    std::vector<float> s(4800 * 2);
    // The vector starts out zeroed, so the right side stays silent and any leak between the
    // channels would show.
    for (size_t i = 0; i < 4800; ++i) s[i * 2] = 0.25f;  // left only
    Mixer m;
    m.Lock().Play(std::make_shared<engine::AudioClip>("left", 2, 48000, std::move(s)), With(1));
    auto out = RenderFrames(m, 1000);
    EXPECT_FLOAT_EQ(out[500 * 2], 0.25f);
    EXPECT_FLOAT_EQ(out[500 * 2 + 1], 0.0f);
}

TEST(Mixer, DelayedVoiceStartsOnItsFrameAndPauseKeepsTheRestOfTheDelay) {
    Mixer m;
    auto h = m.Lock().Play(Constant(0.5f, 1.0), With(1), 0.25);
    // Blocks of 700 do not divide the delay evenly, so the start falls inside a block and must
    // still be exact to the frame.
    auto out = RenderFrames(m, 6000, 700);
    EXPECT_EQ(m.Lock().Status(h).state, VoiceState::Waiting);
    m.Lock().Pause(h);
    RenderFrames(m, 5000);  // paused: the delay does not run
    m.Lock().Resume(h);
    auto rest = RenderFrames(m, 8000, 700);
    out.insert(out.end(), rest.begin(), rest.end());
    size_t first = 0;
    while (first < out.size() / 2 && out[first * 2] == 0) ++first;
    // The paused 5000 frames are left out of the joined output: 6000 frames of delay ran before
    // the pause and 6000 after it.
    EXPECT_EQ(first, 12000u) << "0.25 s at 48 kHz";
    EXPECT_FLOAT_EQ(out[first * 2], 0.5f) << "a clip starts at its own level, not faded in";
}

TEST(Mixer, VolumeChangesPauseAndStopRampWithoutClicks) {
    Mixer m;
    auto h = m.Lock().Play(Constant(0.5f, 2.0), With(1));
    RenderFrames(m, 1000);
    const float bound = 0.5f / 240 + 1e-6f;  // a full change takes 5 ms = 240 frames

    // The level falls from 0.5 to 0.5 * 0.2 = 0.1 well within the 1000 frames rendered.
    m.Lock().Configure(h, With(0.2f));
    auto out = RenderFrames(m, 1000);
    EXPECT_LE(MaxStep(out, 0, 0, 1000), bound);
    EXPECT_FLOAT_EQ(out[999 * 2], 0.1f);

    const double before = m.Lock().Status(h).time;
    m.Lock().Pause(h);
    out = RenderFrames(m, 1000);
    EXPECT_LE(MaxStep(out, 0, 0, 1000), bound);
    EXPECT_EQ(out[999 * 2], 0.0f);
    const double held = m.Lock().Status(h).time;
    // The fade lasts at most 240 frames, or 0.005 s of clip time at pitch 1, and the limit sits
    // just above that.
    EXPECT_NEAR(held, before, 0.006) << "runs on only while it fades";
    RenderFrames(m, 4800);
    EXPECT_EQ(m.Lock().Status(h).time, held);
    EXPECT_EQ(m.Lock().Status(h).state, VoiceState::Paused);

    m.Lock().Resume(h);
    out = RenderFrames(m, 1000);
    EXPECT_EQ(m.Lock().Status(h).state, VoiceState::Playing);
    EXPECT_LE(MaxStep(out, 0, 0, 1000), bound);
    EXPECT_FLOAT_EQ(out[999 * 2], 0.1f);

    m.Lock().Stop(h);
    EXPECT_EQ(m.Lock().Status(h).state, VoiceState::Stopped) << "stopped at once for the game";
    // The handle already reports Stopped, but the mixer still has to render the fade-out before
    // the voice is released.
    out = RenderFrames(m, 1000);
    EXPECT_LE(MaxStep(out, 0, 0, 1000), bound);
    EXPECT_EQ(out[999 * 2], 0.0f);
    EXPECT_EQ(m.Lock().activeVoices(), 0);
}

TEST(Mixer, ListenerPauseSilencesAndFreezesEveryVoiceThenResumes) {
    Mixer m;
    auto a = m.Lock().Play(Constant(0.25f, 2.0), With(1));
    // Voice b waits 24000 frames, so the test can tell whether a listener pause also holds a
    // delay.
    auto b = m.Lock().Play(Constant(0.25f, 2.0), With(1), 0.5);
    RenderFrames(m, 4800);
    m.Lock().SetPaused(true);
    auto fade = RenderFrames(m, 240);
    EXPECT_LE(MaxStep(fade, 0, 0, 240), 0.25f / 240 + 1e-6f);
    // Read once the fade is over, since the clip time still moves during those 240 frames.
    const double t = m.Lock().Status(a).time;
    auto silent = RenderFrames(m, 48000);
    EXPECT_EQ(*std::max_element(silent.begin(), silent.end()), 0.0f);
    EXPECT_EQ(m.Lock().Status(a).time, t);
    EXPECT_EQ(m.Lock().Status(b).state, VoiceState::Waiting) << "a delay waits out the pause too";

    m.Lock().SetPaused(false);
    auto back = RenderFrames(m, 48000);
    EXPECT_FLOAT_EQ(back[1000 * 2], 0.25f);
    // One second was rendered since the pause ended; the margin of 0.1 s leaves room for the ramp
    // back in.
    EXPECT_GT(m.Lock().Status(a).time, t + 0.9);
    // b's delay ran for 4800 frames and the 240 of the fade: 18960 frames remain.
    EXPECT_FLOAT_EQ(back[18959 * 2], 0.25f);
    // 24000 - 4800 - 240 = 18960, so b joins a on exactly this frame and the level doubles.
    EXPECT_FLOAT_EQ(back[18960 * 2], 0.5f);
}

TEST(Mixer, BusyVoicesAndStaleHandles) {
    // With two voices, the third Play has nowhere to go and must return an empty handle instead of
    // taking over a sounding voice.
    Mixer m(2);
    auto clip = Constant(0.1f, 0.01);
    auto a = m.Lock().Play(clip, With(1));
    auto b = m.Lock().Play(clip, With(1));
    EXPECT_TRUE(a && b);
    EXPECT_FALSE(m.Lock().Play(clip, With(1))) << "no free voice";
    EXPECT_FALSE(m.Lock().Play(nullptr, With(1)));
    // The clip is 480 frames long, so both voices finish and their slots become free.
    RenderFrames(m, 1000);  // both end
    auto c = m.Lock().Play(clip, With(1));
    ASSERT_TRUE(c);
    // Whichever slot c reused, the older handles no longer reach it.
    m.Lock().Stop(a);
    m.Lock().Stop(b);
    EXPECT_EQ(m.Lock().Status(c).state, VoiceState::Playing);
}

TEST(Mixer, OutputIsClampedToFullScale) {
    Mixer m;
    // Four voices at 0.5 add up to 2.0, twice full scale.
    for (int i = 0; i < 4; ++i) m.Lock().Play(Constant(0.5f, 0.1), With(1));
    auto out = RenderFrames(m, 100);
    EXPECT_EQ(out[50 * 2], 1.0f);
}

}  // namespace

namespace {

// First frame of [from, to) whose left sample is louder than 0.01.
int64_t Onset(const std::vector<float>& stereo, int64_t from, int64_t to) {
    for (int64_t i = from; i < to; ++i)
        if (std::abs(stereo[static_cast<size_t>(i * 2)]) > 0.01f) return i;
    return -1;
}

int Crossings(const std::vector<float>& stereo, int64_t from, int64_t to) {
    int n = 0;
    for (int64_t i = from + 1; i < to; ++i)
        n += (stereo[static_cast<size_t>(i * 2 - 2)] < 0) != (stereo[static_cast<size_t>(i * 2)] < 0) ? 1 : 0;
    return n;
}

}  // namespace

// A sequenced clip: a 4-beat loop at 120 a minute (half a second a beat) whose one note, at beat
// 1, plays a 1 kHz sample at A4 for 0.2 beats. The voice's rate is the tempo's: the note comes
// sooner and the loop starts again sooner, and the note's pitch stays.
TEST(Mixer, SequencedClipKeepsTheBeatAtAnyTempoAndTheNotesPitch) {
    auto sample = Sine(1000, 0.5f, 0.5, 24000);  // its own rate: the mixer resamples it
    auto sequence = std::make_shared<engine::NoteSequence>();
    sequence->tempo = 120;
    sequence->beats = 4;
    engine::NoteSequence::Note note;
    note.beat = 1;
    note.beats = 0.2;
    note.sample = sample.get();
    note.release = 0.01f;
    sequence->notes.push_back(note);
    auto clip = std::make_shared<engine::AudioClip>("beat", sequence);
    EXPECT_EQ(clip->frames(), 2 * Mixer::kSampleRate) << "four beats at 120";

    for (float rate : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(rate);
        Mixer m;
        VoiceSettings s;
        s.loop = true;
        s.pitch = rate;
        m.Lock().Play(clip, s);
        const int64_t beat = static_cast<int64_t>(Mixer::kSampleRate * 0.5 / rate);
        const auto out = RenderFrames(m, 5 * beat + beat / 2);
        // (The sample's first frame is its sine's zero: heard from the frame after.)
        EXPECT_NEAR(Onset(out, 0, 5 * beat), beat, 1) << "the note starts on beat 1";
        EXPECT_NEAR(Onset(out, 2 * beat, 6 * beat), 5 * beat, 1) << "and again on beat 1 of the next time round";
        // 1 kHz whatever the tempo: 2 crossings a millisecond, over 50 ms of the held note.
        EXPECT_NEAR(Crossings(out, beat + 100, beat + 100 + 2400), 100, 2);
    }

    // Pause holds the beat and its notes; a stop ends them with the voice.
    Mixer m;
    VoiceSettings s;
    s.loop = true;
    auto h = m.Lock().Play(clip, s);
    RenderFrames(m, Mixer::kSampleRate * 6 / 10);  // into the note
    m.Lock().Pause(h);
    RenderFrames(m, 4800);
    const double paused = m.Lock().Status(h).time;
    RenderFrames(m, 4800);
    EXPECT_EQ(m.Lock().Status(h).time, paused);
    EXPECT_EQ(m.Lock().activeNotes(), 1);
    m.Lock().Stop(h);
    RenderFrames(m, 4800);
    EXPECT_EQ(m.Lock().activeNotes(), 0);
    EXPECT_EQ(m.Lock().Status(h).state, VoiceState::Stopped);
}
