// Characters: animation playing and stopping, clip lengths, blinking, start animations, taps,
// sorting, touch feedback, the canvas character, eyes, rotation fix, colour fade-in, enablers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/RectTransform.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "services/characters/AnimationRotationFix.h"
#include "services/characters/CharacterEyes.h"
#include "services/characters/CharacterNormalUI.h"
#include "services/characters/ColorTransition.h"
#include "services/characters/ObjectEnabler.h"
#include "services/characters/QueueCharacterNormal.h"
#include "services/SceneFixture.h"

using namespace engine;
using hayloft::test::Harness;
using services_test::MakeCharacter;
using services_test::Px;
using services_test::Stage;
using services_test::TestCharacter;
using EAnimation = CharacterAnimator::EAnimation;

namespace {

// Stands in for the input layer's touch feedback: the character finds it by its type name.
struct InteractionFeedback : Component {};

// --- CharacterAnimator ---------------------------------------------------------------------

TEST(CharacterAnimator, AfterStopOnlyTheByNameFormPlays) {
    Harness h;
    TestCharacter hen;
    h.BuildScene("Coop", [&](Scene&) { hen = MakeCharacter("Hen", {0, 0, 0}); });
    h.Step();
    CharacterAnimator& a = *hen.charAnimator;

    // Stop both disables the animator and sets its speed to 0, so a later play has to undo both
    // before anything moves.
    a.Stop();
    EXPECT_FALSE(hen.animator->enabled());
    EXPECT_EQ(hen.animator->speed, 0);
    // The EAnimation form returns false on a disabled animator and changes nothing. A caller that
    // wants to wake a stopped character must use the by-name form, as below.
    EXPECT_FALSE(a.PlayAnimation(EAnimation::Dance, 1));
    EXPECT_FALSE(hen.animator->enabled()) << "the EAnimation form leaves a stopped animator alone";
    EXPECT_EQ(hen.animator->currentStateName(), "Idle");

    EXPECT_TRUE(a.PlayAnimation("Dance", 1));
    EXPECT_TRUE(hen.animator->enabled());
    EXPECT_EQ(hen.animator->speed, 1);
    EXPECT_EQ(hen.animator->currentStateName(), "Dance");
    EXPECT_EQ(a.currentAnimation(), "Dance");

    EXPECT_TRUE(a.PlayAnimation(EAnimation::Walk, 2)) << "enabled again, the EAnimation form plays";
    EXPECT_EQ(hen.animator->currentStateName(), "Walk");
    EXPECT_EQ(hen.animator->speed, 2);
    // currentAnimation() now says Dance while the animator is in Walk. To learn what is really
    // playing, ask IsAnimationPlaying or the animator's own state.
    EXPECT_EQ(a.currentAnimation(), "Dance") << "only the by-name form records its name";
}

TEST(CharacterAnimator, PlaysFromTheStartAndKnowsWhatIsPlaying) {
    Harness h;
    TestCharacter hen;
    // No start animation, so nothing but the test's own calls changes the state.
    h.BuildScene("Coop", [&](Scene&) { hen = MakeCharacter("Hen", {0, 0, 0}, [](CharacterNormal& c) {
                     c.startAnimation = EAnimation::None;
                 }); });
    CharacterAnimator& a = *hen.charAnimator;
    ASSERT_TRUE(a.PlayAnimation(EAnimation::Special, 1));
    h.StepSeconds(0.5);
    // Playing the state that is already running starts it over. Without that, the time would still
    // stand half a second in.
    ASSERT_TRUE(a.PlayAnimation(EAnimation::Special, 1));
    EXPECT_NEAR(hen.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0, 1e-6) << "played again from its start";
    EXPECT_TRUE(a.IsAnimationPlaying(EAnimation::Special));
    EXPECT_TRUE(a.IsAnimationPlaying("Special", true));
    // The hash is made from the layer and the state name together. The bare state name gives
    // another hash and does not match.
    EXPECT_TRUE(a.IsAnimationPlaying(Animator::StringToHash("Base Layer.Special")));
    EXPECT_FALSE(a.IsAnimationPlaying(Animator::StringToHash("Special"))) << "the hash form takes the full path";
    EXPECT_FALSE(a.IsAnimationPlaying("cial", true)) << "a part of the name is not the name";
    // Counted from the second play. The controller has left Special for Idle by itself, so the
    // check follows the state, not the last request.
    h.StepSeconds(1.1);
    EXPECT_FALSE(a.IsAnimationPlaying(EAnimation::Special));
    EXPECT_TRUE(a.IsAnimationPlaying(EAnimation::Idle));
}

TEST(CharacterAnimator, AnimationLengthIsTheFirstClipWhoseNameHoldsTheValue) {
    Harness h;
    auto clip = [](const char* name, float length) {
        auto c = std::make_shared<AnimationClip>();
        c->name = name;
        c->length = length;
        return c;
    };
    auto controller = std::make_shared<AnimatorController>();
    // The search looks at clip names, not state names, and ignores case. Both the second and the
    // third clip hold "dance", and the earlier one wins, so Dance is 0.75 s and not 3 s. The order
    // of the states therefore matters.
    controller->states.push_back({"Idle", clip("hen_idle", 2), 1, {}});
    controller->states.push_back({"Dance", clip("Hen_DANCE_fast", 0.75f), 1, {}});
    controller->states.push_back({"Dance2", clip("slowdance", 3), 1, {}});
    controller->states.push_back({"Special", clip("Hen_Special", 1.25f), 1, {}});
    CharacterAnimator* a = nullptr;
    h.BuildScene("Coop", [&](Scene&) {
        GameObject* hen = GameObject::Create("Hen");
        hen->AddComponent<Animator>()->controller = controller;
        a = hen->AddComponent<CharacterAnimator>();
    });
    struct Case {
        EAnimation animation;
        float length;
    };
    // No clip name holds "walk", so the answer is -1. Callers must test for it before they use the
    // length as a wait.
    for (Case c : {Case{EAnimation::Dance, 0.75f}, Case{EAnimation::Idle, 2}, Case{EAnimation::Special, 1.25f},
                   Case{EAnimation::Walk, -1}})
        EXPECT_FLOAT_EQ(a->GetAnimationLength(c.animation), c.length) << EnumEx::ToString(c.animation);
}

TEST(CharacterAnimator, WithoutAnAnimatorItRemovesItselfAndTheStartAnimationIsSkipped) {
    Harness h;
    CharacterNormal* rock = nullptr;
    GameObject* go = nullptr;
    h.BuildScene("Coop", [&](Scene&) {
        go = GameObject::Create("Rock");
        // The object has no Animator, so this component has nothing to drive and takes itself off
        // the object.
        go->AddComponent<CharacterAnimator>();
        rock = go->AddComponent<CharacterNormal>();
        rock->startAnimation = EAnimation::Dance;
    });
    h.StepSeconds(0.2);
    EXPECT_EQ(go->GetComponent<CharacterAnimator>(), nullptr);
    EXPECT_EQ(rock->Animator(), nullptr);
    // The character finds no animator and skips its start animation without an error. The message
    // is kept for animations that were tried and failed.
    EXPECT_EQ(h.CountLogs("Failed to play animation"), 0);
}

TEST(CharacterAnimator, AStateTheAnimatorLacksFailsWithItsName) {
    Harness h;
    TestCharacter hen;
    h.BuildScene("Coop", [&](Scene&) { hen = MakeCharacter("Hen", {0, 0, 0}); });
    // A failed play reports the state's name, returns false and leaves both the recorded name and
    // the running state as they were.
    EXPECT_FALSE(hen.charAnimator->PlayAnimation("Jump", 1));
    EXPECT_EQ(h.CountLogs("Failed to play animation: Jump\nError:\n"), 1);
    EXPECT_EQ(hen.charAnimator->currentAnimation(), "");
    // 9 is not a named value of the enum, so its text is the bare number, which then appears in
    // the message as the state's name.
    EXPECT_FALSE(hen.charAnimator->PlayAnimation(static_cast<EAnimation>(9), 1));
    EXPECT_EQ(h.CountLogs("Failed to play animation: 9\nError:\n"), 1);
    EXPECT_EQ(hen.animator->currentStateName(), "Idle");
}

// --- CharacterNormal -----------------------------------------------------------------------

TEST(CharacterNormal, BlinksWithTheDefaultTimes) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        Harness h;
        // Seeded before the scene is built, so the character's random waits are the same on each
        // run. Three seeds give three different patterns.
        Random::InitState(seed);
        TestCharacter hen;
        h.BuildScene("Coop", [&](Scene&) { hen = MakeCharacter("Hen", {0, 0, 0}); });
        EXPECT_FALSE(hen.blink->enabled());
        EXPECT_TRUE(hen.body->enabled());
        // Runs of equal state, in frames, starting with the first open phase.
        std::vector<int> runs{0};
        bool closed = false;
        for (int frame = 0; frame < 60 * 12; ++frame) {
            h.Step();
            // A change ends the current run and opens a new one at zero, and the increment below
            // counts this frame in the new run. Eyes open for 150 frames and then closed for 8
            // give {150, 8, ...}, so even indices are open phases and odd ones closed.
            if (hen.blink->enabled() != closed) {
                closed = !closed;
                runs.push_back(0);
            }
            ++runs.back();
        }
        ASSERT_GE(runs.size(), 6u) << "seed " << seed;
        // Later open phases last 1 to 1.5 s, so the doubled first one lasts 2 to 3 s. The upper
        // limit allows two more frames, because waits end on whole frames.
        EXPECT_GE(runs[0] / 60.0, 2.0) << "the first open phase is twice as long";
        EXPECT_LE(runs[0] / 60.0, 3.0 + 2 / 60.0);
        // The last run is left out, because the end of the 12 seconds may have cut it short. The
        // first was checked above with its own limits.
        for (size_t i = 1; i + 1 < runs.size(); ++i) {
            if (i % 2 == 1) {
                // Half of 0.25 s is 0.125 s, or 7.5 frames. The wait ends on the first whole frame
                // after that, which is the eighth.
                EXPECT_EQ(runs[i], 8) << "closed for half of 0.25 s, in whole frames";
            } else {
                EXPECT_GE(runs[i] / 60.0, 1.0 - 1e-6) << "seed " << seed << " run " << i;
                EXPECT_LE(runs[i] / 60.0, 1.5 + 1 / 60.0) << "seed " << seed << " run " << i;
            }
        }
    }
}

