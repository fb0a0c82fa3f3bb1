/*
 * Turns a finger going down on the button into a sound, a bounce and one message to the target,
 * all in the same Update; the ring is switched only from outside, through SetActive.
 */
#include "minigames/disco/DiscoButton.h"

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/tween/Tweens.h"

using namespace engine;

void DiscoButton::SetActive(bool active) {
    if (activeLook) activeLook->SetActive(active);
}

void DiscoButton::Update() {
    if (!InputManager::TouchDown(gameObject())) return;
    if (audio) audio->Play();
    if (bounceTransform) {
        // Stop and reset first: a second press during the 0.3 seconds of a bounce would otherwise
        // punch from a half-changed scale.
        bounce_.Kill();
        bounceTransform->SetLocalScale(Vector3::one());
        bounce_ = tween::PunchScale(bounceTransform.get(), {0.18f, 0.18f, 0}, 0.3f, 4, 0.5f);
    }
    if (!target || methodName.empty()) return;
    if (methodValue.empty())
        target->SendMessage(methodName);
    else
        target->SendMessage(methodName, methodValue);
}

void DiscoButton::DumpState(nlohmann::json& out) const {
    out["methodName"] = methodName;
    out["methodValue"] = methodValue;
    out["active"] = isActive();
}
