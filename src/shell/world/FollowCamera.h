#pragma once
// FollowCamera: a camera in a scene of its own that follows a target with smoothing after every
// frame, optionally only along x and kept so that its view stays inside restrictionBounds.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class FollowCamera : public engine::Component {
public:
    // Tuned.
    float followTime = 1;  // smoothing seconds; 0 or less follows at once
    engine::Vector3 offset;
    engine::Ref<engine::Transform> target;
    bool onlyXAxis = false;
    bool useRestrictions = false;
    engine::Bounds restrictionBounds;

    // State.
    engine::Vector3 targetPos;
    engine::Vector3 velocity;
    engine::Vector2 halfCameraSize;

    void Awake() override;
    void LateUpdate() override;
    // Moves towards the target (at once when instant); nothing without a target.
    void Refresh(bool instant);
};
