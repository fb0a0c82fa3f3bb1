#pragma once
// GameManager: the one owner of the game flow in "Main". It takes a start request (a start sign's
// mini-game, or a scene name and a background colour), hides the world, loads the mini-game,
// shows it and switches its controller on; EndGame ends it and brings the world back.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

class Content;
class Helper;
class IngameHUD;
class InputManager;
class MiniGameCamera;
struct MiniGame;

class GameManager : public engine::Component {
public:
    // Tuned.
    engine::Color mainColor{1, 0, 0, 1};           // camera background of the world
    engine::Ref<engine::GameObject> parentInfo;     // the parents' page, hidden during a mini-game
    engine::Ref<engine::Component> cameraControl;   // the world camera (a MiniGameCamera), may be absent
    engine::Ref<engine::GameObject> mainContent;    // root of the whole world
    std::vector<engine::Ref<engine::Component>> tunnels;  // the start buttons
    engine::Ref<engine::GameObject> tracker;        // the world ambience, on once the opening is over
    // The main scene's HUD, hint hands and touch reader, handed in by its builder; the start and
    // end of a mini-game drive them. Any of them may be absent (nothing to do for it then).
    engine::Ref<IngameHUD> hud;
    engine::Ref<Helper> helper;
    engine::Ref<InputManager> input;

    // State.
    engine::Ref<Content> content;  // the mini-game loaded and shown
    bool isGameStarting = false;
    bool isGameStarted = false;
    bool isGameEnding = false;

    static inline engine::SingleInstance<GameManager> instance;  // the newest GameManager
    // Raised with the scene name when a start begins.
    static engine::Event<const std::string&>& OnGameStart();

    static GameManager* GetInstance() { return instance.get(); }
    // The instance's flags; false without an instance.
    static bool IsGameStarting() { return instance && instance->isGameStarting; }
    static bool IsGameStarted() { return instance && instance->isGameStarted; }
    static bool IsGameEnding() { return instance && instance->isGameEnding; }

    // Starts the start road on the shared routine runner. Ignored with the warning "Already
    // starting game..." while a start is under way. Throws std::runtime_error "GameMananger
    // instance null!" when there is no GameManager.
    static void StartGame(const std::string& gameName, engine::Color bgColor);
    // A start sign's request: its mini-game with the game's background. Without a GameManager
    // it logs the same error and does nothing.
    static void StartGame(const MiniGame& game);
    // Ends the running mini-game (the home button); logs and does nothing when none runs.
    static void EndGame();
    // The unload's callback at the end of EndGame: the world, its colour and music come back.
    void EndGameTransition();
    // Enables or disables every start button.
    void EnableTunnels(bool enable);

    void Awake() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    static engine::Routine StartRoad(std::string gameName, engine::Color bgColor);
    // Once the opening camera move is over: start buttons, ambience and parents' page come on.
    void OnWorldReady();
    // A start whose scene could not be loaded: back to the world as it was.
    void RestoreWorld();
    // The world, its colour, camera and parents' page back; no game started or ending.
    void ShowWorld();
    MiniGameCamera* camera() const;
};