TEST(CharacterNormal, StopBlinkWhileClosedOpensTheEyesWithinAFrame) {
    Harness h;
    TestCharacter hen;
    h.BuildScene("Coop", [&](Scene&) { hen = MakeCharacter("Hen", {0, 0, 0}); });
    // The first open phase lasts at most about 3 s, so four seconds are sure to reach a blink, and
    // the stop then falls while the eyes are closed.
    ASSERT_TRUE(h.RunUntil([&] { return hen.blink->enabled(); }, 60 * 4));
    hen.character->StopBlink();
    h.Step();
    EXPECT_FALSE(hen.blink->enabled());
    // Longer than the longest open phase, so a blink routine that had survived the stop would have
    // closed the eyes again.
    h.StepSeconds(4);
    EXPECT_FALSE(hen.blink->enabled()) << "no blink routine is left";
    hen.character->StartBlink();
    EXPECT_TRUE(h.RunUntil([&] { return hen.blink->enabled(); }, 60 * 4)) << "blinking starts again";
}

TEST(CharacterNormal, WithoutABlinkSpriteNothingBlinks) {
    Harness h;
    TestCharacter hen;
    h.BuildScene("Coop", [&](Scene&) {
        hen = MakeCharacter("Hen", {0, 0, 0}, [](CharacterNormal& c) { c.blinkSprite = nullptr; });
    });
    h.StepSeconds(4);
    // With no sprite to show, the character clears its own flag, so nothing tries to switch a
    // missing renderer.
    EXPECT_FALSE(hen.character->doBlink);
}

