/*
 * Shifts the transform from its rest position toward a target, within movementRange, in
 * LateUpdate. Targets come through SetTarget, directly or from SetGlobalTarget while enabled. The
 * rest position is captured at the first LateUpdate that has a target, and clearing the target
 * tweens back to it.
 */
#include "services/characters/CharacterEyes.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/tween/Tweens.h"

using engine::Vector3;

namespace {
// Also defined for a box tuned the wrong way round (lo > hi): hi wins.
float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
}  // namespace

void CharacterEyes::Awake() {
    maxMovementRange = {std::max(std::abs(movementRange.minX), std::abs(movementRange.maxX)),
                        std::max(std::abs(movementRange.minY), std::abs(movementRange.maxY))};
    // The tuned length is kept apart because the next line overwrites the field with its inverse
    // square.
    if (tunedMaxTargetLength_ < 0) tunedMaxTargetLength_ = maxTargetLength;
    maxTargetLength = 1.0f / (tunedMaxTargetLength_ * tunedMaxTargetLength_);
}

void CharacterEyes::OnEnable() {
    SetGlobalTarget.Add(this, [this](engine::Transform* t) { SetTarget(t); });
}

void CharacterEyes::OnDisable() { SetGlobalTarget.Remove(this); }

void CharacterEyes::SetTarget(engine::Transform* newTarget) {
    target = newTarget;
    if (newTarget) {
        // A tween back to rest would compete with the position LateUpdate sets.
        engine::tween::KillTweensOf(transform());
    } else if (originalPosition) {
        engine::tween::Move(transform(), *originalPosition, 0.05f);
    }
}

void CharacterEyes::LateUpdate() {
    if (!target) return;
    if (!originalPosition) {
        originalPosition = transform()->position();
        movementPosition.z = originalPosition->z;
    }
    const Vector3 rest = *originalPosition;
    const Vector3 offset = target->position() - rest;
    // With a tuned length of 4 the factor is 1/16, so a target 2 units away gives 4/16 = 0.25;
    // from 4 units on, the strength is 1.
    const float weighted = offset.sqrMagnitude() * maxTargetLength;
    // A zero tuned length makes the factor infinite; the pupil then deflects fully (or not at all
    // when the target sits exactly at rest).
    const float strength = std::isnan(weighted) ? 0.0f : engine::math::Clamp01(weighted);
    const Vector3 direction = offset.normalized();
    // The wider side sets the scale and the clamp limits the narrower one: for a range of -1 to 3,
    // a full look left gives -3, cut to -1.
    const float x = rest.x + Clamp(strength * direction.x * maxMovementRange.x, movementRange.minX, movementRange.maxX);
    const float y = rest.y + Clamp(strength * direction.y * maxMovementRange.y, movementRange.minY, movementRange.maxY);
    movementPosition = {x, y, rest.z};
    transform()->SetPosition(movementPosition);
}

void CharacterEyes::DumpState(nlohmann::json& out) const {
    out["hasTarget"] = static_cast<bool>(target);
    out["resting"] = originalPosition.has_value();
}
