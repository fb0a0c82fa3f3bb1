// A mini-game scene unloaded while its draggables fly home, a character walks back and a
// feedback bounces leaves no tween and no routine behind.
#include <gtest/gtest.h>

#include <vector>

#include "services/characters/CharacterDraggable.h"
#include "input/Draggable.h"
#include "input/InputWorld.h"
#include "services/effects/InteractionFeedback.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"

using namespace engine;
using namespace hayloft::test;

namespace {

// Starts three kinds of motion in an additively loaded scene, unloads the scene while they run,
// and checks that the engine-wide tween and routine counts fall back. Brush is the smallest
// concrete draggable, needed just to have something to return home.
struct Brush : Draggable<Brush> {
    Brush* GetObject() override { return this; }
};

TEST(InputComponents, NothingOutlivesAnUnloadedScene) {
    InputWorld w;
    w.Build();
    // Taken after the world is built, so routines that belong to the remaining scene are not
    // counted as left behind.
    const size_t routines = Engine::Get().routines().count();
    Brush* brush = nullptr;
    CharacterDraggable* bird = nullptr;
    InteractionFeedback* feedback = nullptr;
    SceneManager::RegisterBuilder("InputUnload", [&](Scene&) {
        GameObject* shelf = GameObject::Create("Shelf");
        brush = Box("Brush", {0, 0, 0}, shelf)->AddComponent<Brush>();
        GameObject* go = Box("Bird", {-4, 0, 0}, shelf);
        go->AddComponent<SpriteRenderer>();
        bird = go->AddComponent<CharacterDraggable>();
        feedback = Box("Hen", {4, 3, 0})->AddComponent<InteractionFeedback>();
    });
    SceneManager::LoadScene("InputUnload", LoadSceneMode::Additive);
    w.h.Step();
    // Fixes the bird's place at (-4, 0) before it is moved to (-4, -5), which gives Return a
    // distance to cover.
    bird->RefreshStartPosition();

    brush->ForceStartSelect(false);
    brush->transform()->SetLocalPosition({6, 0, 0});
    brush->Return(false);
    bird->transform()->SetLocalPosition({-4, -5, 0});
    bird->Return();
    feedback->Interact();
    w.h.Step();
    ASSERT_TRUE(brush->isReturning());
    EXPECT_EQ(Engine::Get().tweens().count(), 5u) << "brush move and turn, bird move and turn, bounce";

    SceneManager::UnloadSceneAsync("InputUnload");
    // The unload is asynchronous, so a few frames pass before the counts are read.
    w.h.Step(3);
    EXPECT_EQ(Engine::Get().tweens().count(), 0u);
    EXPECT_EQ(Engine::Get().routines().count(), routines);
    for (const auto& line : w.h.logs()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