TEST(CharacterNormal, StartAnimationAfterTheDelayAtCreationAndOnEnable) {
    struct Case {
        EAnimation start;
        bool onEnable;
        const char* afterCreation;
        const char* afterShownAgain;
    };
    // The start animation plays at creation with or without the flag, which decides only whether
    // it plays again when the object is shown. None plays nothing in either case.
    for (Case c : {Case{EAnimation::Dance, false, "Dance", "Walk"}, Case{EAnimation::Dance, true, "Dance", "Dance"},
                   Case{EAnimation::None, true, "Idle", "Walk"}}) {
        SCOPED_TRACE(EnumEx::ToString(c.start) + (c.onEnable ? " on enable" : ""));
        Harness h;
        TestCharacter hen;
        h.BuildScene("Coop", [&](Scene&) {
            hen = MakeCharacter("Hen", {0, 0, 0}, [&](CharacterNormal& n) {
                n.startAnimation = c.start;
                n.triggerAnimationOnEnable = c.onEnable;
                n.animationDelay = 0.5f;
            });
        });
        // 0.45 s is just short of the 0.5 s delay, and the 0.1 s that follows goes just past it.
        h.StepSeconds(0.45);
        EXPECT_EQ(hen.animator->currentStateName(), "Idle") << "not before the delay";
        h.StepSeconds(0.1);
        EXPECT_EQ(hen.animator->currentStateName(), c.afterCreation);
        EXPECT_EQ(hen.animator->speed, 1);

        // Walk is a marker. It outlasts the hiding, so finding Walk afterwards means the start
        // animation did not play again, and finding Dance means it did.
        hen.charAnimator->PlayAnimation("Walk", 1);
        hen.go->SetActive(false);
        h.Step();
        hen.go->SetActive(true);
        h.StepSeconds(0.55);
        EXPECT_EQ(hen.animator->currentStateName(), c.afterShownAgain);
    }
}

