/*
 * Drives a mini-game from its start delay through per-frame play to its end, and keeps its play
 * count and speed in the settings store. Awake prepares physics and help, then Start or the
 * countdown in Update calls GameStart. From then on Update advances gameTimer and calls RunGame,
 * which feeds the help controller, until End sets hasEnded. Starting and ending call this object's
 * own hook first and then raise a static event shared by all controllers.
 */
#include "shell/GameController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Settings.h"
#include "platform/tween/Tweens.h"
#include "services/Helper.h"

// The touch reader and the in-game overlay come from layers that join this branch later; until
// then the controller builds without them (nothing touches, the speed never changes).
#if __has_include("input/InputManager.h")
#include "input/InputManager.h"
#define HAYLOFT_HAS_INPUT 1
#endif
#if __has_include("shell/IngameHUD.h")
#include "shell/IngameHUD.h"
#define HAYLOFT_HAS_HUD 1
#endif

engine::Event<GameController*>& GameController::OnGameControllerStart() {
    // A function-local static is built on first call, so listeners can subscribe before any
    // controller exists.
    static engine::Event<GameController*> event;
    return event;
}

engine::Event<GameController*>& GameController::OnGameControllerEnd() {
    static engine::Event<GameController*> event;
    return event;
}

// --- lifecycle ---------------------------------------------------------------------------------

void GameController::Awake() {
    physicSettings.Apply();
    // Every mini-game waits the same before its first hint, whatever its scene tuned.
    triggerHelpInSeconds = 7;
    helpController.Initialize(this, GetHelpKeys());
}

void GameController::Start() {
    startFrame_ = engine::Time::frameCount();
    // With a positive delay the start is left to the countdown in Update.
    if (initialDelay <= 0) GameStart();
}

void GameController::OnDestroy() {
    // The count is written when the object is destroyed, whether or not End ran; a stored 4 read
    // in OnEnable becomes 5 here.
    engine::Settings::SetInt(TimesPlayedKey(), numTimesPlayed + 1);
    // A hand still showing for this game would otherwise point into a scene that is gone.
    Helper::StopHelping();
    engine::tween::KillAll();
}

void GameController::OnEnable() {
#ifdef HAYLOFT_HAS_HUD
    // The listener is registered under this, the same key OnDisable uses to remove it, so a
    // disabled controller no longer hears speed changes.
    IngameHUD::OnSpeedChange().Add(this, [this](float delta) { OnGameSpeedChange(delta); });
#endif
    hasEnded = false;
    round = 0;
    gameTimer = 0;
    // Only a warning: without a parent the keys are just "timesplayed_" and "gamespeed_", which
    // all parentless controllers share.
    if (!gameObject()->parent())
        engine::Log::Warning("GameController '" + name() + "' has no parent object: its play counters use an empty name");
    speedDelta = engine::Settings::GetFloat(GameSpeedKey(), 0.5f);
    const std::string timesPlayed = TimesPlayedKey();
    if (engine::Settings::HasKey(timesPlayed)) numTimesPlayed = engine::Settings::GetInt(timesPlayed);
    OnReset();
}

void GameController::OnDisable() {
#ifdef HAYLOFT_HAS_HUD
    IngameHUD::OnSpeedChange().Remove(this);
#endif
}

void GameController::Update() {
    // The first-frame step is this frame's work; the game step begins with the next frame.
    if (engine::Time::frameCount() == startFrame_) return;
    const float dt = engine::Time::deltaTime();
    if (initialDelay > 0) {
        initialDelay -= dt;
        // The countdown passes zero once, so GameStart runs once: a delay of 1 with steps of 0.4
        // leaves 0.6, 0.2, then -0.2 and starts. The return leaves the first RunGame to the next
        // frame.
        if (initialDelay <= 0) GameStart();
        return;
    }
    // Freezing halts gameTimer and the help clock together, since both advance below this line.
    // playTime still grows, because it is measured from level time.
    if (hasEnded || isFrozen) return;
    gameTimer += dt;
    RunGame();
}

