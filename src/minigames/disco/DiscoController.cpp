/*
 * Runs the disco: it drops the ball, starts the dancers and the beat, and then keeps dancers, beat
 * parameters, lights and button rings in step with the player's choices. Moves arrive as messages
 * by name, and speed arrives from the scroll's value event. Each move handler drives the dancers
 * first, then the beat, then records the move in activeFeet_ or activeArms_ and refreshes the
 * rings from those two numbers, where 0 means no move. Player actions also complete the matching
 * hints.
 */
#include "minigames/disco/DiscoController.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "minigames/disco/DiscoLight.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "services/audio/AudioManager.h"
#include "services/hints/Helper.h"

using namespace engine;

namespace {
// The beat's own rate follows the dancers' speed through this parameter (see SetSpeedDelta).
constexpr const char* kTempoParameter = "tempo";
}  // namespace

// The buttons and the speed scroll stay hidden until StartRoutine_ shows them, so no move can be
// pressed while the ball is still coming down.
void DiscoController::Awake() {
    GameController::Awake();
    if (buttons) buttons->SetActive(false);
    if (speedScroll) speedScroll->gameObject()->SetActive(false);
    DiscoLight::OnToggle.Add(this, [this] { OnLightToggle(); });
}

// The handlers capture this, so they must be taken off here. OnToggle belongs to the DiscoLight
// class rather than to one lamp, and can outlive this controller.
void DiscoController::OnDestroy() {
    GameController::OnDestroy();
    DiscoLight::OnToggle.Remove(this);
    if (speedScroll) speedScroll->OnValueChanged.Remove(this);
}

void DiscoController::OnApplicationPause(bool paused) {
    // Acts only on the return from a pause, and only when the beat was playing.
    if (paused || !beatEvent || !beatEvent->isPlaying()) return;
    // The callback holds its own Ref to the emitter instead of this, and checks it again in case
    // the emitter is gone by the time it runs.
    Ref<EventEmitter> beat = beatEvent;
    try {
        AudioManager::ReinitializeAudio(std::function<void()>([beat] {
            if (beat) beat->Play();
        }));
    } catch (const std::runtime_error& e) {
        // Without an audio manager the beat goes on as the device left it.
        Log::Warning(e.what());
    }
}

void DiscoController::OnGameStart() {
    if (!discoBall) return;
    discoBall->gameObject()->SetActive(true);
    // The scene may close while the ball is still dropping, so the completion checks a Ref before
    // it starts the routine.
    Ref<DiscoController> self = this;
    tween::MoveLocal(discoBall->transform(), {0, 0, 0}, ballDropSeconds)->OnComplete([self] {
        if (self) self->StartRoutine(self->StartRoutine_());
    });
}

Routine DiscoController::StartRoutine_() {
    co_await Wait::Seconds(0.15f);
    if (beatEvent) beatEvent->SetEnabled(true);
    for (auto& dancer : characters) {
        if (!dancer) continue;
        // Started on the dancer and not on the controller, so that each head bob ends with its own
        // dancer.
        dancer->StartRoutine(dancer->HeadRoutine());
        dancer->PlayMoveHipAnimation();
    }
    ResetBeatParameters();
    activeFeet_ = activeArms_ = 0;
    ShowActiveMoves();
    if (discoBall) discoBall->rotate = true;
    if (buttons) buttons->SetActive(true);
    if (speedScroll) {
        speedScroll->gameObject()->SetActive(true);
        // Listening begins only now, so a value change before the start does not touch the speed
        // or complete the Speed hint.
        speedScroll->OnValueChanged.Add(this, [this](float v) { SetSpeedDelta(v); });
    }
    started_ = true;
}

bool DiscoController::RunGame() {
    if (discoBall && InputManager::TouchUp(discoBall->gameObject())) {
        if (lights) lights->PlayAnimation();
        if (ballAudio) ballAudio->Play();
        helpController.Complete(static_cast<int>(EHelp::Disco), true);
    }
    GameController::RunGame();
    return true;
}