TEST(CharacterNormal, HidingTheCharacterDoesNotCancelItsStartAnimation) {
    Harness h;
    TestCharacter hen;
    h.BuildScene("Coop", [&](Scene&) {
        hen = MakeCharacter("Hen", {0, 0, 0}, [](CharacterNormal& n) {
            n.startAnimation = EAnimation::Dance;
            n.animationDelay = 0.5f;
        });
    });
    h.StepSeconds(0.2);
    hen.go->SetActive(false);
    // The delay runs out while the object is hidden, at 0.5 s of the 1 s that passes.
    h.StepSeconds(0.8);
    hen.go->SetActive(true);
    // A single frame is too short for a new 0.5 s delay, so the Dance seen here must come from the
    // wait that began at creation.
    h.Step();
    EXPECT_EQ(hen.animator->currentStateName(), "Dance");
}

TEST(CharacterNormal, TapsReachTheSharedSelectionEventUnlessIgnored) {
    Harness h;
    TestCharacter a, b;
    h.BuildScene("Coop", [&](Scene&) {
        Stage();
        a = MakeCharacter("A", {-4, 0, 0});
        b = MakeCharacter("B", {4, 0, 0}, [](CharacterNormal& c) { c.ignoreClick = true; });
    });
    std::vector<CharacterNormal*> selected;
    int owner = 0;
    // The event is shared by all characters and outlives this test, while the handler writes to a
    // local vector. It must be removed before the function returns, and the address of owner is
    // the key for that.
    InputSelector<CharacterNormal>::OnSelect.Add(&owner, [&](CharacterNormal* c) { selected.push_back(c); });
    h.Step();
    h.Tap(Px(-4, 0));
    h.Tap(Px(4, 0));
    // The touch begins on A but is lifted elsewhere, so it does not count as a tap. Together with
    // B's ignored tap, that leaves one selection.
    h.Drag(Px(-4, 0), Px(0, -6));  // slides off before lifting
    InputSelector<CharacterNormal>::OnSelect.Remove(&owner);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], a.character);
}

TEST(CharacterNormal, ChangeAndResetRendering) {
    Harness h;
    TestCharacter hen;
    SpriteRenderer* hidden = nullptr;
    h.BuildScene("Coop", [&](Scene&) {
        hen = MakeCharacter("Hen", {0, 0, 0});
        hen.body->SetSortingLayerName("Foreground");
        hen.body->SetSortingOrder(2);
        GameObject* off = GameObject::Create("Shadow", hen.go);
        hidden = off->AddComponent<SpriteRenderer>();
        off->SetActive(false);
    });
    // The layer is remembered from the body's renderer when the character is created, so changes
    // made before that become its home layer.
    EXPECT_EQ(hen.character->startLayer, "Foreground");
    // The layer is replaced but the number is added to each order. The body goes from 2 to 12 and
    // the blink from 0 to 10, which keeps the parts stacked as they were.
    hen.character->ChangeRendering("Drag", 10);
    EXPECT_EQ(hen.body->sortingLayerName(), "Drag");
    EXPECT_EQ(hen.body->sortingOrder(), 12);
    EXPECT_EQ(hen.blink->sortingLayerName(), "Drag");
    EXPECT_EQ(hen.blink->sortingOrder(), 10);
    EXPECT_EQ(hidden->sortingLayerName(), "Default") << "inactive children are left alone";
    EXPECT_EQ(hidden->sortingOrder(), 0);
    // Gives the remembered layer back to the active renderers but leaves the offset in the orders.
    // Another ChangeRendering by 10 would take the body from 12 to 22, so a caller that needs the
    // old orders has to subtract the offset itself.
    hen.character->ResetRendering();
    EXPECT_EQ(hen.body->sortingLayerName(), "Foreground");
    EXPECT_EQ(hen.blink->sortingLayerName(), "Foreground");
    EXPECT_EQ(hen.body->sortingOrder(), 12) << "orders stay as they are";
}

