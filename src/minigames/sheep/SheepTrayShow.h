#pragma once
// SheepTrayShow: the canvas stays in front of the camera while the pen slides in, so the tray
// and its pole rise from below the screen with it (same distance, time and curve) instead of
// waiting there.
#include "platform/core/Component.h"
#include "platform/tween/Ease.h"

class SheepTrayShow : public engine::Component {
public:
    float duration = 1;       // seconds, the pen's own slide
    float startOffset = -1536;  // canvas units below the resting place: one screen, as the pen
    engine::Ease easeType = engine::Ease::OutSine;

    void Start() override;
};
