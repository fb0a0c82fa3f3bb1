/*
 * Turns a touch on a world object into one press. Update waits for a finger to go down, remembers
 * where, shows the pressed scale while it is held, and on a valid lift starts EventRoutine, which
 * bounces the visual and then notifies listeners, onFire and target in that order. While
 * isRunningEvent is set Update does nothing, so presses cannot overlap.
 */
#include "shell/world/InputTunnel.h"

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/Tweens.h"
#include "shell/flow/GameManager.h"

using engine::Ease;
using engine::Vector3;

// One event shared by all tunnels, created on first use; listeners tell the buttons apart by
// methodValue.
engine::Event<const std::string&>& InputTunnel::OnClick() {
    static engine::Event<const std::string&> event;
    return event;
}

void InputTunnel::Start() {
    if (!target)
        if (GameManager* manager = GameManager::GetInstance()) target = manager->gameObject();
}

void InputTunnel::Update() {
    if (isRunningEvent || GameManager::IsGameStarting()) return;
    engine::GameObject* self = gameObject();

    if (!hasSelected) {
        if (InputManager::TouchDown(self)) {
            selectPosition = InputManager::GetWorldPosition();
            hasSelected = true;
        }
        return;
    }

    if (InputManager::TouchUp() || !InputManager::TouchAny()) {
        // The finger lifted (or the input went away, e.g. reset): only a lift over this button
        // near where it went down counts as a press; a drag that started here only scrolled.
        hasSelected = false;
        bool near = (InputManager::GetWorldPosition() - selectPosition).magnitude() <= kMaxLiftDistance;
        if (bounceTransform) bounceTransform->SetLocalScale(Vector3::one());
        if (InputManager::TouchUp(self) && near) StartRoutine(EventRoutine());
        return;
    }

    if (bounceTransform) {
        // A bounce may still be running from the last press and would overwrite the scale set
        // below.
        engine::tween::KillTweensOf(bounceTransform.get());
        bool pressed = InputManager::TouchHold(self);
        bounceTransform->SetLocalScale(pressed ? Vector3{pressScale, pressScale, 0} : Vector3::one());
    }
}

engine::Routine InputTunnel::EventRoutine() {
    isRunningEvent = true;
    transform()->SetLocalScale(Vector3::one());
    if (auto* audio = GetComponent<engine::AudioSource>()) audio->Play();

    if (bounceDuration > 0 && bounceTransform) {
        engine::Transform* bounce = bounceTransform.get();
        engine::tween::KillTweensOf(bounce);
        engine::tween::Sequence()
            ->Append(engine::tween::Scale(bounce, bounceTarget, bounceDuration * 0.5f)->SetEase(Ease::InExpo))
            ->Append(engine::tween::Scale(bounce, Vector3::one(), bounceDuration * 0.5f)->SetEase(Ease::OutExpo));
        // Goes on before the bounce ends: with 0.3 s the visual takes 0.15 s each way, and the
        // press is reported after 0.225 s.
        co_await engine::Wait::Seconds(bounceDuration * 0.75f);
    } else if (bounceDuration > 0) {
        // No visual to bounce, but the press is reported after the same delay.
        co_await engine::Wait::Seconds(bounceDuration * 0.75f);
    }

    OnClick().Raise(methodValue);
    if (onFire) onFire();
    Send();

    // Cleared before the object is switched off, so a button shown again later takes presses.
    isRunningEvent = false;
    if (deactivateSelf) gameObject()->SetActive(false);
}

void InputTunnel::Send() {
    engine::GameObject* receiver = target.get();
    if (!receiver || methodName.empty()) return;
    if (methodValue.empty())
        receiver->SendMessage(methodName);
    else
        receiver->SendMessage(methodName, methodValue);
}

void InputTunnel::DumpState(nlohmann::json& out) const {
    out["methodName"] = methodName;
    out["methodValue"] = methodValue;
    out["hasSelected"] = hasSelected;
    out["isRunningEvent"] = isRunningEvent;
}