TEST(CharacterNormal, TouchFeedbackFollowsTheCharacter) {
    Harness h;
    TestCharacter hen;
    InteractionFeedback* feedback = nullptr;
    h.BuildScene("Coop", [&](Scene&) {
        hen = MakeCharacter("Hen", {0, 0, 0});
        feedback = hen.go->AddComponent<InteractionFeedback>();
        // Switched off here, so if it is on after the build, the character must have done it.
        feedback->SetEnabled(false);
    });
    EXPECT_TRUE(feedback->enabled()) << "switched on with the character";
    hen.character->SetEnabled(false);
    EXPECT_FALSE(feedback->enabled());
    hen.character->SetEnabled(true);
    EXPECT_TRUE(feedback->enabled());
    // Hiding the whole object switches the feedback off as well, although the character's own
    // enabled flag was not touched.
    hen.go->SetActive(false);
    EXPECT_FALSE(feedback->enabled());
}

TEST(CharacterNormal, AQueueOfCharactersShowsTheOneItHandsOut) {
    Harness h;
    TestCharacter a, b;
    h.BuildScene("Coop", [&](Scene&) {
        a = MakeCharacter("A", {-4, 0, 0});
        b = MakeCharacter("B", {4, 0, 0});
    });
    QueueCharacterNormal q;
    q.SetupFrom({Ref<CharacterNormal>(a.character), Ref<CharacterNormal>(b.character)});
    // All are hidden first, so whichever is active afterwards was switched on by the queue.
    q.ActivateAll(false);
    Ref<CharacterNormal> first = q.FetchAndActivate();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    // The test does not assume which character comes first: it takes the one that was not handed
    // out and checks that it is still hidden.
    EXPECT_FALSE((first.get() == a.character ? b : a).go->activeSelf());
    // The queue moves on, so the next fetch gives the other character and not the same one twice
    // in a row.
    EXPECT_NE(q.Fetch(), first);
}

// --- CharacterNormalUI ---------------------------------------------------------------------

struct UiKid {
    GameObject* go = nullptr;
    CharacterNormalUI* character = nullptr;
    Image* blink = nullptr;
    Animator* animator = nullptr;
    CharacterAnimator* charAnimator = nullptr;
};

// Meant to be called inside BuildScene. The fields are set after AddComponent on an active object
// and still count: the flag comes last, yet it decides whether the animator is stopped right after
// the build.
UiKid MakeUiKid(bool onEnable) {
    UiKid k;
    k.go = GameObject::CreateUI("Kid");
    k.go->transform()->SetPosition({4, 0, 0});
    GameObject::Create("Body", k.go);
    Image* main = k.go->AddComponent<Image>();
    k.blink = GameObject::CreateUI("Blink", k.go)->AddComponent<Image>();
    k.animator = k.go->AddComponent<Animator>();
    k.animator->controller = services_test::CharacterController();
    k.charAnimator = k.go->AddComponent<CharacterAnimator>();
    // The touch area is two units wide around x = 4, so a tap at 4 lands on the kid and one at -4
    // misses it.
    k.go->AddComponent<BoxCollider2D>()->SetSize({2, 2});
    k.character = k.go->AddComponent<CharacterNormalUI>();
    k.character->mainSprite = main;
    k.character->blinkSprite = k.blink;
    k.character->startAnimation = EAnimation::Dance;
    k.character->animationDelay = 0.5f;
    k.character->triggerAnimationOnEnable = onEnable;
    return k;
}

TEST(CharacterNormalUI, StartAnimationHoldsStillThenPlaysAfterTheDelay) {
    Harness h;
    UiKid kid;
    h.BuildScene("Front", [&](Scene&) { kid = MakeUiKid(true); });
    // No frame has run yet, so the animator was stopped as the character started, before Idle
    // could be seen moving.
    EXPECT_FALSE(kid.animator->enabled()) << "stopped while it waits";
    h.StepSeconds(0.45);
    EXPECT_FALSE(kid.animator->enabled());
    h.StepSeconds(0.1);
    EXPECT_TRUE(kid.animator->enabled());
    EXPECT_EQ(kid.animator->currentStateName(), "Dance");
    EXPECT_EQ(kid.animator->speed, 1);
    // The by-name form would have recorded "Dance". The EAnimation form refuses a stopped
    // animator, so the character has to enable it again before it plays.
    EXPECT_EQ(kid.charAnimator->currentAnimation(), "") << "played as an EAnimation, as for world characters";

    kid.charAnimator->PlayAnimation("Walk", 1);
    kid.go->SetActive(false);
    // Switched off and on with no frame between. The enabling itself stops the animator and starts
    // a fresh delay, which ends in Dance in place of Walk.
    kid.go->SetActive(true);
    EXPECT_FALSE(kid.animator->enabled());
    h.StepSeconds(0.55);
    EXPECT_EQ(kid.animator->currentStateName(), "Dance");
}

