// The coop played through the game flow on its real scene: eggs from a downward drag, reactions,
// the hold decided with the finger down, one egg per hen at a time, the hints, the beat switch
// and the beat restart on resume.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "minigames/chicken/ChickenController.h"
#include "platform/anim/Animator.h"
#include "minigames/chicken/ChickenCoopScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/services/Settings.h"
#include "services/audio/AudioManager.h"
#include "services/TempStore.h"
#include "platform/core/RectTransform.h"
#include "shell/flow/GameManager.h"
#include "shell/flow/IngameHUD.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"
#include "support/TouchProbe.h"

using namespace engine;
using hayloft::test::Harness;
using hayloft::test::TapAndWatch;
using hayloft::test::TouchAnswer;
using EHelp = ChickenController::EHelp;

namespace {

// Plays the coop through the real start of the game, then checks hens, nests, hints, beat and wolf
// from the outside. Gestures are sent as screen points computed from world positions, and frames
// are stepped so the controller can decide between an egg and a reaction. An egg keeps its hen in
// the controller's egging set until it lands, and a reaction is recognised by her playing sounds.
// Both last beyond the gesture, so tests wait or stop the sounds before they judge the next one.
class Coop : public ::testing::Test {
protected:
    // The game is entered through the main scene and GameManager, and the controller is looked up
    // once the game counts as started. The hen used by the helpers is the first of three.
    void SetUp() override {
        h.LoadScene(MainScene::kName);
        h.Step();
        GameManager::StartGame(chicken::kSceneName, Color::white());
        ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 400));
        GameObject* root = GameObject::Find(chicken::kRootName);
        ASSERT_NE(root, nullptr);
        controller = root->GetComponentInChildren<ChickenController>();
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->chickens.size(), 3u);
        hen = controller->chickens[0].get();
        h.Step(2);
    }

    Vector2 Screen(Vector3 world) const { return Camera::main()->WorldToScreenPoint(world).xy(); }
    Vector3 HenPoint() const { return hen->transform()->position(); }
    // Presses the hen, moves the finger by dy world units (negative: down) and lifts it, all
    // within a few frames, well inside the special animation.
    void Drag(float dy) {
        // Read once, so the finger travels exactly dy even if the hen moves during the gesture.
        const Vector3 at = HenPoint();
        h.Down(Screen(at));
        h.Step();
        h.Move(Screen(at + Vector3{0, dy / 2, 0}));
        h.Step();
        h.Move(Screen(at + Vector3{0, dy, 0}));
        h.Step();
        // Lifts where the last move ended, so the release adds no distance of its own.
        h.Up(Screen(at + Vector3{0, dy, 0}));
        h.Step();
    }
    // Tells that a sound is playing now, not which gesture caused it. A sound left over from an
    // earlier gesture also makes this true.
    bool Reacted(CharacterChicken* c) const {
        return c->audioEffect->IsPlaying() || c->audioFart->IsPlaying() || c->audioEffectSpecial->isPlaying();
    }
    bool Egging(CharacterChicken* c) const { return controller->chickenIsEgging.contains(c); }
    // Two seconds are enough for a falling egg to reach the nest and for the hen to leave the
    // egging set.
    void Land() { h.StepSeconds(2); }

    // Declared before the harness, so it is constructed first and destroyed last; the store exists
    // for the harness's whole life.
    TempStore store;
    Harness h;
    ChickenController* controller = nullptr;
    CharacterChicken* hen = nullptr;
};

