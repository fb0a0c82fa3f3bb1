#pragma once
// ShadowNew: a ground shadow that stays under its target on the ground line and shrinks as the
// target rises: scale scaleRange.min on the ground, scaleRange.max at maxHeight or above.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "services/queues/FloatRange.h"

class ShadowNew : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    // The ground line is this transform's y; without one, the shadow's own y.
    engine::Ref<engine::Transform> groundTarget;
    FloatRange scaleRange{1, 0};
    float maxHeight = 1;  // world units
    // Below the ground line the shadow goes down with the target instead of staying on the line.
    bool followDown = false;

    void SetTarget(engine::Transform* newTarget) { target = newTarget; }

    void LateUpdate() override;
};