TEST(CharacterNormalUI, WithoutTheFlagItNeitherStopsNorPlaysButBlinks) {
    Harness h;
    UiKid kid;
    // The helper still sets Dance and a delay, but without the flag they have no effect here. The
    // world character differs: it plays its start animation at creation even without the flag.
    h.BuildScene("Front", [&](Scene&) { kid = MakeUiKid(false); });
    h.StepSeconds(1);
    EXPECT_TRUE(kid.animator->enabled());
    EXPECT_EQ(kid.animator->currentStateName(), "Idle");
    EXPECT_FALSE(kid.blink->enabled());
    EXPECT_TRUE(h.RunUntil([&] { return kid.blink->enabled(); }, 60 * 3)) << "the eyes close by the 3rd second";
}

TEST(CharacterNormalUI, ATouchThatBeginsOnItRaisesOnClick) {
    Harness h;
    UiKid kid;
    h.BuildScene("Front", [&](Scene&) {
        Stage();
        kid = MakeUiKid(false);
    });
    std::vector<CharacterNormalUI*> clicks;
    int owner = 0;
    // Shared by all UI characters, so the handler, which writes to a local vector, has to be
    // removed before the test ends. owner's address is the key.
    CharacterNormalUI::onClick.Add(&owner, [&](CharacterNormalUI* c) { clicks.push_back(c); });
    h.Step();
    h.Tap(Px(4, 0));
    h.Tap(Px(-4, 0));
    EXPECT_EQ(clicks, std::vector<CharacterNormalUI*>{kid.character});
    // The flag is read when the touch comes, so it can be changed while the character is live.
    kid.character->ignoreClick = true;
    h.Tap(Px(4, 0));
    CharacterNormalUI::onClick.Remove(&owner);
    EXPECT_EQ(clicks.size(), 1u);
}

// --- CharacterEyes -------------------------------------------------------------------------

struct Eyes {
    Harness h;
    CharacterEyes* eye = nullptr;
    CharacterEyes* sleeping = nullptr;
    Transform* target = nullptr;
    // Away from the origin on all three axes, so an eye that mixed up positions and offsets, or
    // dropped its depth, would be caught.
    const Vector3 rest{1, 2, 0.5f};
    Eyes() {
        h.BuildScene("Coop", [&](Scene&) {
            auto pupil = [&](const char* name) {
                GameObject* go = GameObject::Create(name);
                // Placed before the eye is added, because the eye takes the position it starts
                // with as its rest position.
                go->transform()->SetPosition(rest);
                CharacterEyes* e = go->AddComponent<CharacterEyes>();
                // The box the pupil may move in, measured from rest: lowest x and y first, then
                // highest x and y.
                e->movementRange = {-0.1f, -0.05f, 0.1f, 0.05f};
                return e;
            };
            eye = pupil("Pupil");
            sleeping = pupil("Sleeping");
            sleeping->SetEnabled(false);
            target = GameObject::Create("Bee")->transform();
        });
    }
    // Moves the target to an offset from the rest position, announces it to the eyes and runs one
    // frame. It returns how far the pupil was deflected, not where it is.
    Vector3 LookAt(Vector3 offset) {
        target->SetPosition(rest + offset);
        CharacterEyes::SetGlobalTarget.Raise(target);
        h.Step();
        return eye->transform()->position() - rest;
    }
};

