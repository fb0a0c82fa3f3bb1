// CharacterDraggable picked up and dropped through the engine's pointer events on its collider.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "services/characters/CharacterDraggable.h"
#include "input/InputWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

using namespace engine;
using namespace hayloft::test;

namespace {

// Hangs the clip on a child object of its own and fills it with 48000 samples of a constant 0.1,
// so a sound that starts is still playing when a test looks at it a few frames later.
AudioSource* Sound(GameObject* go, const char* name) {
    GameObject* holder = GameObject::Create(name, go);
    auto* source = holder->AddComponent<AudioSource>();
    source->clip = std::make_shared<AudioClip>(name, 1, 48000, std::vector<float>(48000, 0.1f));
    return source;
}

// A bird standing on the table at (1, 0), its start position taken at the first frame.
struct BirdWorld : InputWorld {
    CharacterDraggable* bird = nullptr;
    AudioSource *pickup = nullptr, *drop = nullptr;
    BirdWorld() {
        Build([this] {
            GameObject* go = Box("Bird", {1, 0, 0}, table);
            go->AddComponent<SpriteRenderer>();
            bird = go->AddComponent<CharacterDraggable>();
            bird->returnSpeed = 10;
            bird->audioPickup = pickup = Sound(go, "pickup");
            bird->audioDrop = drop = Sound(go, "drop");
        });
        // Runs once the bird stands in its place on the table, so the point it walks back to is
        // local (1, 0, 0), which the tests below compare against.
        bird->RefreshStartPosition();
    }
    // Table coordinates, not world ones: the first test finds the bird at world (8, 4) when the
    // finger is over table point (6, 3).
    Vector3 local() const { return bird->transform()->localPosition(); }
    // Presses on the bird, a little off its centre, and moves the finger to the table point (x, y).
    void Carry(float x, float y) {
        // Pressing 0.2 off the centre on both axes makes a kept grab offset visible, because the
        // bird would then end up beside the finger instead of under it.
        h.Down(OnTable(1.2f, 0.2f));
        h.Step();
        for (int i = 1; i <= 5; ++i) {
            // Covers a fifth of the way per frame. For x = 6 the finger passes 2.16, 3.12, 4.08
            // and 5.04 before it reaches 6.
            h.Move(OnTable(1.2f + (x - 1.2f) * i / 5.0f, 0.2f + (y - 0.2f) * i / 5.0f));
            h.Step();
        }
    }
    void Release(float x, float y) {
        h.Up(OnTable(x, y));
        h.Step();
    }
};

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CharacterDraggable, FollowsTheFingerWithoutOffsetAndWalksBackWhenTheDropIsRefused) {
    BirdWorld w;
    // The tilt gives the walk back something to undo; the angle is expected to be 0 again at the
    // end.
    w.bird->transform()->SetLocalEulerAngles({0, 0, 30});
    w.Carry(6, 3);
    EXPECT_TRUE(w.bird->isPickupOk);
    EXPECT_TRUE(w.pickup->isPlaying());
    // Right under the finger, on the z = 0 plane.
    ExpectNear(w.bird->transform()->position(), {8, 4, 0});

    w.Release(6, 3);  // nobody accepts the drop
    EXPECT_FALSE(w.bird->isPickupOk);
    EXPECT_FALSE(w.drop->isPlaying());
    // About 5.8 units at 10 units per second.
    const float distance = Vector3::Distance({6, 3, 0}, {1, 0, 0});
    // The way is sqrt(25 + 9), about 5.83 units, so at speed 10 it takes about 0.58 seconds, well
    // under the limit of 120 frames.
    auto frames = w.h.RunUntil([&] { return Vector3::Distance(w.local(), {1, 0, 0}) < 1e-4f; }, 120);
    ASSERT_TRUE(frames);
    // Adds the frame that Release has already stepped, because RunUntil counts from after it.
    EXPECT_NEAR((*frames + 1) * w.h.driver().frameSeconds(), distance / 10, 2 * w.h.driver().frameSeconds());
    EXPECT_NEAR(w.bird->transform()->localEulerAngles().z, 0, 1e-3);
    w.h.Step(3);
    EXPECT_EQ(tween::TweensOf(w.bird->transform()), 0);
}

TEST(CharacterDraggable, TheDropDecidesWhetherItStaysOrGoesBack) {
    struct Case {
        const char* name;
        bool returnOnDrop;
        std::optional<bool> accept;  // the OnDrop answer; none: no callback
        bool staysThere;
        int asked;
    };
    const Case cases[] = {
        {"accepted", true, true, true, 1},
        {"refused", true, false, false, 1},
        {"nobody asked", true, std::nullopt, false, 0},
        {"no return on drop", false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BirdWorld w;
        int asked = 0;
        // The answer is captured by value and the counter by reference; the comma expression
        // counts the call and then returns the answer.
        if (c.accept) w.bird->OnDrop = [&, answer = *c.accept](CharacterDraggable*) { return ++asked, answer; };
        w.bird->returnOnDrop = c.returnOnDrop;
        w.Carry(-3, -2);
        w.Release(-3, -2);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(w.drop->isPlaying(), c.staysThere) << "the drop sound marks a drop that stays";
        // Longer than the walk back needs: from (-3, -2) to (1, 0) is about 4.47 units, or 0.45
        // seconds at speed 10.
        w.h.StepSeconds(1.5);
        ExpectNear(w.local(), c.staysThere ? Vector3{-3, -2, 0} : Vector3{1, 0, 0});
    }
}

TEST(CharacterDraggable, ARefusedOrDisabledPickUpLeavesItAlone) {
    for (bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "disabled" : "refused");
        BirdWorld w;
        if (disabled)
            w.bird->SetEnabled(false);
        else
            w.bird->OnPickup = [](CharacterDraggable*) { return false; };
        // The same full drag as in the tests above, so the bird staying at its start comes from
        // the refusal or the disabled component and not from a shorter gesture.
        w.Carry(-3, -2);
        EXPECT_FALSE(w.bird->isPickupOk);
        EXPECT_FALSE(w.pickup->isPlaying());
        ExpectNear(w.local(), {1, 0, 0});
    }
}

TEST(CharacterDraggable, ANearDropSnapsBackAndATapSelectsNothing) {
    BirdWorld w;
    int selected = 0;
    InputSelector<CharacterNormal>::OnSelect.Add(&selected, [&](CharacterNormal*) { ++selected; });
    w.Carry(1.6f, 0.5f);
    w.Release(1.6f, 0.5f);
    // The drop lies about 0.78 units from the start, which would take nearly 0.08 seconds to walk
    // at speed 10. Being back after the single frame in Release means it snapped.
    ExpectNear(w.local(), {1, 0, 0});
    w.h.Tap(w.OnTable(1, 0));
    // OnSelect is static and outlives the test, so the handler has to go before the counter it
    // refers to leaves scope.
    InputSelector<CharacterNormal>::OnSelect.Remove(&selected);
    EXPECT_EQ(selected, 0) << "its own tap selection is off";
    EXPECT_TRUE(w.bird->ignoreClick);
}

TEST(CharacterDraggable, AWalkBackEndsWithTheScene) {
    BirdWorld w;
    w.Carry(6, 3);
    w.Release(6, 3);
    // Makes sure the walk back is under way; without a live tween the zero count after the Destroy
    // would prove nothing.
    ASSERT_GT(Engine::Get().tweens().count(), 0u);
    Destroy(w.bird->gameObject());
    w.h.Step(2);
    EXPECT_EQ(Engine::Get().tweens().count(), 0u);
    for (const auto& line : w.h.logs()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