// The names match DiscoButton's methodName. The feet and arms moves also need a string argument;
// without one the message goes on to the base class.
bool DiscoController::HandleMessage(std::string_view name, const MessageArg& arg) {
    const std::string* value = std::get_if<std::string>(&arg);
    if (name == "PlayMoveHipAnimation") {
        PlayMoveHipAnimation();
        return true;
    }
    if (name == "PlayFeetAnimation" && value) {
        PlayFeetAnimation(*value);
        return true;
    }
    if (name == "PlayArmsAnimation" && value) {
        PlayArmsAnimation(*value);
        return true;
    }
    return GameController::HandleMessage(name, arg);
}

void DiscoController::SetBeat(const std::string& name, float value) {
    if (beatEvent) beatEvent->SetParameter(name, value);
}

// The beat has one switch per move: move1 to move3 for the feet, move4 for the hip sway and move5
// to move7 for the arms. Resetting leaves only the hip sway on.
void DiscoController::ResetBeatParameters() {
    for (int i = 1; i <= 7; ++i) SetBeat(fmt::format("move{0}", i), 0);
    SetBeat("move4", 1);
}

// Takes a zero-based index: Move2 comes in as 1, which sets move2 to 1 and move1, move3 and move4
// to 0. The arms switches are left alone, so an arms move set before goes on sounding.
void DiscoController::SetFeetParameters(int index) {
    SetBeat("move4", 0);
    for (int i = 0; i < 3; ++i) SetBeat(fmt::format("move{0}", 1 + i), i == index ? 1.0f : 0.0f);
}

// Move3 comes in as index 2 and sets move7. Neither move4 nor the feet switches change, so the
// arms add to whatever the rest of the body does.
void DiscoController::SetArmsParameters(int index) {
    for (int i = 0; i < 3; ++i) SetBeat(fmt::format("move{0}", 5 + i), i == index ? 1.0f : 0.0f);
}

void DiscoController::PlayMoveHipAnimation() {
    for (auto& dancer : characters)
        if (dancer) dancer->PlayMoveHipAnimation();
    ResetBeatParameters();
    activeFeet_ = activeArms_ = 0;
    ShowActiveMoves();
}

// The hip button glows whenever no feet move is on, even beside an arms button: with activeFeet_ 0
// and activeArms_ 2, both the hip and the arms Move2 buttons light up. A 0 gives "Move0", which
// matches no move from Move1 to Move3.
void DiscoController::ShowActiveMoves() {
    for (auto& button : moveButtons) {
        if (!button) continue;
        bool active = false;
        if (button->methodName == "PlayMoveHipAnimation") active = activeFeet_ == 0;
        else if (button->methodName == "PlayFeetAnimation") active = button->methodValue == fmt::format("Move{0}", activeFeet_);
        else if (button->methodName == "PlayArmsAnimation") active = button->methodValue == fmt::format("Move{0}", activeArms_);
        button->SetActive(active);
    }
}

void DiscoController::PlayFeetAnimation(const std::string& animationName) {
    const EAnimation move = EnumEx::Parse<EAnimation>(animationName);
    for (auto& dancer : characters)
        if (dancer) dancer->PlayFeetAnimation(move);
    SetFeetParameters(static_cast<int>(move) - 1);
    activeFeet_ = static_cast<int>(move);
    ShowActiveMoves();
    helpController.Complete(static_cast<int>(EHelp::Leg), true);
    // The arms hint is next: it comes after a fresh idle wait.
    if (helpController.HasKey(static_cast<int>(EHelp::Arm))) helpController.ResetTime();
}

