#pragma once
// AnimationRotationFix: keeps listed parts at the angle they had at the first frame, whatever the
// animation does to them (a hat that must stay upright while the head rocks).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class AnimationRotationFix : public engine::Component {
public:
    // The parts to hold, tuned.
    std::vector<engine::Ref<engine::Transform>> transforms;
    // Degrees about z, one per part, captured from their world rotation.
    std::vector<float> correctRotations;
    // Capture the angles again after the next frame's updates.
    bool stopRotation = true;

    void StopRotation() { stopRotation = true; }

    // After the animation has posed the parts.
    void LateUpdate() override;
};
