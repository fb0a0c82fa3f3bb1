/*
 * Runs the real main scene headed by GameManager, with the music hooks swapped for lambdas that
 * append a line of text to one list, so tests can check which calls came and in what order. A test
 * calls LoadMain first, since the accessors go through the GameManager instance, and then Play to
 * bring the fixture mini-game to its running state. The hooks and the fixture's record are global,
 * so they are set up and reset around each test.
 */
#pragma once
// The main scene with the fixture mini-game, a settings store of its own, and recorders in place
// of the music services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "services/TempStore.h"
#include "shell/FixtureMiniGame.h"
#include "shell/flow/GameFlowServices.h"
#include "shell/flow/GameManager.h"
#include "shell/flow/IngameHUD.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

namespace hayloft::test {

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fixture() = {};
        // Copied before the hooks are replaced; the lambdas capture this fixture, so TearDown must
        // put the originals back before it is destroyed.
        saved_ = GameFlowServices::handlers();
        auto& hooks = GameFlowServices::handlers();
        hooks.applyStoredSoundVolume = [this] { calls.push_back("sound volume"); };
        // std::to_string writes six decimals, so Count needs the exact text, such as "music scale
        // 0.500000 now".
        hooks.setMusicVolumeScale = [this](float scale, bool current) {
            calls.push_back("music scale " + std::to_string(scale) + (current ? " now" : ""));
        };
        hooks.fadeOutCurrentMusic = [this] { calls.push_back("music fade out"); };
        hooks.playMainTheme = [this] { calls.push_back("main theme"); };
        game = RegisterFixtureMiniGame();
    }
    void TearDown() override { GameFlowServices::handlers() = saved_; }

    GameManager* LoadMain() {
        h.LoadScene(MainScene::kName);
        h.Step();
        return GameManager::GetInstance();
    }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    engine::GameObject* World() const { return GameManager::GetInstance()->mainContent.get(); }
    engine::GameObject* ParentInfo() const { return GameManager::GetInstance()->parentInfo.get(); }
    engine::Scene* GameScene() const { return engine::SceneManager::GetSceneByName(game); }
    bool Idle() const {
        return !GameManager::IsGameStarting() && !GameManager::IsGameStarted() && !GameManager::IsGameEnding();
    }
    // Starts the fixture and steps until its controller runs.
    void Play() {
        // The wait is limited to 300 steps. A failed ASSERT returns from Play only, not from the
        // calling test.
        GameManager::StartGame(game, engine::Color::white());
        ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 300));
    }
    // Centre of the home button in screen pixels.
    engine::Vector2 HomeButton() const {
        auto* rect = static_cast<engine::RectTransform*>(IngameHUD::instance->homeButton->transform());
        engine::Vector3 world = rect->TransformPoint(rect->rect().center());
        return engine::Camera::main()->WorldToScreenPoint(world).xy();
    }

    // Members are destroyed in reverse order, so the harness goes before the store.
    TempStore store;
    Harness h;
    std::string game;
    std::vector<std::string> calls;

private:
    GameFlowServices::Handlers saved_;
};

}  // namespace hayloft::test