TEST(CharacterEyes, DeflectionGrowsWithTheSquaredDistanceInsideTheBox) {
    Eyes e;
    // The field holds the reciprocal of a squared distance: 1/25 means that full deflection is
    // reached at 5 units. It lets the eye multiply by the squared length and needs no square root
    // for it.
    EXPECT_FLOAT_EQ(e.eye->maxTargetLength, 1.0f / 25) << "replaced at creation";
    EXPECT_FLOAT_EQ(e.eye->maxMovementRange.x, 0.1f);
    EXPECT_FLOAT_EQ(e.eye->maxMovementRange.y, 0.05f);
    struct Case {
        Vector3 target;
        Vector2 moved;
    };
    // The strength is the squared distance over 25, at most 1. At 2.5 units it is 6.25 / 25 =
    // 0.25, so x moves 0.025. At (3, 4) it is 1 and the direction (0.6, 0.8) scales the box to
    // (0.06, 0.04). At 8 units it is capped. A target straight ahead or at the rest position has
    // no direction in the plane and must give zero.
    for (Case c : {Case{{10, 0, 0}, {0.1f, 0}}, Case{{2.5f, 0, 0}, {0.025f, 0}}, Case{{0, 5, 0}, {0, 0.05f}},
                   Case{{0, 8, 0}, {0, 0.05f}}, Case{{-10, 0, 0}, {-0.1f, 0}}, Case{{3, 4, 0}, {0.06f, 0.04f}},
                   Case{{0, 0, 3}, {0, 0}}, Case{{0, 0, 0}, {0, 0}}}) {
        Vector3 moved = e.LookAt(c.target);
        EXPECT_NEAR(moved.x, c.moved.x, 1e-5) << c.target.x << ", " << c.target.y << ", " << c.target.z;
        EXPECT_NEAR(moved.y, c.moved.y, 1e-5) << c.target.x << ", " << c.target.y << ", " << c.target.z;
        EXPECT_NEAR(moved.z, 0, 1e-6) << "the pupil stays in its plane";
    }
    EXPECT_EQ(e.sleeping->transform()->position(), e.rest) << "a disabled eye does not take the target";
    EXPECT_FALSE(e.sleeping->target);
}

TEST(CharacterEyes, NoTargetSendsThePupilBackToRestQuickly) {
    Eyes e;
    // Puts the pupil at its full 0.1 to the right, so the way back has a known start.
    e.LookAt({10, 0, 0});
    CharacterEyes::SetGlobalTarget.Raise(nullptr);
    e.h.Step();
    // After one frame the pupil lies between the two ends, which shows that it glides back and
    // does not jump.
    const float partway = e.eye->transform()->position().x - e.rest.x;
    EXPECT_GT(partway, 0.0f);
    EXPECT_LT(partway, 0.1f);
    e.h.StepSeconds(0.05);
    // Compared exactly: the glide ends on the rest position itself, so small errors do not add up
    // over many looks.
    EXPECT_EQ(e.eye->transform()->position(), e.rest);
    // A new target cancels the way back at once.
    e.LookAt({10, 0, 0});
    CharacterEyes::SetGlobalTarget.Raise(nullptr);
    CharacterEyes::SetGlobalTarget.Raise(e.target);
    // If the glide were still running, it and the eye would both write the position and the pupil
    // would be pulled away from the new target.
    EXPECT_EQ(tween::TweensOf(e.eye->transform()), 0);
}

TEST(CharacterEyes, ACopyOfALiveEyeDeflectsLikeTheOriginal) {
    Eyes e;
    // The copy is made from a live eye, whose field already holds 1/25. Its own creation must not
    // convert that value a second time, or the copy would deflect differently.
    GameObject* copy = Instantiate(e.eye->gameObject());
    EXPECT_FLOAT_EQ(copy->GetComponent<CharacterEyes>()->maxTargetLength, 1.0f / 25);
}

// --- small character parts -----------------------------------------------------------------

// Turns its object every frame, as an animation would.
struct Wobble : Component {
    float angle = 40;
    void Update() override { transform()->SetLocalEulerAngles({0, 0, angle}); }
};

TEST(AnimationRotationFix, PartsKeepTheirFirstAngleUntilAskedAgain) {
    Harness h;
    Transform* hat = nullptr;
    Wobble* wobble = nullptr;
    AnimationRotationFix* fix = nullptr;
    h.BuildScene("Scarecrow", [&](Scene&) {
        GameObject* body = GameObject::Create("Body");
        GameObject* go = GameObject::Create("Hat", body);
        go->transform()->SetLocalEulerAngles({0, 0, 10});
        hat = go->transform();
        fix = body->AddComponent<AnimationRotationFix>();
        fix->transforms = {hat};
    });
    // One frame without the wobble lets the fix record the 10 degrees. If the wobble came first,
    // 40 could be taken as the correct angle.
    h.Step();
    wobble = hat->gameObject()->AddComponent<Wobble>();
    h.Step(3);
    // Both write the angle in each frame. The fix has the last word because it acts after the
    // updates, so 10 stands and not 40.
    EXPECT_NEAR(hat->localEulerAngles().z, 10, 1e-3);
    ASSERT_EQ(fix->correctRotations.size(), 1u);
    // Drops the stored angle, despite its name: the part does not stay free. The next frame
    // records whatever the updates have set, here 40, and holds that.
    fix->StopRotation();
    h.Step();
    EXPECT_NEAR(hat->localEulerAngles().z, 40, 1e-3) << "taken again after the next frame's updates";
    wobble->angle = 90;
    h.Step();
    // The wobble now sets 90, but the angle stays at the 40 recorded a frame earlier, so the fix
    // is holding again.
    EXPECT_NEAR(hat->localEulerAngles().z, 40, 1e-3);
}