TEST_F(Coop, ADownwardDragOfOneAndAHalfUnitsLaysAnEggAndShorterOrUpwardDragsReact) {
    // The limit is inclusive and directed: -1.5 lays an egg, -1.49 falls just short, and 1.5
    // covers the distance the wrong way.
    const struct {
        float dy;
        bool egg;
    } cases[] = {{-1.5f, true}, {-1.49f, false}, {1.5f, false}, {-3.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        // The nest keeps its eggs from case to case, so each result is compared with the count
        // before it: the first case goes from 0 to 1, the last from 1 to 2.
        const int before = hen->nest->FilledCount();
        Drag(c.dy);
        EXPECT_EQ(Egging(hen), c.egg);
        EXPECT_EQ(Reacted(hen), !c.egg) << "a drag that lays no egg gives a reaction";
        Land();
        EXPECT_FALSE(Egging(hen)) << "the egg has landed";
        EXPECT_EQ(hen->nest->FilledCount(), before + (c.egg ? 1 : 0));
        EXPECT_EQ(controller->chickens[1]->nest->FilledCount(), 0) << "only her own nest fills";
    }
}

TEST_F(Coop, AFallingEggLandsInTheNestAndTheEggCopyIsGone) {
    Drag(-2);
    ChickenNest* nest = hen->nest.get();
    ASSERT_EQ(nest->transform()->childCount(), 6) << "back, front, three slots and the falling egg";
    // The falling egg is the last child, after the five permanent ones. After landing it is
    // removed and a slot shows an egg instead, so the child count drops while the filled count
    // rises.
    Transform* egg = nest->transform()->GetChild(5);
    const float startY = egg->position().y;
    h.StepSeconds(0.1);
    EXPECT_LT(egg->position().y, startY) << "it falls";
    Land();
    EXPECT_EQ(nest->transform()->childCount(), 5);
    EXPECT_EQ(nest->FilledCount(), 1);
}

TEST_F(Coop, AHoldLongerThanTheSpecialAnimationDecidesWithTheFingerStillDown) {
    const float length = hen->Animator()->GetAnimationLength(CharacterAnimator::EAnimation::Special);
    // Keeps the two moments apart. With a length of 1 s the hen is checked 0.5 s after the press,
    // while undecided, and again at 1.1 s, just past the end.
    ASSERT_GT(length, 0.2f);
    h.Down(Screen(HenPoint()));
    h.StepSeconds(length * 0.5);
    EXPECT_FALSE(Reacted(hen)) << "still holding";
    h.StepSeconds(length * 0.5 + 0.1);
    EXPECT_TRUE(InputManager::TouchHold()) << "the finger is still down";
    EXPECT_TRUE(Reacted(hen));
    // Dragging down now is too late: the gesture was decided.
    h.Move(Screen(HenPoint() - Vector3{0, 3, 0}));
    // Three units down would lay an egg in time, as the drag cases show, so the missing egg below
    // comes from the late move and not from a short one.
    h.Step();
    h.Up(Screen(HenPoint() - Vector3{0, 3, 0}));
    h.Step();
    EXPECT_FALSE(Egging(hen));
}

TEST_F(Coop, AHenWithoutASpecialClipDecidesOnTheFrameOfTheTap) {
    auto& states = hen->Animator()->animator->controller->states;
    // Erases from the animator's own list, so the length lookup finds no such state and returns
    // -1. With no animation to wait for, the choice falls in the frame of the press.
    std::erase_if(states, [](const AnimatorController::State& st) { return st.name == "Special"; });
    ASSERT_EQ(hen->Animator()->GetAnimationLength(CharacterAnimator::EAnimation::Special), -1);
    h.Down(Screen(HenPoint()));
    h.Step();
    EXPECT_TRUE(Reacted(hen)) << "decided at once, the finger still down";
    h.Up(Screen(HenPoint()));
    h.Step();
}

TEST_F(Coop, NoSecondEggWhileOneFalls) {
    Drag(-1.6f);
    ASSERT_TRUE(Egging(hen));
    // Silences whatever the hen is playing, so that the check after the second drag can only be
    // met by a new reaction.
    hen->audioEffect->Stop(false);
    hen->audioFart->Stop(false);
    hen->audioEffectSpecial->Stop();
    Drag(-3);
    EXPECT_TRUE(Reacted(hen)) << "a reaction instead of a second egg";
    EXPECT_EQ(hen->nest->transform()->childCount(), 6) << "one falling egg only";
    // Another hen may lay meanwhile.
    CharacterChicken* other = controller->chickens[2].get();
    // The gesture is written out because Drag works on the first hen. The egg limit counts per
    // hen, so this one may lay while the other's egg is in the air.
    const Vector3 at = other->transform()->position();
    h.Down(Screen(at));
    h.Step();
    h.Move(Screen(at - Vector3{0, 2, 0}));
    h.Step();
    h.Up(Screen(at - Vector3{0, 2, 0}));
    h.Step();
    EXPECT_TRUE(Egging(other));
    Land();
    EXPECT_EQ(hen->nest->FilledCount(), 1);
    EXPECT_EQ(other->nest->FilledCount(), 1);
}

TEST_F(Coop, WithoutInteractionTheFirstHintIsThePlayButton) {
    HelpController& help = controller->GetHelpController();
    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::PlayButton));
}

