/*
 * Plays one sparkle per activation: OnEnable starts the tweens and zeroes the timer, and Update
 * counts that timer and switches the object off.
 */
#include "minigames/disco/DiscoStar.h"

#include <nlohmann/json.hpp>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"

using namespace engine;

void DiscoStar::OnEnable() {
    // The copy is switched on once when it is made; that is no sparkle.
    if (first) {
        first = false;
        return;
    }
    Transform* t = transform();
    t->SetLocalRotation(Quaternion::identity());
    tween::Scale(t, endScale * Random::Range(0.5f, 1.25f), duration)->SetEase(Ease::InOutSine);
    tween::RotateLocal(t, {0, 0, static_cast<float>(Random::Range(45, 180))}, duration)->SetEase(Ease::InOutSine);
    tween::Scale(t, 0.0f, duration)->SetDelay(duration)->SetEase(Ease::InOutSine);
    timer = 0;
}

void DiscoStar::Update() {
    timer += Time::deltaTime();
    // With duration 0.25 the growth ends at 0.25 s, the shrink at 0.5 s and the object goes off at
    // 0.75 s, after both tweens.
    if (timer >= 3 * duration) SetActive(false);
}

void DiscoStar::DumpState(nlohmann::json& out) const { out["timer"] = timer; }
