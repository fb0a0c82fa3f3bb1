/*
 * Drives an EventEmitter through a running engine and checks the sound it makes, sample by sample,
 * from the silent output's capture. The fixture builds layered events and emitters, steps the
 * harness in game frames and returns what was captured, so a parameter set before a recording
 * shows up inside it as a change of gain or speed. Further tests load events from JSON, check the
 * logged errors, and evaluate curves, gains and rates directly without the fixture.
 */
#include "platform/audio/EventEmitter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/GameObject.h"
#include "support/Harness.h"

namespace {

using engine::AudioEvent;
using engine::AudioSystem;
using engine::EventEmitter;
using engine::GameObject;
using engine::LogLevel;
using hayloft::test::Constant;
using hayloft::test::MaxStep;

class EventEmitterTest : public testing::Test {
protected:
    // The event is assigned after the component is added, so playback has to be started
    // afterwards. A null event is allowed. The object's name appears in the warning that
    // BadDefinitionsAreReported expects.
    EventEmitter* MakeEmitter(std::shared_ptr<const AudioEvent> e) {
        auto* em = GameObject::Create("Beat")->AddComponent<EventEmitter>();
        em->event = std::move(e);
        return em;
    }
    // Clears the old capture first, so index 0 is the first sample of this recording. A game frame
    // is 1/60 s, or 800 stereo frames at 48 kHz: Record(12) gives 9600 frames, and frame i has its
    // left sample at i * 2. The audio system must be on its silent output.
    std::vector<float> Record(int frames) {
        auto& silent = *AudioSystem::Instance().silentOutput();
        silent.ClearCapture();
        silent.StartCapture();
        h.Step(frames);
        silent.StopCapture();
        return silent.captured();
    }
    // Sets no curve, so the layer's gain is the parameter's own value clamped to 0..1.
    static AudioEvent::Layer Layer(engine::AudioClipPtr clip, std::string parameter) {
        AudioEvent::Layer l;
        l.clip = std::move(clip);
        l.parameter = std::move(parameter);
        return l;
    }
    static std::shared_ptr<AudioEvent> TwoLayers(engine::AudioClipPtr a, engine::AudioClipPtr b, float startA,
                                                 float startB) {
        auto e = std::make_shared<AudioEvent>();
        e->name = "two";
        e->layers = {Layer(a, "a"), Layer(b, "b")};
        e->parameters = {{"a", startA}, {"b", startB}, {"speed", 0}};
        e->speedParameter = "speed";
        // Speed 0 plays at the normal rate and speed 1 at double; 0.37 falls between the points
        // and gives 1.37.
        e->speed = {{0, 1}, {1, 2}};
        e->fadeSeconds = 0.1f;
        return e;
    }