TEST_F(Coop, TheEggGestureBeforeAnyHintDropsTheEggHintUnseen) {
    HelpController& help = controller->GetHelpController();
    ASSERT_FALSE(help.isHelping());
    Drag(-2);
    EXPECT_TRUE(help.IsCompleted(static_cast<int>(EHelp::Egg)));
    EXPECT_EQ(help.RunCount(static_cast<int>(EHelp::Egg)), 0) << "it was never shown";
    EXPECT_TRUE(help.IsCompleted(static_cast<int>(EHelp::Chicken))) << "the press was a hen tap too";
    // One drag settles two hints, the tap by its press and the egg by its distance, which leaves
    // the play button as the next hint.
    EXPECT_EQ(help.pendingKeys(), std::vector<int>{static_cast<int>(EHelp::PlayButton)});
    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::PlayButton));
}

TEST_F(Coop, ThePlayButtonTogglesTheBeatTheDancesAndTheWolf) {
    Vector3 button = controller->playButton->transform()->position();
    auto wolfState = [&] { return controller->wolf->Animator()->animator->currentStateName(); };
    EXPECT_FALSE(controller->audioMainBeat->isPlaying());
    EXPECT_EQ(wolfState(), "Idle");
    h.Tap(Screen(button));
    h.Step();
    EXPECT_TRUE(controller->audioMainBeat->isPlaying());
    EXPECT_FALSE(controller->playVisuals->activeSelf());
    EXPECT_TRUE(controller->stopVisuals->activeSelf());
    EXPECT_EQ(wolfState(), "Dance");
    for (auto& c : controller->chickens) EXPECT_TRUE(c->dance->enabled());
    EXPECT_TRUE(controller->GetHelpController().IsCompleted(static_cast<int>(EHelp::PlayButton)));

    h.StepSeconds(0.13);  // mid-stretch
    Transform* body = hen->dance->mainTransform.get();
    const float stretched = body->localScale().y;
    // Without a visible stretch the check below would prove nothing, since a body at scale 1 looks
    // the same whether it was frozen or reset.
    ASSERT_GT(stretched, 1.01f);
    h.Tap(Screen(button));
    h.Step();
    EXPECT_FALSE(controller->audioMainBeat->isPlaying());
    EXPECT_TRUE(controller->playVisuals->activeSelf());
    EXPECT_FALSE(controller->stopVisuals->activeSelf());
    EXPECT_EQ(wolfState(), "Idle");
    for (auto& c : controller->chickens) EXPECT_FALSE(c->dance->enabled());
    // Read afresh, because the dance ran on during the frames of the tap and the earlier value is
    // out of date. Half a second later it must be unchanged: disabling the dance freezes the body
    // and does not restore it.
    const float left = body->localScale().y;
    h.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(body->localScale().y, left) << "stopped where the stretch was";
    EXPECT_GT(left, 1.01f);
}

TEST_F(Coop, AResumeWithTheBeatPlayingRestartsItThroughTheAudioManager) {
    ASSERT_TRUE(AudioManager::instance);
    // Looks for the beat in the manager's queue by comparing object pointers. It must be asked
    // before the next step, as the queue is worked off in later frames.
    auto queuedBeat = [&] {
        for (auto& source : AudioManager::instance->restartQueue)
            if (source.get() == controller->audioMainBeat.get()) return true;
        return false;
    };
    Engine::Get().SendApplicationPause(true);
    Engine::Get().SendApplicationPause(false);
    EXPECT_FALSE(queuedBeat()) << "a stopped beat is left alone";
    h.Step(5);
    controller->ToggleMusic();
    ASSERT_TRUE(controller->audioMainBeat->isPlaying());
    Engine::Get().SendApplicationPause(true);
    // Resuming queues the beat at once; the reset and the new start happen during the ten steps
    // below.
    Engine::Get().SendApplicationPause(false);
    EXPECT_TRUE(queuedBeat());
    EXPECT_TRUE(AudioManager::instance->restartIsQueued);
    h.Step(10);
    EXPECT_FALSE(AudioManager::instance->restartIsQueued);
    EXPECT_TRUE(controller->audioMainBeat->isPlaying()) << "started again after the reset";
}

