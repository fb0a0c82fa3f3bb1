// Scene loading: additive and replacing loads, held activation, unload, persistent objects.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// The static flag makes the registration happen once per process, while each test builds its own
// Harness. The builders therefore have to outlast a Harness, since a later call returns at once
// without adding them again.
void RegisterScenes() {
    static bool done = false;
    if (done) return;
    done = true;
    SceneManager::RegisterBuilder("TestMain", [](Scene&) { GameObject::Create("World"); });
    SceneManager::RegisterBuilder("TestGame", [](Scene&) { GameObject::Create("GameRoot"); });
}

TEST(Scenes, AdditiveLoadReportsCompletionOnALaterFrame) {
    Harness h;
    RegisterScenes();
    h.LoadScene("TestMain");
    AsyncOperation op = SceneManager::LoadSceneAsync("TestGame", LoadSceneMode::Additive);
    // Asking for the load only queues it: the operation is still open and the count still 1 until
    // the next step.
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    h.Step();
    EXPECT_TRUE(op.isDone());
    ASSERT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(0)->name(), "TestMain");
    EXPECT_EQ(SceneManager::GetSceneAt(1)->name(), "TestGame");
    EXPECT_NE(GameObject::Find("GameRoot"), nullptr);

    int released = 0;
    // The address of released is the key that pairs Add with Remove. The handler holds a reference
    // to this local, so it has to be taken off before the test returns.
    SceneManager::OnReleaseUnusedAssets().Add(&released, [&] { ++released; });
    AsyncOperation un = SceneManager::UnloadSceneAsync("TestGame");
    h.Step();
    SceneManager::OnReleaseUnusedAssets().Remove(&released);
    EXPECT_TRUE(un.isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameObject::Find("GameRoot"), nullptr);
    EXPECT_EQ(released, 1);
}

TEST(Scenes, UnknownNamesAreLoggedAndChangeNothing) {
    Harness h;
    RegisterScenes();
    h.LoadScene("TestMain");
    AsyncOperation op = SceneManager::LoadSceneAsync("Nowhere", LoadSceneMode::Additive);
    EXPECT_TRUE(op.isDone());
    // A failed operation is done from the start, without a step; the step further down shows that
    // nothing was left queued.
    EXPECT_TRUE(op.failed());
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Unknown scene: Nowhere"));
    EXPECT_EQ(SceneManager::LoadScene("Nowhere"), nullptr);
    h.Step();
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_TRUE(SceneManager::UnloadSceneAsync("Nowhere").failed());
}

TEST(Scenes, HeldReplacingLoadWaitsForActivation) {
    Harness h;
    RegisterScenes();
    h.LoadScene("TestGame");
    GameObject* keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    h.StepSeconds(1);
    AsyncOperation op = SceneManager::LoadSceneAsync("TestMain");
    op.SetAllowSceneActivation(false);
    h.Step(5);
    EXPECT_FALSE(op.isDone());
    // While activation is held, progress stops at 0.9 and the old scene stays loaded. Allowing it
    // again lets the next step do the swap.
    EXPECT_FLOAT_EQ(op.progress(), 0.9f);
    EXPECT_NE(GameObject::Find("GameRoot"), nullptr);
    op.SetAllowSceneActivation(true);
    h.Step();
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(GameObject::Find("GameRoot"), nullptr);
    EXPECT_NE(GameObject::Find("World"), nullptr);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper) << "persistent objects survive a replacing load";
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "TestMain");
    // The level clock restarts with the swap, while the game clock keeps the second stepped before
    // the load.
    EXPECT_LT(Time::timeSinceLevelLoad(), 0.05f);
    EXPECT_GT(Time::time(), 1.0f);
}

}  // namespace
