#pragma once
// ColorTransition: each time it is enabled, blends the colour of every sprite renderer of its
// object and active children from startColor to endColor over duration, after delay.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

class ColorTransition : public engine::Component {
public:
    engine::Color startColor = engine::Color::black();
    engine::Color endColor = engine::Color::white();
    float duration = 1;  // seconds
    float delay = 0;     // seconds

    void OnEnable() override;

private:
    engine::Routine Transition();
};