TEST_F(Coop, ReactionsFollowTheWeightedChoiceAndFailuresSayWhy) {
    // The rare call comes within a bounded number of taps whatever the rolls.
    Random::InitState(7);
    int specials = 0;
    for (int i = 0; i < 30; ++i) {
        // The special call can outlast a tap, so it is stopped first; otherwise one call might be
        // counted for several taps.
        hen->audioEffectSpecial->Stop();
        h.Tap(Screen(HenPoint()));
        h.Step();
        if (hen->audioEffectSpecial->isPlaying()) ++specials;
        h.StepSeconds(0.1);
    }
    EXPECT_GE(specials, 1);

    // 7 lies outside the handled effects and must end in a logged error, not in some default
    // sound.
    controller->DoEffect(hen, static_cast<EChickenEffect>(7));
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Unsupported type: 7"));
    // With no entries left to draw from, the tap gets no effect and the failure is logged.
    controller->randomSource.randoms.clear();
    h.Tap(Screen(HenPoint()));
    h.Step(2);
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Failed to get effect from random!"));
}

TEST_F(Coop, TheNestShowsEachSlotOnceAndAFullNestRattlesEveryEgg) {
    ChickenNest* nest = hen->nest.get();
    // Three calls fill the three slots. The fourth finds none free, so the count stays at 3 and
    // the eggs rattle instead.
    for (int i = 0; i < 4; ++i) nest->AddEgg();
    EXPECT_EQ(nest->FilledCount(), 3);
    h.StepSeconds(0.05);
    int rocking = 0;
    // w is the cosine of half the rotation angle, so a value below 0.99999 means a tilt of more
    // than about half a degree.
    for (auto& egg : nest->eggs)
        if (egg->transform()->localRotation().w < 0.99999f) ++rocking;
    EXPECT_EQ(rocking, 3) << "all slots rattle when no egg was shown (unless a draw was exactly 0)";
    h.StepSeconds(1);
    for (auto& egg : nest->eggs) EXPECT_NEAR(egg->transform()->localRotation().w, 1, 1e-5f);
}

TEST_F(Coop, LeavingWithTheHomeButtonStoresThePlayCounterAndAFinishedHintSession) {
    const std::string sessionKey = HelpController::GetSessionKey();
    // Starting the beat completes the play button hint, and the drag after it completes the hen
    // and egg hints, so the session ends with all three done.
    h.Tap(Screen(controller->playButton->transform()->position()));
    h.Step();
    Drag(-2);
    EXPECT_TRUE(controller->GetHelpController().hasFinishedSession()) << "every hint key was done";
    EXPECT_EQ(Settings::GetInt(sessionKey, 0), 1);
    Land();

    // The button is laid out by a RectTransform, so the tap aims at the centre of its rectangle,
    // taken to world space and then to pixels; the transform's position need not be that centre.
    auto* rect = static_cast<RectTransform*>(IngameHUD::instance->homeButton->transform());
    h.Tap(Camera::main()->WorldToScreenPoint(rect->TransformPoint(rect->rect().center())).xy());
    // Both flags are awaited because leaving passes through an ending phase, in which the game may
    // no longer count as started while its scene is still there.
    ASSERT_TRUE(h.RunUntil([] { return !GameManager::IsGameStarted() && !GameManager::IsGameEnding(); }, 600));
    h.Step(5);
    EXPECT_EQ(SceneManager::GetSceneByName(chicken::kSceneName), nullptr);
    EXPECT_EQ(Settings::GetInt("timesplayed_" + chicken::kRootName, 0), 1);
}

TEST_F(Coop, EveryHenTheWolfAndThePlayButtonAnswerATapWithSoundAndMotion) {
    GameObject* root = GameObject::Find(chicken::kRootName);
    // Taps one object, watches for an answer and prints it. The half second afterwards gives that
    // answer time to fade before the next object is tapped.
    auto probe = [&](const std::string& what, GameObject* thing, Vector3 at) {
        SCOPED_TRACE(what);
        const TouchAnswer a = TapAndWatch(h, root, thing, Screen(at), 1.2);
        std::cout << "[answer] " << what << ": " << a.Describe() << "\n";
        EXPECT_TRUE(a.answered()) << a.Describe();
        h.StepSeconds(0.5);
    };
    for (auto& c : controller->chickens) probe(c->gameObject()->name(), c->gameObject(), c->transform()->position());
    GameObject* wolf = controller->wolf->gameObject();
    probe("wolf", wolf, wolf->transform()->position());
    // The order matters: the first tap starts the beat and the second stops it, so the same button
    // is tested in both states. The wolf comes earlier, while the beat is still off.
    probe("play button (start)", controller->playButton.get(), controller->playButton->transform()->position());
    probe("play button (stop)", controller->playButton.get(), controller->playButton->transform()->position());
}

}  // namespace
