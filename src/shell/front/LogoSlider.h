#pragma once
// LogoSlider: a few seconds after its first frame it slides the logo up and the hills down, out of
// view, and removes itself.
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "shell/flow/ContentSlider.h"

class LogoSlider : public ContentSlider {
public:
    static constexpr float kShowTime = 3;  // seconds the logo stays after the first frame

    engine::Ref<engine::Transform> logo;
    engine::Ref<engine::Transform> hills;
    float initialDelay = 0.5f;  // seconds left; set to kShowTime at the first frame
    float hideDuration = 1;     // seconds of the slide away

    void Start() override;
    void Update() override;
};