TEST(ColorTransition, BlendsFromStartToEndAfterTheDelay) {
    Harness h;
    SpriteRenderer *own = nullptr, *child = nullptr, *hidden = nullptr;
    GameObject* go = nullptr;
    h.BuildScene("Garden", [&](Scene&) {
        go = GameObject::Create("Flower");
        // Kept inactive until the fields are set, so the delay counts from the SetActive(true)
        // below.
        go->SetActive(false);
        own = go->AddComponent<SpriteRenderer>();
        child = GameObject::Create("Leaf", go)->AddComponent<SpriteRenderer>();
        GameObject* off = GameObject::Create("Bud", go);
        hidden = off->AddComponent<SpriteRenderer>();
        off->SetActive(false);
        ColorTransition* t = go->AddComponent<ColorTransition>();
        t->startColor = {0, 0, 0, 0};
        t->endColor = {1, 0.5f, 0, 1};
        t->delay = 0.5f;
        t->duration = 1;
    });
    go->SetActive(true);
    h.StepSeconds(0.4);
    EXPECT_EQ(own->color(), Color::white()) << "untouched during the delay";
    h.StepSeconds(0.6);
    // One second has passed, which is half a second into the one-second blend. Halfway from 0 to
    // (1, 0.5, 0, 1) is 0.5 for red and alpha and 0.25 for green, and the tolerance covers about
    // two frames.
    EXPECT_NEAR(own->color().r, 0.5f, 0.04f);
    EXPECT_NEAR(child->color().g, 0.25f, 0.02f);
    EXPECT_NEAR(own->color().a, 0.5f, 0.04f);
    h.StepSeconds(0.6);
    // At 1.6 s the blend, due to end at 1.5 s, is over. The colour is exact, so the last step sets
    // the end colour itself.
    EXPECT_EQ(own->color(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(child->color(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(hidden->color(), Color::white()) << "inactive children are not collected";
    // The routine ends with the blend and does not go on writing the final colour.
    EXPECT_EQ(h.engine().routines().count(), 0u);
}

TEST(ObjectEnabler, ShowsItsTargetAfterTheDelayAndHidesItAtOnce) {
    Harness h;
    GameObject *lamp = nullptr, *sw = nullptr;
    h.BuildScene("House", [&](Scene&) {
        lamp = GameObject::Create("Lamp");
        lamp->SetActive(false);
        sw = GameObject::Create("Switch");
        sw->SetActive(false);
        ObjectEnabler* e = sw->AddComponent<ObjectEnabler>();
        e->target = lamp;
        e->delay = 0.5f;
        // Makes the target follow the switch in both directions, so it is hidden again when the
        // switch is turned off.
        e->doDisable = true;
    });
    sw->SetActive(true);
    // 0.45 s is just short of the delay, and the next 0.1 s goes past it. Hiding, further down,
    // needs no step at all.
    h.StepSeconds(0.45);
    EXPECT_FALSE(lamp->activeSelf());
    h.StepSeconds(0.1);
    EXPECT_TRUE(lamp->activeSelf());
    sw->SetActive(false);
    EXPECT_FALSE(lamp->activeSelf());
    // Switched off again before the delay is over: the target stays hidden.
    sw->SetActive(true);
    h.StepSeconds(0.2);
    sw->SetActive(false);
    // The wait would have ended 0.5 s after the switch came on, and 0.7 s have passed. Switching
    // off cancelled it, unlike a character's start animation, which goes on while the object is
    // hidden.
    h.StepSeconds(0.5);
    EXPECT_FALSE(lamp->activeSelf());
}

TEST(ObjectEnabler, WithoutATargetItSaysSoAndRemovesItself) {
    Harness h;
    GameObject* sw = nullptr;
    h.BuildScene("House", [&](Scene&) {
        sw = GameObject::Create("Switch");
        sw->AddComponent<ObjectEnabler>();
    });
    h.Step();
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "No target for ObjectEnabler: Switch"));
    // The component alone is removed. Its object stays, so other parts on it keep working.
    EXPECT_EQ(sw->GetComponent<ObjectEnabler>(), nullptr);
}

}  // namespace
