#pragma once
// ShadowArea: a shadow that is a child of the moving object. It stays on the ground where the
// object rests and shrinks as the object rises above its rest position.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "services/queues/FloatRange.h"

class ShadowArea : public engine::Component {
public:
    float maxHeight = 1;  // local units of the object's parent
    FloatRange scaleRange{1, 1};
    // The object's local position at rest.
    engine::Vector3 startPosition;
    // The shadow's own local position at creation: its offset from the object.
    engine::Vector3 localOffset;
    bool lastDiffWasZero = true;

    // Takes the object's present local position as its rest position (also done at creation).
    void RefreshStartPosition();

    void Awake() override;
    void LateUpdate() override;
};
