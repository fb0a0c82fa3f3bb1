/*
 * Runs two endless yoyo tweens, one on the body's scale and one on the head's sideways position,
 * started on enable and killed on disable.
 */
#include "minigames/chicken/ChickenDance.h"

#include <nlohmann/json.hpp>

#include "platform/core/Random.h"
#include "platform/tween/Tweens.h"

using namespace engine;

void ChickenDance::OnEnable() {
    if (useMain && mainTransform) {
        // A yoyo swings between the value it starts from and its target, so without this reset a
        // pose left by a killed tween would become the new rest.
        mainTransform->SetLocalScale({1, 1, 1});
        tween::Scale(mainTransform.get(), Vector3{1, mainScale, 1}, mainDuration)
            ->SetEase(mainEaseType)
            ->SetLoops(-1, LoopType::Yoyo);
    }
    if (useHead && headTransform) {
        headTransform->SetLocalPosition({0, 0, 0});
        const float offset = Random::Range(headMovement.x, headMovement.y);
        tween::MoveLocal(headTransform.get(), Vector3{offset, 0, 0}, headDuration)
            ->SetEase(headEaseType)
            ->SetLoops(-1, LoopType::Yoyo);
    }
}

void ChickenDance::OnDisable() {
    if (mainTransform) tween::KillTweensOf(mainTransform.get());
    if (headTransform) tween::KillTweensOf(headTransform.get());
}

void ChickenDance::DumpState(nlohmann::json& out) const {
    out["dancing"] = enabled();
}