void DiscoController::PlayArmsAnimation(const std::string& animationName) {
    const EAnimation move = EnumEx::Parse<EAnimation>(animationName);
    for (auto& dancer : characters)
        if (dancer) dancer->PlayArmsAnimation(move);
    SetArmsParameters(static_cast<int>(move) - 1);
    activeArms_ = static_cast<int>(move);
    ShowActiveMoves();
    helpController.Complete(static_cast<int>(EHelp::Arm), true);
    // The mirror of the feet case: if the leg hint is still to come, its idle wait starts over.
    if (helpController.HasKey(static_cast<int>(EHelp::Leg))) helpController.ResetTime();
}

void DiscoController::SetSpeedDelta(float delta) {
    float speed = 1;
    float beat = 0;
    if (delta - 0.05f > 0.5f) {
        const float d = std::clamp((delta - 0.5f) * 2, 0.0f, 1.0f);
        speed = 1 + d * (speedUpperMax - 1);
        beat = d * pitchUpperMax;
    } else if (delta + 0.05f < 0.5f) {
        const float d = std::clamp(delta * 2, 0.0f, 1.0f);
        speed = speedLowerMin + d * (1 - speedLowerMin);
        beat = pitchLowerMin * (1 - d);
    }
    SetBeat("speed", beat);
    // "speed" alone cannot tell slow from fast (0.25 is the bottom and a little above the
    // middle), so the beat's rate follows the dancers' speed factor itself.
    SetBeat(kTempoParameter, speed);
    for (auto& dancer : characters)
        if (dancer) dancer->SetSpeed(speed);
    if (lights) lights->SetSpeed(speed);
    if (discoBall) discoBall->speedScale = speed;
    currentSpeed_ = speed;
    helpController.Complete(static_cast<int>(EHelp::Speed), true);
}

void DiscoController::OnLightToggle() {
    helpController.Complete(static_cast<int>(EHelp::Lamp), true);
    // Only the first lamp tap counts for the hints.
    DiscoLight::OnToggle.Remove(this);
}

void DiscoController::ShowIndicator(TapIndicator::EType type, Transform* at, bool drag) {
    if (!at) return;
    const Vector3 from = at->position();
    std::optional<Vector3> to;
    // A drag hint points from the target to a spot 2 world units above it; a tap hint leaves the
    // end point empty.
    if (drag) to = from + Vector3{0, 2, 0};
    Helper::DisplayIndicator({.type = type, .at = from, .to = to, .onExpire = ExpireHelpCallback()});
}

bool DiscoController::StartHelp(int key) {
    switch (static_cast<EHelp>(key)) {
        case EHelp::Arm:
            ShowIndicator(TapIndicator::EType::Tap, helpArm.get(), false);
            break;
        case EHelp::Leg:
            ShowIndicator(TapIndicator::EType::Tap, helpLeg.get(), false);
            break;
        case EHelp::Speed:
            ShowIndicator(TapIndicator::EType::Drag, helpSpeed.get(), true);
            break;
        case EHelp::Disco:
            ShowIndicator(TapIndicator::EType::Tap, helpDisco.get(), false);
            break;
        case EHelp::Lamp:
            ShowIndicator(TapIndicator::EType::Tap, helpLamp.get(), false);
            break;
    }
    return true;
}

void DiscoController::DumpState(nlohmann::json& out) const {
    GameController::DumpState(out);
    out["started"] = started_;
    out["speed"] = currentSpeed_;
    out["activeFeet"] = activeFeet_;
    out["activeArms"] = activeArms_;
    // These values are read back from the emitter rather than from activeFeet_ and activeArms_, so
    // the dump can show the two disagreeing. Without an emitter the "beat" entry is left out.
    if (beatEvent) {
        nlohmann::json beat;
        for (int i = 1; i <= 7; ++i) {
            const std::string name = fmt::format("move{0}", i);
            beat[name] = beatEvent->GetParameter(name);
        }
        beat["speed"] = beatEvent->GetParameter("speed");
        beat["playing"] = beatEvent->isPlaying();
        out["beat"] = beat;
    }
}
