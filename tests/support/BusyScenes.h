#pragma once
// Brings the game to a busy moment of one scene, for the per-scene benchmark and the screenshot
// comparison of the drawing paths: "Main" after its opening move, or one of the eight mini-games
// entered through the game's own start road and played a little (the disco with its light show
// on and every dancer moving). Header only: the benchmarks do not link the test support library.
#include <string>
#include <vector>

#include "minigames/disco/DiscoController.h"
#include "minigames/disco/DiscoScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Headless.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "shell/flow/GameManager.h"
#include "shell/world/MainCamera.h"
#include "shell/main/MainScene.h"

namespace hayloft::test {

inline const std::vector<std::string>& BusySceneNames() {
    static const std::vector<std::string> names = {"Main",   "ChickenCoop", "Disco",     "FlowerGarden", "Garage",
                                                   "House",  "Scarecrow",   "SheepPen",  "Stable"};
    return names;
}

namespace busy_detail {

inline bool StepUntil(engine::HeadlessDriver& driver, bool (*done)(), int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        driver.Step();
    }
    return done();
}

inline void Tap(engine::HeadlessDriver& driver, engine::Vector3 world) {
    engine::Vector2 p = engine::Camera::main()->WorldToScreenPoint(world).xy();
    driver.platform().Down(0, p);
    driver.StepSeconds(0.1);
    driver.platform().Up(0, p);
    driver.StepSeconds(0.3);
}

inline bool WorldSettled() {
    auto* go = engine::GameObject::Find("Main Camera");
    auto* camera = go ? go->GetComponent<MainCamera>() : nullptr;
    return camera && !camera->isAnimating;
}

// The light show from the ball, then a feet and an arms move for all four dancers.
inline bool StartDiscoShow(engine::HeadlessDriver& driver) {
    engine::GameObject* root = engine::GameObject::Find(disco::kRootName);
    auto* controller = root ? root->GetComponentInChildren<DiscoController>() : nullptr;
    if (!controller) return false;
    for (int i = 0; i < 600 && !controller->hasDiscoStarted(); ++i) driver.Step();
    if (!controller->hasDiscoStarted()) return false;
    Tap(driver, controller->discoBall->transform()->position());
    for (const char* button : {"Feet2", "Arms1"})
        if (engine::GameObject* go = engine::GameObject::Find(button)) Tap(driver, go->transform()->position());
    return controller->lights->animator->enabled();
}

}  // namespace busy_detail

// Loads "Main" into the driver's engine and plays it to a busy moment of scene. False when the
// scene did not come up as expected.
inline bool StageBusyScene(engine::HeadlessDriver& driver, const std::string& scene) {
    engine::SceneManager::LoadScene(MainScene::kName);
    driver.Step();
    if (!busy_detail::StepUntil(driver, busy_detail::WorldSettled, 1200)) return false;
    if (scene == MainScene::kName) return true;
    GameManager::StartGame(scene, engine::Color::white());
    if (!busy_detail::StepUntil(driver, [] { return GameManager::IsGameStarted(); }, 600)) return false;
    if (scene == disco::kSceneName && !busy_detail::StartDiscoShow(driver)) return false;
    driver.StepSeconds(2.0);
    return true;
}

}  // namespace hayloft::test
