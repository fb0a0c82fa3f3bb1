// The input manager driven through the scripted touch source against real colliders.
#include <gtest/gtest.h>

#include "input/InputLock.h"
#include "input/InputManager.h"
#include "input/InputObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// 1024 x 768 screen, camera at the origin showing the design screen: 50 pixels per unit.
Vector2 Px(float x, float y) { return {512 + x * 50, 384 + y * 50}; }

// Sets up a camera, an InputManager and four 2 x 2 boxes, then checks what the manager's static
// queries answer to scripted fingers. A test places or moves a finger, steps a frame so the
// manager collects it, and then asks. The queries share the manager's state, in which a pressed
// object is remembered while its finger is down. Locking clears the collected inputs at once,
// whereas reading a finger again takes a step. The last test puts recording buttons on two boxes
// to check the order of callbacks built on this state.
struct World {
    Harness h;
    GameObject *a = nullptr, *b = nullptr, *front = nullptr;
    World() {
        Screen::SetSize(1024, 768);
        h.BuildScene("Input", [this](Scene&) {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform()->SetPosition({0, 0, -10});
            cam->AddComponent<Camera>();
            GameObject::Create("InputManager")->AddComponent<InputManager>();
            a = Box("A", {-4, 0, 0});
            b = Box("B", {4, 0, 0});
            Box("Back", {0, 4, 0});
            // Shares x and y with Back, so a touch at (0, 4) overlaps both boxes; the one with z 5
            // is expected to win.
            front = Box("Front", {0, 4, 5});
        });
        h.Step();
    }
    static GameObject* Box(const char* name, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider2D>()->SetSize({2, 2});
        return go;
    }
};

TEST(InputManager, NoTouchesAnswerNothing) {
    World w;
    EXPECT_FALSE(InputManager::currentInput());
    EXPECT_FALSE(InputManager::TouchAny());
    // With no finger down the getters return zero vectors and null, so callers may ask without
    // checking for a touch first.
    EXPECT_EQ(InputManager::GetScreenPosition(), Vector3{});
    EXPECT_EQ(InputManager::GetInputDelta(), Vector3{});
    EXPECT_EQ(InputManager::FindInputObject(), nullptr);
}

TEST(InputManager, AFingerThatSlidesOffKeepsItsObjectUntilItLifts) {
    World w;
    w.h.Down(Px(-4, 0));
    w.h.Step();
    EXPECT_TRUE(InputManager::TouchDown(w.a));
    EXPECT_NEAR(InputManager::GetWorldPosition().x, -4, 1e-3);
    // The finger passes over empty ground before it reaches B, so neither leaving A nor entering
    // another box may change the held object.
    w.h.Move(Px(0, 0));
    w.h.Step();
    w.h.Move(Px(4, 0));
    w.h.Step();
    EXPECT_TRUE(InputManager::TouchHold(w.a)) << "still the object it went down on";
    EXPECT_FALSE(InputManager::TouchHold(w.b));
    // A list matches when the held object is one of its entries, whatever the position; an empty
    // list matches nothing.
    EXPECT_TRUE(InputManager::TouchHold(std::vector<GameObject*>{w.b, w.a}));
    EXPECT_FALSE(InputManager::TouchHold(std::vector<GameObject*>{}));
    w.h.Up(Px(4, 0));
    w.h.Step();
    EXPECT_TRUE(InputManager::TouchUp(w.b)) << "released over B, tested at the point of release";
    EXPECT_FALSE(InputManager::TouchUp(w.a));
}

TEST(InputManager, ASecondFingerOnAnObjectBecomesTheCurrentInput) {
    World w;
    w.h.Down(Px(0, -5), 0);  // empty ground
    w.h.Step();
    EXPECT_EQ(InputManager::currentInput()->fingerId, 0);
    EXPECT_EQ(InputManager::FindInputObject(), nullptr);
    // Finger 1 takes over from finger 0 because it hits an object, although finger 0 went down
    // earlier and is still resting.
    w.h.Down(Px(-4, 0), 1);
    w.h.Step();
    EXPECT_EQ(InputManager::currentInput()->fingerId, 1);
    EXPECT_TRUE(InputManager::TouchDown(w.a));
    w.h.Move(Px(0, -4), 1);
    w.h.Step();
    EXPECT_EQ(InputManager::currentInput()->fingerId, 1);
    EXPECT_TRUE(InputManager::TouchHold(w.a));
    // Lifted over empty ground: its flag is cleared first, the release point hits nothing, so
    // the lowest finger is the current input again in that very frame.
    w.h.Up(Px(0, -4), 1);
    w.h.Step();
    EXPECT_EQ(InputManager::currentInput()->fingerId, 0);
    // Without an argument the query asks about the current input. That is the resting finger 0 by
    // now, so the lift of finger 1 is not reported.
    EXPECT_FALSE(InputManager::TouchUp());
    EXPECT_EQ(InputManager::FindInputObject(), nullptr);
}

