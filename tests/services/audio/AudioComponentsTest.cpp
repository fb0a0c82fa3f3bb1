// The small sound components: music starters, a delayed one-shot, sounds on particle hits (and
// the particle trigger beneath them), a bound play, and the fade around a sound that lasts while
// an action goes on.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/PhysicsTestKit.h"
#include "services/AudioFixture.h"
#include "services/audio/AudioHelpers.h"
#include "services/effects/AudioParticleCollision.h"
#include "services/audio/AudioSourcePlay.h"
#include "services/audio/AudioStarter.h"
#include "services/effects/ParticleTrigger.h"
#include "services/audio/PlayAudio.h"
#include "support/Harness.h"

using namespace engine;
using audio_test::OneSide;
using audio_test::OutputMeter;
using audio_test::Source;
using EMusic = AudioManager::EMusic;
using hayloft::test::Harness;

namespace {

// The object is switched off before the component is added, so a test can fill in the fields first
// and start the component with SetActive(true). The return value is the component, so the object
// comes back through the reference parameter.
template <class T>
T* AddInactive(const std::string& name, GameObject*& object) {
    object = GameObject::Create(name);
    object->SetActive(false);
    return object->AddComponent<T>();
}

TEST(AudioStarter, TheMainThemeCrossFadesInAndOtherMusicSwitchesAtOnce) {
    struct Case {
        EMusic from, to;
        bool pauseCurrentSound;
        bool fades;
    };
    // The two flags are independent. The target alone decides the fade: MainTheme fades in with
    // either pause setting, DiscoTheme with neither. pauseCurrentSound decides how the old source
    // ends, paused or stopped.
    for (Case c : {Case{EMusic::MainTheme, EMusic::DiscoTheme, true, false},
                   Case{EMusic::MainTheme, EMusic::DiscoTheme, false, false},
                   Case{EMusic::DiscoTheme, EMusic::MainTheme, true, true},
                   Case{EMusic::DiscoTheme, EMusic::MainTheme, false, true}}) {
        SCOPED_TRACE(testing::Message() << "to " << EnumEx::ToString(c.to) << ", pause " << c.pauseCurrentSound);
        Harness h;
        audio_test::Music m = audio_test::MakeMusic(c.from);
        // 62 frames at 60 a second is just over one second, so the fade-in from creation is
        // finished and the switch starts from music at its full level.
        h.Step(62);
        AudioSource* from = c.from == EMusic::MainTheme ? m.main : m.disco;
        AudioSource* to = c.to == EMusic::MainTheme ? m.main : m.disco;
        GameObject* object = nullptr;
        auto* starter = AddInactive<AudioStarter>("Starter", object);
        starter->music = c.to;
        starter->pauseCurrentSound = c.pauseCurrentSound;
        object->SetActive(true);
        // Checked before any further step, so the starter must have made the switch inside
        // SetActive(true).
        EXPECT_EQ(AudioManager::instance->currentMusicAudio.get(), to);
        EXPECT_TRUE(to->isPlaying());
        EXPECT_EQ(to->volume == 0, c.fades) << "a cross-fade starts from silence";
        EXPECT_EQ(from->isPlaying(), c.fades) << "the old music fades out rather than ending at once";
        // By now a cross-fade is over as well, so the old source is silent in all four cases and
        // isPaused() tells a pause from a stop.
        h.Step(62);
        EXPECT_FALSE(from->isPlaying());
        EXPECT_EQ(from->isPaused(), c.pauseCurrentSound);
        EXPECT_FLOAT_EQ(to->volume, AudioManager::instance->AuthoredVolume(to));
    }
}

TEST(AudioSourcePlay, PlaysOnceAfterItsDelayAtAPitchInRangeThenRemovesItself) {
    Harness h;
    GameObject* object = nullptr;
    auto* play = AddInactive<AudioSourcePlay>("Pop", object);
    AudioSource* source = object->AddComponent<AudioSource>();
    source->clip = OneSide(0, 1.0);
    play->delay = 0.5f;
    play->pitchRange = {1.5f, 2.0f};
    object->SetActive(true);
    // 29 frames are 0.483 s, just short of the 0.5 s delay. The two frames after that bring it to
    // 0.517 s, just past it.
    h.Step(29);
    EXPECT_FALSE(source->isPlaying());
    h.Step(2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GE(source->pitch, 1.5f);
    EXPECT_LE(source->pitch, 2.0f);
    // The clip is over after at most 0.67 s at this pitch; the component waits its full second.
    h.Step(56);
    // 87 frames, or 1.45 s, have gone by, so the sound began about 0.95 s ago. That is past the
    // end of the clip but still inside the second the component waits.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NE(object->GetComponent<AudioSourcePlay>(), nullptr);
    h.Step(6);
    // At 93 frames, or 1.55 s, both the delay and the full second (1.5 s together) are over, so
    // the component has gone.
    EXPECT_EQ(object->GetComponent<AudioSourcePlay>(), nullptr);
    EXPECT_EQ(object->GetComponent<AudioSource>(), source) << "the source stays";
}

// Water falling on a floor (a wall stands aside), with a trigger beside the particle system: a
// splash sound, or the plain trigger.
struct Shower {
    GameObject* floor = nullptr;
    GameObject* wall = nullptr;
    ParticleSystem* water = nullptr;
    ParticleTrigger* trigger = nullptr;
    AudioParticleCollision* sound = nullptr;
    AudioSource* splash = nullptr;
};

// Builds the scene with the emitter inactive and switches it on last, so that the trigger wakes
// with its particle system and fields already set.
Shower MakeShower(bool withSound) {
    Shower s;
    s.floor = physics_test::StaticBox("Floor", {0, 0, 0}, {10, 1})->gameObject();
    // The drops fall at x = 0 and the wall stands at x = 20, so no drop reaches it. It serves as a
    // target that can be listed without being hit.
    s.wall = physics_test::StaticBox("Wall", {20, 0, 0}, {1, 10})->gameObject();
    GameObject* go = physics_test::Place("Water", {0, 4, 0});
    go->SetActive(false);
    s.water = go->AddComponent<ParticleSystem>();
    // The floor is at most 4 units below, which takes under 0.7 s at this speed. That is well
    // inside the 3 s lifetime and the waits in the tests.
    s.water->main.startSpeed = 6;
    s.water->main.startLifetime = 3;
    s.water->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    // Nothing is emitted by itself, so each drop in a test comes from its own Emit call.
    s.water->emission.rateOverTime = 0;
    s.water->shape.shapeType = ParticleSystem::ShapeType::Point;
    s.water->transform()->SetEulerAngles({0, 0, 180});  // pointing down
    s.water->collision.enabled = true;
    // A hit takes the drop's whole lifetime, so it ends there and does not bounce into a second
    // hit.
    s.water->collision.lifetimeLoss = 1;
    if (withSound) {
        s.splash = Source("Splash", OneSide(0, 2.0), 1, nullptr, false);
        s.sound = go->AddComponent<AudioParticleCollision>();
        s.sound->audioSource = s.splash;
        s.sound->pitchRange = {0.8f, 1.2f};
        // The sound component is itself a ParticleTrigger, so both pointers lead to the same
        // object here.
        s.trigger = s.sound;
    } else {
        s.trigger = go->AddComponent<ParticleTrigger>();
    }
    go->SetActive(true);
    return s;
}

TEST(AudioParticleCollision, AHitPlaysTheSoundOnceAndHitsWhileItPlaysAreIgnored) {
    Harness h;
    Shower s = MakeShower(true);
    int hits = 0;
    // Counts accepted hits, not sounds: the callback also runs for hits that land while the splash
    // is still playing.
    s.sound->OnTrigger = [&](GameObject* other, int count) {
        EXPECT_EQ(other, s.floor);
        EXPECT_GT(count, 0);
        ++hits;
    };
    s.water->Emit(3);
    ASSERT_TRUE(h.RunUntil([&] { return s.splash->isPlaying(); }, 120));
    EXPECT_GE(s.splash->pitch, 0.8f);
    EXPECT_LE(s.splash->pitch, 1.2f);
    const float pitch = s.splash->pitch;
    // More drops land while it plays: it is not restarted and keeps its pitch.
    float before = s.splash->time();
    // Three rounds of 0.4 s make 1.2 s. The two-second clip lasts at least 2 / 1.2 = 1.67 s at the
    // highest pitch, so it cannot have ended by itself within the loop.
    for (int i = 0; i < 3; ++i) {
        s.water->Emit(3);
        h.StepSeconds(0.4);
        ASSERT_TRUE(s.splash->isPlaying());
        // A restart would set the clip's time back towards zero, so a time that keeps growing
        // proves the sound was left alone.
        ASSERT_GT(s.splash->time(), before) << "not restarted";
        before = s.splash->time();
    }
    EXPECT_GE(hits, 2);
    // Compared exactly, because a new random draw from the range would almost surely give another
    // value.
    EXPECT_EQ(s.splash->pitch, pitch);

    // Only the listed targets count: with just the wall listed, the floor stays quiet.
    h.StepSeconds(2);
    // At the lowest pitch, 0.8, the clip lasts 2 / 0.8 = 2.5 s. About 3.2 s have passed since it
    // began, so it is over at any pitch in the range.
    ASSERT_FALSE(s.splash->isPlaying());
    // An empty list accepts any collider. The first entry turns the list into a filter, and
    // removing it further down opens the trigger to the floor again.
    s.sound->AddColliderTarget(s.wall);
    hits = 0;
    s.water->Emit(3);
    h.StepSeconds(1);
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(s.splash->isPlaying());
    s.sound->RemoveColliderTarget(s.wall);
    s.water->Emit(3);
    h.StepSeconds(1);
    EXPECT_TRUE(s.splash->isPlaying());
}

TEST(ParticleTrigger, AnAcceptedHitCanSwitchTheSubEmittersOffForAWhile) {
    Harness h;
    Shower s = MakeShower(false);
    ParticleSystem* water = s.water;
    ParticleTrigger* trigger = s.trigger;
    trigger->reenableSystemInTime = 0.5f;
    // MakeShower does not set this field: the trigger found the particle system on its own object.
    ASSERT_EQ(trigger->particleSystem.get(), water);
    std::vector<std::string> order;
    // The check runs before OnTrigger and can refuse the hit. Both callbacks write to the same
    // list, so their order is tested too.
    trigger->OnTriggerCheck = [&](GameObject* other) {
        order.push_back("check " + other->name());
        return true;
    };
    trigger->OnTrigger = [&](GameObject* other, int) { order.push_back("trigger " + other->name()); };
    water->Emit(1);
    ASSERT_TRUE(h.RunUntil([&] { return !order.empty(); }, 120));
    EXPECT_EQ(order, (std::vector<std::string>{"check Floor", "trigger Floor"}));
    EXPECT_EQ(trigger->collisionEvents.size(), 1u);
    EXPECT_FALSE(water->subEmitters.enabled);
    // RunUntil stopped in the frame of the hit, so the time counts from there: still off at 0.45
    // s, on again by 0.55 s.
    h.StepSeconds(0.45);
    EXPECT_FALSE(water->subEmitters.enabled);
    h.StepSeconds(0.1);
    EXPECT_TRUE(water->subEmitters.enabled);

    // A check that answers false leaves them on; no time: off for good.
    trigger->OnTriggerCheck = [](GameObject*) { return false; };
    water->Emit(1);
    h.StepSeconds(1);
    // One second is enough for the drop to land, so it was the refused check that kept the
    // sub-emitters on, not a missing hit.
    EXPECT_TRUE(water->subEmitters.enabled);
    trigger->OnTriggerCheck = [](GameObject*) { return true; };
    trigger->reenableSystemInTime = 0;
    water->Emit(1);
    h.StepSeconds(3);
    EXPECT_FALSE(water->subEmitters.enabled);
}

TEST(PlayAudio, PlaysItsSourceByCallOrMessageAndReportsAMissingOne) {
    Harness h;
    GameObject* button = GameObject::Create("Button");
    auto* play = button->AddComponent<PlayAudio>();
    // With no source set, Play logs an error and returns, so a button that was not wired up does
    // not stop the program.
    play->Play();
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "No audio to play!"));
    play->audio = Source("Ding", OneSide(0, 1.0), 1, nullptr, false);
    // SendMessage finds the method by its name as text, so renaming Play would break this path
    // without a compile error.
    button->SendMessage("Play");
    EXPECT_TRUE(play->audio->isPlaying());
}

