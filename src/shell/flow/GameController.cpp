#include "shell/flow/GameController.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Settings.h"
#include "platform/tween/Tweens.h"
#include "input/InputManager.h"
#include "services/hints/Helper.h"

// The in-game overlay (the speed change) is built beside this base; without it the speed never
// changes.
#include "shell/flow/IngameHUD.h"

engine::Event<GameController*>& GameController::OnGameControllerStart() {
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
    // With a positive delay, Update counts it down and makes this call instead, so GameStart runs
    // from one place or the other.
    if (initialDelay <= 0) GameStart();
}

void GameController::OnDestroy() {
    StorePlayCount();
    // A hand still showing for this game would otherwise point into a scene that is gone.
    Helper::StopHelping();
    engine::tween::KillAll();
}

void GameController::OnEnable() {
    IngameHUD::OnSpeedChange().Add(this, [this](float delta) { OnGameSpeedChange(delta); });
    hasEnded = false;
    round = 0;
    gameTimer = 0;
    if (!gameObject()->parent())
        engine::Log::Warning("GameController '" + name() + "' has no parent object: its play counters use an empty name");
    speedDelta = engine::Settings::GetFloat(GameSpeedKey(), 0.5f);
    // Once this play is counted the store holds one more than the plays before it.
    const std::string timesPlayed = TimesPlayedKey();
    if (!playCounted_ && engine::Settings::HasKey(timesPlayed)) numTimesPlayed = engine::Settings::GetInt(timesPlayed);
    OnReset();
}

void GameController::OnDisable() {
    IngameHUD::OnSpeedChange().Remove(this);
}

void GameController::Update() {
    // The first-frame step is this frame's work; the game step begins with the next frame.
    if (engine::Time::frameCount() == startFrame_) return;
    const float dt = engine::Time::deltaTime();
    if (initialDelay > 0) {
        // A delay of 0.05 at 0.02 a frame drops to 0.03, 0.01 and then below zero, where GameStart
        // runs. The return leaves the first RunGame to the frame after.
        initialDelay -= dt;
        if (initialDelay <= 0) GameStart();
        return;
    }
    // gameTimer stands still along with RunGame while frozen or ended; the hint scheduler advances
    // inside RunGame, so it pauses too.
    if (hasEnded || isFrozen) return;
    gameTimer += dt;
    RunGame();
}

// --- operations --------------------------------------------------------------------------------

void GameController::StorePlayCount() {
    // Counters saturate: a stored maximum must not wrap round to a negative count.
    const int played = numTimesPlayed < std::numeric_limits<int>::max() ? numTimesPlayed + 1 : numTimesPlayed;
    engine::Settings::SetInt(TimesPlayedKey(), played);
    playCounted_ = true;
}

void GameController::GameStart() {
    // Counted as the game starts, and so written at the end of this frame: a run that ends
    // before the scene unloads (the display lost, the power cut) still counts this play. The
    // scene's unload stores the same value again.
    StorePlayCount();
    startedPlayingTime = engine::Time::timeSinceLevelLoad();
    OnGameStart();
    OnGameControllerStart().Raise(this);
}

void GameController::End() {
    // Set before the hook and the event, so code they call already sees HasEnded() as true.
    hasEnded = true;
    gameTimer = 0;
    Helper::StopHelping();
    OnEnd();
    OnGameControllerEnd().Raise(this);
}

void GameController::Freeze(bool freeze) {
    isFrozen = freeze;
    if (freeze)
        OnFreeze();
    else
        OnUnfreeze();
}

bool GameController::CanFreeze() {
    return !InputManager::IsInputLocked() && !InputManager::TouchAny();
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


std::string GameController::ParentName() const {
    engine::GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
    return parent ? parent->name() : std::string();
}

std::string GameController::TimesPlayedKey() const { return "timesplayed_" + ParentName(); }
std::string GameController::GameSpeedKey() const { return "gamespeed_" + ParentName(); }

// --- help hooks --------------------------------------------------------------------------------

std::vector<int> GameController::GetHelpKeys() { return {}; }

bool GameController::IsHelpImportant(int /*key*/) { return false; }

bool GameController::CanRunHelp(int /*key*/) { return !isFrozen; }

float GameController::PreStartHelp(int /*key*/, int count) {
    if (count <= 0) return triggerHelpInSeconds;
    // With the 7 seconds set in Awake, count 1 gives 8.75 and count 5 gives 15.75; the wait stops
    // growing there.
    return triggerHelpInSeconds * (1 + 0.25f * static_cast<float>(std::min(count, 5)));
}

bool GameController::StartHelp(int key) {
    // A controller that returns keys from GetHelpKeys has to override this, because the base shows
    // no hint for them.
    engine::Log::Error("Unhandled help key: " + HelpKeyName(key));
    return false;
}

void GameController::RunHelp() {}

void GameController::ExpireHelp(bool /*fromUserInput*/) { helpController.StopHelp(); }

std::function<void(bool)> GameController::ExpireHelpCallback() {
    // Captures a Ref and not a bare this, so the test at call time can tell that the controller is
    // gone.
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
