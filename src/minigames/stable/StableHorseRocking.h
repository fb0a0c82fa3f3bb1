#pragma once
// StableHorseRocking: the horse's swing on its rockers. Pulling the handle sideways tilts it;
// let go, it swings back through rest, losing speed at each pass, and settles. Brushing pushes
// it too, and a pat on the horse sets it rocking a little.
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider2D.h"

class StableHorseRocking {
public:
    // Tuned.
    engine::Ref<engine::BoxCollider2D> rotateBox;  // the rocking handle
    engine::Ref<engine::AudioSource> audioRock;
    float rotateBackSpeed = 1;           // kick back toward rest when the handle is let go
    float rotateSpeedLoss = 1;           // pull back toward rest per second
    float rotateSpeedScaleSide = 0.25f;  // speed factor each time the swing passes rest
    float rotateLeftAngleMax = 20;       // degrees of tilt at a swing of -1
    float rotateRightAngleMax = 20;      // and at +1
    float rotatePositionOffset = 0;      // kept for the scene's tuning; unused

    // Finds the handle's transform; called on the horse's creation.
    void Awake();
    // One frame of the handle, the swing and the tilt of horse; true when a touch lifted this
    // frame was a pat on the horse (the horse answers it with a neigh).
    bool Run(engine::Transform* horse);
    // Adds to the swing, within the maximum tilt either way.
    void Push(float amount);

    // The swing: 0 at rest, +-1 at the maximum tilt.
    float rotateDelta() const { return rotateDelta_; }
    float rotateSpeed() const { return rotateSpeed_; }  // swing per second
    bool isRotateHandleSelected() const { return isRotateHandleSelected_; }

    void DumpState(nlohmann::json& out) const;

private:
    // The free swing toward rest once the handle is let go; horse is reset when it settles.
    void Swing(engine::Transform* horse, float dt);

    bool isRotateHandleSelected_ = false;
    engine::Ref<engine::Transform> rotateTransform_;
    float rotateDelta_ = 0;
    float rotateSpeed_ = 0;
    float rotateStillTime_ = 0;  // seconds spent nearly at rest
    // Where a touch that began on the horse went down; none for other touches.
    std::optional<engine::Vector3> patStart_;
};