// --- operations --------------------------------------------------------------------------------

void GameController::GameStart() {
    // Set before the hook and the event, so playTime counts from zero for code that they run.
    startedPlayingTime = engine::Time::timeSinceLevelLoad();
    OnGameStart();
    OnGameControllerStart().Raise(this);
}

void GameController::End() {
    // Set before the hook and listeners run, so they already see the game as ended and Update
    // stops calling RunGame.
    hasEnded = true;
    gameTimer = 0;
    Helper::StopHelping();
    OnEnd();
    OnGameControllerEnd().Raise(this);
}

void GameController::Freeze(bool freeze) {
    // The flag changes before the hook, so OnFreeze and OnUnfreeze see the new state.
    isFrozen = freeze;
    if (freeze)
        OnFreeze();
    else
        OnUnfreeze();
}

bool GameController::CanFreeze() {
#ifdef HAYLOFT_HAS_INPUT
    return !InputManager::IsInputLocked() && !InputManager::TouchAny();
#else
    return true;
#endif
}

bool GameController::RunGame() {
    helpController.Run(engine::Time::deltaTime());
    return true;
}

void GameController::OnGameSpeedChange(float delta) {
    speedDelta = delta;
    engine::Settings::SetFloat(GameSpeedKey(), delta);
}

float GameController::playTime() const { return engine::Time::timeSinceLevelLoad() - startedPlayingTime; }

// Moves the start moment rather than storing the value: at level time 50, setting 20 puts the
// start at 30, and playTime goes on from 20.
void GameController::SetPlayTime(float value) { startedPlayingTime = engine::Time::timeSinceLevelLoad() - value; }

std::string GameController::ParentName() const {
    engine::GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
    return parent ? parent->name() : std::string();
}

std::string GameController::TimesPlayedKey() const { return "timesplayed_" + ParentName(); }
std::string GameController::GameSpeedKey() const { return "gamespeed_" + ParentName(); }

// --- help hooks --------------------------------------------------------------------------------

std::vector<int> GameController::GetHelpKeys() { return {}; }

bool GameController::IsHelpImportant(int /*key*/) { return false; }

void GameController::RemovedNonImportantHelp(int /*key*/) {}

bool GameController::CanRunHelp(int /*key*/) { return !isFrozen; }

// The wait grows by a quarter for each count up to five: with the 7 seconds set in Awake, count 2
// waits 10.5 and count 5 or more waits 15.75.
float GameController::PreStartHelp(int /*key*/, int count) {
    if (count <= 0) return triggerHelpInSeconds;
    return triggerHelpInSeconds * (1 + 0.25f * static_cast<float>(std::min(count, 5)));
}

bool GameController::StartHelp(int key) {
    engine::Log::Error("Unhandled help key: " + HelpKeyName(key));
    return false;
}

void GameController::RunHelp() {}

void GameController::ExpireHelp(bool /*fromUserInput*/) { helpController.StopHelp(); }

std::function<void(bool)> GameController::ExpireHelpCallback() {
    // The callback may outlive the controller, so it holds a Ref and does nothing once that reads
    // as null.
    return [self = engine::Ref<GameController>(this)](bool fromUserInput) {
        if (GameController* controller = self.get()) controller->ExpireHelp(fromUserInput);
    };
}

void GameController::StopHelp() {}

std::string GameController::HelpKeyName(int key) const { return std::to_string(key); }

void GameController::DumpState(nlohmann::json& out) const {
    out["initialDelay"] = initialDelay;
    out["isFrozen"] = isFrozen;
    out["hasEnded"] = hasEnded;
    out["round"] = round;
    out["gameTimer"] = gameTimer;
    out["speedDelta"] = speedDelta;
    out["numTimesPlayed"] = numTimesPlayed;
    out["isHelping"] = helpController.isHelping();
    out["pendingHelpKeys"] = helpController.pendingKeys().size();
}
