#pragma once
// ShadowDistance: a shadow that keeps the place its target had when it was enabled, optionally
// following the target sideways and never rising above the rest line, and shrinks with the
// target's height above its rest position.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Routine.h"

class ShadowDistance : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    // Scale at rest (x) and at maxHeight or above (y).
    engine::Vector2 scaleRange{1, 1};
    float maxHeight = 1;  // world units
    bool followAxisX = false;
    bool clampAxisY = false;
    // True until the rest position is taken, shortly after enabling.
    bool wait = true;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    engine::Routine TakeRest();
    engine::Vector3 restPosition_, position_;
    // The shadow's offset from the target, taken at the first frame after the rest position.
    std::optional<engine::Vector2> offset_;
};
