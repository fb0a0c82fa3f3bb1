#include "minigames/stable/StableHorseRocking.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "minigames/stable/StableItem.h"
#include "minigames/stable/StableItemActivator.h"
#include "platform/core/Time.h"

using namespace engine;

namespace {
// Below both, the horse counts as nearly at rest.
constexpr float kStillDelta = 0.01f;
constexpr float kStillSpeed = 0.05f;
constexpr float kStillSeconds = 0.25f;
// The handle pulls at half the strength of the finger's sideways movement.
constexpr float kHandleFactor = 0.5f;
// Beyond the maximum tilt the pull back is this much stronger.
constexpr float kOverSwingPull = 5;
// A pat is a touch that lifts within this distance (world units) of where it began; it sets the
// horse swinging at this speed.
constexpr float kPatSlop = 0.4f;
constexpr float kPatSwing = 1.2f;
constexpr float kPatNudge = 0.02f;

// The horse itself, its hair or its handle, not the tack it wears (worn tack answers for
// itself: a touch on it takes it off).
bool IsPatTarget(const GameObject* hit, const Transform* horse) {
    return hit && hit->transform()->IsChildOf(horse) && !hit->GetComponent<StableItem>() &&
           !hit->GetComponent<StableItemActivator>();
}
}  // namespace

void StableHorseRocking::Awake() {
    if (rotateBox) rotateTransform_ = rotateBox->transform();
}

void StableHorseRocking::Push(float amount) { rotateDelta_ = std::clamp(rotateDelta_ + amount, -1.0f, 1.0f); }

void StableHorseRocking::Swing(Transform* horse, float dt) {
    if (std::fabs(rotateDelta_) <= kStillDelta && std::fabs(rotateSpeed_) <= kStillSpeed) {
        rotateStillTime_ += dt;
        if (rotateStillTime_ >= kStillSeconds) {
            rotateDelta_ = 0;
            horse->SetLocalRotation(Quaternion::identity());
        }
        return;
    }
    rotateStillTime_ = 0;
    const float swing = rotateDelta_ + rotateSpeed_ * dt;
    if ((rotateDelta_ > 0 && swing < 0) || (rotateDelta_ <= 0 && swing > 0)) rotateSpeed_ *= rotateSpeedScaleSide;
    if (swing > 0)
        rotateSpeed_ -= rotateSpeedLoss * dt * (swing > 1 ? kOverSwingPull : 1);
    else
        rotateSpeed_ += rotateSpeedLoss * dt * (swing < -1 ? kOverSwingPull : 1);
    rotateDelta_ = swing;
}

bool StableHorseRocking::Run(Transform* horse) {
    const float dt = Time::deltaTime();
    if (InputManager::TouchDown()) {
        patStart_.reset();
        if (IsPatTarget(InputManager::lastHitObject(), horse)) patStart_ = InputManager::GetWorldPosition();
    }
    if (rotateBox && InputManager::TouchDown(rotateBox->gameObject())) {
        isRotateHandleSelected_ = true;
    } else {
        if (isRotateHandleSelected_ && InputManager::TouchHold()) {
            Push(dt * InputManager::GetInputDelta().x * kHandleFactor);
        } else if (InputManager::TouchUp()) {
            // Any lifted finger lets go, also at the end of brushing.
            isRotateHandleSelected_ = false;
            rotateSpeed_ = rotateBackSpeed * -rotateDelta_;
        }
        if (!isRotateHandleSelected_) Swing(horse, dt);
    }

    // A pat on the horse, its hair or its handle: a little rock (and a neigh, from the horse).
    bool patted = false;
    if (InputManager::TouchUp() && patStart_) {
        if ((InputManager::GetWorldPosition() - *patStart_).magnitude() <= kPatSlop) {
            patted = true;
            // Pushed from just off rest, so the push itself is not taken for a swing through it.
            if (std::fabs(rotateDelta_) < kPatNudge) rotateDelta_ = kPatNudge;
            rotateSpeed_ = kPatSwing;
            rotateStillTime_ = 0;
        }
        patStart_.reset();
    }

    if (rotateDelta_ != 0) {
        const float maxAngle = rotateDelta_ < 0 ? rotateLeftAngleMax : rotateRightAngleMax;
        horse->SetLocalEulerAngles({0, 0, -maxAngle * rotateDelta_});
        if (audioRock && !audioRock->isPlaying()) audioRock->Play();
    } else if (audioRock && audioRock->isPlaying()) {
        audioRock->Pause();
    }
    return patted;
}

void StableHorseRocking::DumpState(nlohmann::json& out) const {
    out["rotateDelta"] = rotateDelta_;
    out["rotateSpeed"] = rotateSpeed_;
    out["handleHeld"] = isRotateHandleSelected_;
}
