#pragma once
// WheelAutoRotate: turns a wheel sprite by the distance it travelled, one revolution per
// circumference, clockwise when it moves along its car's right. The radius comes from the
// wheel's circle collider, or the first one among its parents (then the car is the parent's
// parent).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class WheelAutoRotate : public engine::Component {
public:
    // Only sideways travel turns the wheel.
    bool ignoreYAxis = false;
    // Whose right axis says which way is forward; found at creation (none: the world's).
    engine::Ref<engine::Transform> parent;
    // World units, from the collider at creation; 0 when the wheel has none (it never turns).
    float circumference = 0;
    // Degrees turned in the last frame.
    float lastRotation = 0;

    // Fails (throws) without a circle collider on the wheel or above it.
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Vector3 lastPosition_;
};
