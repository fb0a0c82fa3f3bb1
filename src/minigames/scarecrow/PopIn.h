#pragma once
// PopIn: each time its object is switched on it grows from fromScale to its own size with a
// small overshoot, so buttons and trays arrive with a bounce instead of blinking into place.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class PopIn : public engine::Component {
public:
    float fromScale = 0;
    float duration = 0.35f;  // seconds
    engine::Vector3 restScale{1, 1, 1};

    void OnEnable() override;
};
