// InteractionFeedback's bounce and sound, and CollisionNotifier's forwarding.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "input/CollisionNotifier.h"
#include "input/InputWorld.h"
#include "services/effects/InteractionFeedback.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CircleCollider2D.h"
#include "services/audio/AudioGroupPlayer.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tweens.h"

using namespace engine;
using namespace hayloft::test;

namespace {

// Builds small worlds of boxes, sounds and a floor, drives them with scripted touches or plain
// physics, and checks how the components answer. Objects are created in the builder given to
// Build, which also steps a frame, so a test starts on a scene that has already run. A pressed
// finger takes effect on the next step, and scale and sound are read after it. The bounce is
// sampled frame by frame, since its end value equals its start value and would show nothing.
TEST(InteractionFeedback, ATouchBouncesTheScaleOutAndBackAndPlaysTheSound) {
    InputWorld w;
    InteractionFeedback* feedback = nullptr;
    AudioSource* source = nullptr;
    w.Build([&] {
        GameObject* go = Box("Hen", {-4, 0, 0});
        go->transform()->SetLocalScale({2, 2, 1});
        source = go->AddComponent<AudioSource>();
        // The clip lasts one second (48000 samples at 48000 per second), longer than the 25 frames
        // sampled below. It would still be playing at the later silence check, so the source has
        // to be stopped before that.
        source->clip = std::make_shared<AudioClip>("cluck", 1, 48000, std::vector<float>(48000, 0.1f));
        feedback = go->AddComponent<InteractionFeedback>();
        feedback->bounceTarget = {1.05f, 1.5f, 1};  // only x counts
    });
    // 80 frames per second: the turn at 0.125 s falls on a frame.
    w.h.driver().SetFrameSeconds(1.0 / 80.0);
    Transform* t = feedback->transform();

    w.h.Down(Px(-4, 0));
    w.h.Step();
    EXPECT_TRUE(source->isPlaying());
    // The first sample belongs to the touch frame itself, so index 19 is the twentieth frame: 20 /
    // 80 = 0.25 s.
    std::vector<Vector3> scales{t->localScale()};
    for (int i = 0; i < 24; ++i) {
        w.h.Step();
        scales.push_back(t->localScale());
    }
    // The peak is the scale times bounceTarget.x on every axis, z included.
    auto peak = std::max_element(scales.begin(), scales.end(), [](Vector3 a, Vector3 b) { return a.x < b.x; });
    EXPECT_NEAR(peak->x, 2.1f, 1e-3);
    // 2 * 1.05 = 2.1. Had y used its own factor of 1.5, the peak here would be 3.
    EXPECT_NEAR(peak->y, 2.1f, 1e-3);
    EXPECT_NEAR(peak->z, 1.05f, 1e-3);
    EXPECT_NEAR((peak - scales.begin()) / 80.0, 0.125, 1.01 / 80) << "half-way through";
    // Back at the start scale after 0.25 s, and there it stays.
    EXPECT_EQ(scales[19], (Vector3{2, 2, 1}));
    EXPECT_EQ(scales.back(), (Vector3{2, 2, 1}));
    EXPECT_EQ(tween::TweensOf(t), 0);

    // A touch in mid-bounce starts over and still ends at the start scale; playAudio off is silent.
    source->Stop();
    feedback->playAudio = false;
    w.h.Up(Px(-4, 0));
    w.h.Step();
    w.h.Tap(Px(-4, 0));
    w.h.Tap(Px(-4, 0));
    EXPECT_FALSE(source->isPlaying());
    w.h.StepSeconds(0.5);
    EXPECT_EQ(t->localScale(), (Vector3{2, 2, 1}));
}

TEST(InteractionFeedback, WithoutASourceOfItsOwnItPlaysOneSoundOfTheGroup) {
    InputWorld w;
    std::vector<AudioSource*> sounds;
    w.Build([&] {
        GameObject* go = Box("Cow", {4, 0, 0});
        for (const char* name : {"moo", "moo2"}) {
            auto* source = GameObject::Create(name, go)->AddComponent<AudioSource>();
            source->clip = std::make_shared<AudioClip>(name, 1, 48000, std::vector<float>(48000, 0.1f));
            sounds.push_back(source);
        }
        // The box has no AudioSource itself; both sit on its children, so the sound must come
        // through the group.
        go->AddComponent<AudioGroupPlayer>();
        go->AddComponent<InteractionFeedback>();
    });
    w.h.Tap(Px(4, 0));
    EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(), [](AudioSource* s) { return s->isPlaying(); }), 1);
}

TEST(CollisionNotifier, ForwardsCollisionsToWhoeverIsRegistered) {
    InputWorld w;
    CollisionNotifier* notifier = nullptr;
    Rigidbody2D* ball = nullptr;
    w.Build([&] {
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -2, 0});
        // The floor's top is at -2 + 0.5 = -1.5 and the ball's lowest point at -0.5, so the ball
        // falls one unit before the contact.
        floor->AddComponent<BoxCollider2D>()->SetSize({10, 1});
        notifier = floor->AddComponent<CollisionNotifier>();
        GameObject* go = GameObject::Create("Ball");
        go->transform()->SetPosition({0, 0, 0});
        go->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
        ball = go->AddComponent<Rigidbody2D>();
    });
    std::vector<GameObject*> heard;
    int second = 0;
    // Its address merely serves as the registration key; the value is not used.
    const int listener = 0;
    notifier->RegisterOnEnter(&heard, [&](const Collision2D& c) { heard.push_back(c.gameObject); });
    notifier->RegisterOnEnter(&listener, [&](const Collision2D&) { ++second; });
    notifier->UnregisterOnEnter(&listener);
    ASSERT_TRUE(w.h.RunUntil([&] { return !heard.empty(); }, 120));
    EXPECT_EQ(heard, std::vector<GameObject*>{ball->gameObject()});
    EXPECT_EQ(second, 0) << "unregistered";
}

}  // namespace