    // The test framework builds a new fixture for each test, so each one gets its own harness.
    hayloft::test::Harness h;
};

TEST_F(EventEmitterTest, ParametersChangeLayerGainsWithoutClicks) {
    EventEmitter* em = MakeEmitter(TwoLayers(Constant(0.2f, 1.0), Constant(0.3f, 1.0), 1, 0));
    em->Play();
    EXPECT_TRUE(em->isPlaying());
    h.Step(2);
    auto out = Record(3);
    EXPECT_FLOAT_EQ(out[100 * 2], 0.2f) << "only layer a";

    em->SetParameter("b", 1);
    EXPECT_FLOAT_EQ(em->GetParameter("b"), 1.0f);
    out = Record(12);  // 0.2 s
    // 0.3 over 4800 frames is 0.0000625 a frame; the extra 1e-6 allows for float rounding.
    const float bound = 0.3f / (0.1f * 48000) + 1e-6f;  // the full change spread over 0.1 s
    EXPECT_LE(MaxStep(out, 0, 0, out.size() / 2), bound);
    // Frame 2400 is half of the 4800-frame fade: 0.2 from layer a plus half of layer b's 0.3.
    EXPECT_NEAR(out[2400 * 2], 0.35f, 0.01f) << "half way after 0.05 s";
    EXPECT_FLOAT_EQ(out[(out.size() / 2 - 1) * 2], 0.5f);

    em->SetParameter("a", 0);
    em->SetParameter("b", 0.5f);
    out = Record(12);
    // Both layers ramp at once, each at the fade rate: their steps add up.
    EXPECT_LE(MaxStep(out, 0, 0, out.size() / 2), (0.2f + 0.3f) / (0.1f * 48000) + 1e-6f);
    // Layer a has gone and layer b is at half gain: 0.3 * 0.5.
    EXPECT_FLOAT_EQ(out[(out.size() / 2 - 1) * 2], 0.15f);

    em->Stop();
    EXPECT_FALSE(em->isPlaying());
    // A stopped voice can still be fading in the mixer, so a game frame is rendered before the
    // voices are counted.
    h.Step();
    EXPECT_EQ(AudioSystem::Instance().mixer().Lock().activeVoices(), 0);
    EXPECT_FLOAT_EQ(em->GetParameter("a"), 0.0f) << "values persist across Stop";
}

TEST_F(EventEmitterTest, SpeedMovesAllLayersTogether) {
    // The same ramp on each side: left from layer a, right from layer b. Aligned layers give
    // equal sides at every frame, whatever the speed does.
    const int len = 4800;
    // Fills one channel of a stereo clip with a rising ramp and leaves the other at zero, so each
    // output side shows the playback position of a single layer.
    auto side = [&](int channel) {
        std::vector<float> s(len * 2, 0.0f);
        for (int i = 0; i < len; ++i) s[size_t(i * 2 + channel)] = float(i + 1) / len;
        return std::make_shared<engine::AudioClip>("ramp", 2, 48000, std::move(s));
    };
    EventEmitter* em = MakeEmitter(TwoLayers(side(0), side(1), 1, 1));
    em->Play();
    std::vector<float> all;
    // The capture continues across the speed changes, so a layer that picked up a new rate even
    // one frame late would leave the two sides unequal from there on.
    for (float speed : {0.0f, 0.37f, 1.0f, 0.1f}) {
        em->SetParameter("speed", speed);
        auto out = Record(20);
        all.insert(all.end(), out.begin(), out.end());
    }
    for (size_t i = 0; i < all.size() / 2; ++i) ASSERT_EQ(all[i * 2], all[i * 2 + 1]) << "frame " << i;
    // Rate 1 + 0.1 at the end: the ramp climbs 1.1 steps a frame (away from the wrap).
    const size_t n = all.size() / 2;
    float step = all[(n - 1) * 2] - all[(n - 2) * 2];
    // A negative step means the loop wrapped between the last two frames. The pair before them is
    // then clear of the wrap, because wraps are about 4364 frames apart at rate 1.1.
    if (step < 0) step = all[(n - 3) * 2] - all[(n - 4) * 2];
    EXPECT_NEAR(step, 1.1f / len, 1e-6f);
}

TEST_F(EventEmitterTest, DiscoBeatFromItsDefinition) {
    auto beat = AudioEvent::Load("disco_beat");
    ASSERT_TRUE(beat);
    EXPECT_EQ(AudioEvent::Load("disco_beat"), beat) << "cached";
    EXPECT_EQ(beat->layers.size(), 8u);
    EventEmitter* em = MakeEmitter(beat);
    // playOnEnable is set once the component already exists, so the emitter is switched off and on
    // again to give it an enable that sees the flag.
    em->playOnEnable = true;
    em->SetEnabled(false);
    EXPECT_FALSE(em->isPlaying());
    em->SetEnabled(true);  // enabling the emitter starts the beat
    EXPECT_TRUE(em->isPlaying());
    EXPECT_FLOAT_EQ(em->GetParameter("move4"), 1.0f) << "the hip groove starts on";
    for (int i = 1; i <= 7; ++i) em->SetParameter("move" + std::to_string(i), 1);
    em->SetParameter("speed", 2);
    auto out = Record(60);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 0.99f) << "every layer at once still has headroom";