// A scraping sound while a tool is used: faded in, kept while the check holds, faded out and
// paused (or stopped) when it no longer does; heard on the mixer's output.
struct Tool : Component {};

TEST(AudioHelpers, ASoundLastsWhileItsCheckHoldsWithShortFadesAtBothEnds) {
    for (bool pauseWhenDone : {true, false}) {
        SCOPED_TRACE(testing::Message() << "pause when done " << pauseWhenDone);
        Harness h;
        OutputMeter out;
        AudioSource* scrape = Source("Scrape", OneSide(0), 0.7f);
        auto* tool = GameObject::Create("Wrench")->AddComponent<Tool>();
        bool turning = true;
        int checks = 0;
        // The routine runs up to its first wait inside StartRoutine, so the sound is already
        // playing on the next line, before any step.
        tool->StartRoutine(AudioHelpers::FadeRoutine(
            scrape, 0.1f,
            [&] {
                ++checks;
                return turning;
            },
            pauseWhenDone));
        EXPECT_TRUE(scrape->isPlaying());
        h.Step(4);
        // Four frames are 0.067 s of a 0.15 s fade, which gives a level of 0.44. The 0.1 passed
        // above is the time between checks, not the length of the fade.
        EXPECT_NEAR(out.Level(0), 4 / 60.0f / 0.15f, 0.02f) << "fading in";
        h.Step(6);
        // The fade takes nine frames and ten have passed. It ends at full level, not at the 0.7
        // the source was created with.
        EXPECT_NEAR(out.Level(0), 1.0f, 1e-4f);
        h.Step(60);
        EXPECT_TRUE(scrape->isPlaying());
        // 70 frames are 1.17 s, which holds about eleven checks at 0.1 s apart.
        EXPECT_NEAR(checks, 11, 1) << "asked every 0.1 s";
        turning = false;
        // The change is noticed at the next check, up to six frames later. After seven frames the
        // nine-frame fade-out has therefore begun but cannot be finished, and after nineteen it
        // must be.
        h.Step(7);
        const float fading = out.Level(0);
        EXPECT_GT(fading, 0.05f);
        EXPECT_LT(fading, 0.95f);
        h.Step(12);
        EXPECT_FALSE(scrape->isPlaying());
        EXPECT_EQ(scrape->isPaused(), pauseWhenDone);
        EXPECT_EQ(out.Level(0), 0.0f);
    }
}

}  // namespace
