#include "shell/flow/GameManager.h"

#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/core/Time.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "services/hints/Helper.h"
#include "shell/flow/Content.h"
#include "shell/flow/ContentLoader.h"
#include "shell/flow/GameController.h"
#include "shell/flow/GameFlowServices.h"
#include "shell/flow/IngameHUD.h"
#include "shell/flow/MiniGames.h"
#include "shell/flow/MiniGameCamera.h"
#include "utilities/RoutineRunner.h"

using engine::Camera;
using engine::Log;
using engine::Ref;
using engine::Routine;
using engine::Wait;
using Pelkin::Utilities::RoutineRunner;

engine::Event<const std::string&>& GameManager::OnGameStart() {
    static engine::Event<const std::string&> event;
    return event;
}

void GameManager::Awake() {
    instance.Set(this);
    GameFlowServices::ApplyStoredSoundVolume();
    engine::Time::SetTargetFrameRate(60);
    if (parentInfo) parentInfo->SetActive(false);
    EnableTunnels(false);
    // The world cannot be left before the opening camera move has ended. Without a camera there
    // is no opening move to wait for.
    if (MiniGameCamera* cam = camera()) {
        Ref<GameManager> self(this);
        cam->OnAnimationDone = [self] {
            if (self) self->OnWorldReady();
        };
    } else {
        OnWorldReady();
    }
}

void GameManager::OnDestroy() { instance.Release(this); }

// Null both when no camera control is set and when it is of another type, so callers test the
// result.
MiniGameCamera* GameManager::camera() const { return dynamic_cast<MiniGameCamera*>(cameraControl.get()); }

void GameManager::OnWorldReady() {
    EnableTunnels(true);
    if (tracker) tracker->SetActive(true);
    // A mini-game started with the world (a --scene start ends the opening move at once) keeps
    // the parents' page hidden; the end road shows it with the world.
    if (parentInfo && !isGameStarting && !isGameStarted) parentInfo->SetActive(true);
}

void GameManager::EnableTunnels(bool enable) {
    for (auto& tunnel : tunnels)
        if (tunnel) tunnel->SetEnabled(enable);
}

void GameManager::StartGame(const std::string& gameName, engine::Color bgColor) {
    if (!instance) throw std::runtime_error("GameMananger instance null!");
    if (instance->isGameStarting) {
        Log::Warning("Already starting game...");
        return;
    }
    RoutineRunner::StartRoutine(StartRoad(gameName, bgColor));
}

void GameManager::StartGame(const MiniGame& game) {
    // A sign tapped in a world without the game flow: said, not thrown through the button.
    if (!instance) {
        Log::Error("GameMananger instance null!");
        return;
    }
    StartGame(game.name, game.background);
}

Routine GameManager::StartRoad(std::string gameName, engine::Color bgColor) {
    Ref<GameManager> self(instance.get());
    self->isGameEnding = false;
    self->isGameStarting = true;
    self->isGameStarted = false;

    if (OnGameStart().HasListeners()) OnGameStart().Raise(gameName);
    // The game's art is rasterised while the way there plays, not by the frame that builds it.
    const MiniGame* game = MiniGames::Find(gameName);
    if (game && !game->art.empty()) engine::Assets::Prepare(game->art, game->artDrawnLate);

    if (self->parentInfo) self->parentInfo->SetActive(false);
    if (self->mainContent) self->mainContent->SetActive(false);

    if (ContentLoader::HasContentLoaded()) {
        if (self->hud) self->hud->FadeOut();
        auto unloading = std::make_shared<bool>(true);
        ContentLoader::Unload([unloading] { *unloading = false; });
        while (*unloading) co_await Wait::EndOfFrame();
        if (!self) co_return;
    }

    if (Camera* main = Camera::main()) main->SetBackgroundColor(bgColor);
    if (MiniGameCamera* cam = self->camera()) cam->PrepareCameraForMiniGame();

    // What is not made yet by now is waited for here, at the same frame whatever the machine, so
    // that a replay starts the game when it did before.
    if (game && !game->art.empty()) engine::Assets::FinishPreparing();
    auto failed = std::make_shared<bool>(false);
    ContentLoader::Load(
        gameName,
        [self](Content* loaded) {
            if (self) self->content = loaded;
        },
        [failed] { *failed = true; });

    while (self && !self->content && !*failed) co_await Wait::EndOfFrame();
    if (!self) co_return;
    if (*failed) {
        self->RestoreWorld();
        co_return;
    }

    co_await Wait::Seconds(self->content->Show());
    if (!self) co_return;
    if (!self->content) {
        self->RestoreWorld();
        co_return;
    }

    self->isGameStarting = false;
    self->isGameStarted = true;
    if (self->hud) self->hud->FadeIn();
    self->content->Activate();
}

void GameManager::RestoreWorld() {
    isGameStarting = false;
    ShowWorld();
}

void GameManager::ShowWorld() {
    isGameStarted = false;
    isGameEnding = false;
    if (Camera* main = Camera::main()) main->SetBackgroundColor(mainColor);
    if (MiniGameCamera* cam = camera()) cam->ResetCameraForMainMenu();
    if (parentInfo) parentInfo->SetActive(true);
    if (mainContent) mainContent->SetActive(true);
}

void GameManager::EndGame() {
    GameManager* self = instance.get();
    if (!self) {
        Log::Error("No GameManager instance!");
        return;
    }
    if (!self->isGameStarted) {
        Log::Warning("No game started!");
        return;
    }
    if (self->isGameEnding) {
        Log::Warning("Already ending game...");
        return;
    }
    self->isGameEnding = true;
    if (self->content && self->content->controller) self->content->controller->End();
    self->content = nullptr;

    if (Camera* main = Camera::main()) {
        engine::GameObject* cameraObject = main->gameObject();
        // A mini-game may have carried the camera into its own scene; bring it home first so
        // that the unload does not take it along.
        if (cameraObject->scene() != self->gameObject()->scene()) cameraObject->SetParent(self->gameObject());
        cameraObject->SetParent(nullptr);
        engine::tween::KillTweensOf(main->transform());
    }

    RoutineRunner::StopAllRoutines();
    if (self->hud) self->hud->StopFades();
    if (self->helper) self->helper->HideShowingHands();
    if (self->input) self->input->Forget();

    Ref<GameManager> ref(self);
    auto transition = [ref] {
        if (ref) ref->EndGameTransition();
    };
    // Nothing left to unload (the scene went some other way): the world still has to come back.
    if (ContentLoader::HasContentLoaded())
        ContentLoader::Unload(transition);
    else
        transition();
}

void GameManager::EndGameTransition() {
    if (hud) hud->FadeOut();
    engine::Time::SetTimeScale(1);
    GameFlowServices::PlayMainTheme();
    ShowWorld();
}

void GameManager::DumpState(nlohmann::json& out) const {
    out["isGameStarting"] = isGameStarting;
    out["isGameStarted"] = isGameStarted;
    out["isGameEnding"] = isGameEnding;
    // An empty name is written when no mini-game is held.
    out["content"] = content ? content->gameObject()->name() : "";
}