    // Setting an unknown name twice must log once, so a script that sets it every frame does not
    // flood the log. Reading it gives 0.
    em->SetParameter("move9", 1);
    em->SetParameter("move9", 0);
    EXPECT_EQ(h.CountLogs("Unknown parameter of audio event disco_beat: move9"), 1);
    EXPECT_EQ(em->GetParameter("move9"), 0.0f);

    nlohmann::json dump;
    em->DumpState(dump);
    EXPECT_EQ(dump["event"], "disco_beat");
    EXPECT_EQ(dump["playing"], true);
    EXPECT_EQ(dump["parameters"]["move4"], 1.0);
    EXPECT_EQ(dump["parameters"]["speed"], 2.0);

    EXPECT_TRUE(em->SetNamedProperty("volume", engine::PropertyValue(0.0f)));
    // Eight game frames are 0.133 s, just longer than the fade.
    h.Step(8);  // the event's 0.12 s fade
    out = Record(6);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << "faded to silence";

    em->SetEnabled(false);
    EXPECT_FALSE(em->isPlaying());
}

TEST_F(EventEmitterTest, BadDefinitionsAreReported) {
    struct Case {
        const char* json;
        const char* says;
    };
    // The last case also lacks "layers", yet the misspelt key has to be reported by name.
    const Case cases[] = {
        {R"({"layers": []})", "Audio event bad: an event needs \"layers\""},
        {R"({"layers": [{"clip": "no_such_clip"}]})", "Audio event bad: layer clip no_such_clip did not load"},
        {R"({"layers": [{"clip": "pop", "curve": [[1, 0], [0, 1]]}]})",
         "Audio event bad: a layer curve points must rise in x"},
        {R"({"layer": []})", "Audio event bad: unknown key \"layer\""},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(AudioEvent::FromJson("bad", nlohmann::json::parse(c.json)));
        EXPECT_TRUE(h.HasLog(LogLevel::Error, c.says)) << c.says;
    }
    EXPECT_FALSE(AudioEvent::Load("nothing_here"));
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Audio event not found: nothing_here"));

    EventEmitter* em = MakeEmitter(nullptr);
    em->Play();
    EXPECT_FALSE(em->isPlaying());
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "EventEmitter on 'Beat' has no event"));
}

TEST(AudioEventCurve, PiecewiseLinearAndFlatBeyondTheEnds) {
    const AudioEvent::Curve c = {{0, 1}, {1, 3}, {2, 3.5f}};
    struct Case {
        float x, y;
    };
    // At x = 0.5 the curve is half way from 1 to 3, so 2; at 1.5 it is half way from 3 to 3.5, so
    // 3.25.
    for (Case k : {Case{-1, 1}, Case{0, 1}, Case{0.5f, 2}, Case{1, 3}, Case{1.5f, 3.25f}, Case{9, 3.5f}})
        EXPECT_FLOAT_EQ(AudioEvent::Evaluate(c, k.x), k.y) << k.x;
    AudioEvent e;
    AudioEvent::Layer always, byValue;
    always.volume = 0.5f;
    byValue.parameter = "p";
    // A layer without a parameter ignores the value passed in, here 0, and plays at its own
    // volume.
    EXPECT_FLOAT_EQ(e.LayerGain(always, 0), 0.5f);
    EXPECT_FLOAT_EQ(e.LayerGain(byValue, 1.7f), 1.0f) << "no curve: the value clamped to 0..1";
    EXPECT_FLOAT_EQ(e.Rate(3), 1.0f) << "no speed parameter";
    e.speedParameter = "speed";
    // No speed curve is set, so the parameter value itself is the rate, and 100 is cut to the
    // upper limit.
    EXPECT_FLOAT_EQ(e.Rate(100), 4.0f) << "rate kept to 0.05..4";
}

}  // namespace