TEST(InputManager, TheObjectNearerTheFrontIsHit) {
    World w;
    w.h.Down(Px(0, 4));
    w.h.Step();
    EXPECT_EQ(InputManager::FindInputObject(), w.front);
}

TEST(InputManager, LockingEmptiesTheStateAndUnlockingDoesNotReset) {
    World w;
    w.h.Down(Px(-4, 0));
    w.h.Step();
    InputManager::LockInput(true);
    EXPECT_TRUE(InputManager::IsInputLocked());
    EXPECT_TRUE(InputManager::GetIsLocked());
    // Checked before any step: the lock itself drops the inputs and does not wait for the next
    // frame.
    EXPECT_FALSE(InputManager::currentInput());
    EXPECT_TRUE(InputManager::instance->inputs.empty());
    w.h.Step(2);
    EXPECT_FALSE(InputManager::TouchAny()) << "no collection while locked";
    EXPECT_EQ(InputManager::FindInputObject(), w.a) << "the last object hit is kept";
    InputManager::LockInput(false);
    EXPECT_FALSE(InputManager::IsInputLocked());
    // Unlocking leaves the inputs empty until a frame collects them, hence this step. The finger
    // then reads as held, not as newly pressed.
    w.h.Step();
    EXPECT_TRUE(InputManager::TouchHold()) << "the held finger is read again";

    // An InputLock locks while enabled.
    auto* lock = GameObject::Create("Lock")->AddComponent<Vossa::Core::InputLock>();
    // Holds right after the component is added, and disabling it releases the lock just as
    // directly; no frame is stepped in between.
    EXPECT_TRUE(InputManager::GetIsLocked());
    lock->SetEnabled(false);
    EXPECT_FALSE(InputManager::GetIsLocked());
}

TEST(InputManager, ACancelledTouchAnswersNoPhase) {
    World w;
    w.h.Down(Px(-4, 0));
    w.h.Step();
    w.h.driver().platform().Cancel(0);
    w.h.Step();
    // The cancelled touch stays the current input for this frame and still counts as having hit an
    // object, but its phase, 4, matches none of the three queries.
    ASSERT_TRUE(InputManager::currentInput());
    EXPECT_EQ(InputManager::currentInput()->phase, 4);
    EXPECT_TRUE(InputManager::currentInput()->hasTouchedObject);
    EXPECT_FALSE(InputManager::TouchDown());
    EXPECT_FALSE(InputManager::TouchHold());
    EXPECT_FALSE(InputManager::TouchUp());
}

TEST(InputManager, WithoutAnInstanceInputCountsAsLocked) {
    Harness h;
    // The two getters differ here: with no manager, IsInputLocked answers true and GetIsLocked
    // false. Once a manager exists they agree.
    EXPECT_TRUE(InputManager::IsInputLocked());
    EXPECT_FALSE(InputManager::GetIsLocked());
    InputManager::LockInput(true);  // nothing to lock: no effect, no failure
    InputManager::Reset();
}

// Records the callbacks in the order they arrive, so a test can compare whole sequences and not
// just totals.
struct Button : InputObject {
    std::vector<std::string> calls;
    void OnSelect() override { calls.push_back("select"); }
    void OnDrag() override { calls.push_back("drag"); }
    void OnDeselect() override { calls.push_back("deselect"); }
};

TEST(InputObject, SelectsOnPressOrOnReleaseOverItself) {
    World w;
    auto* onRelease = w.a->AddComponent<Button>();
    auto* onPress = w.b->AddComponent<Button>();
    onPress->selectOnDown = true;
    w.h.Tap(Px(-4, 0));
    w.h.Tap(Px(4, 0));
    // While the finger rests, each frame is a drag step; selection comes at lift or at press.
    const std::vector<std::string> held(5, "drag");
    // Puts the five drag steps of a tap between what comes before and after them. For the release
    // button this gives five drags, select, deselect; for the press button select, five drags,
    // deselect.
    auto with = [&](std::vector<std::string> before, std::vector<std::string> after) {
        before.insert(before.end(), held.begin(), held.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    EXPECT_EQ(onRelease->calls, with({}, {"select", "deselect"}));
    EXPECT_EQ(onPress->calls, with({"select"}, {"deselect"}));
    onRelease->calls.clear();
    w.h.Drag(Px(-4, 0), Px(0, -5), 0.05);  // leaves the button before lifting
    EXPECT_EQ(onRelease->calls.front(), "drag");
    // Deselect ends the gesture even when no select came before it, so it must not be taken as
    // proof of a selection.
    EXPECT_EQ(onRelease->calls.back(), "deselect");
    EXPECT_EQ(std::count(onRelease->calls.begin(), onRelease->calls.end(), "select"), 0);
}

}  // namespace
