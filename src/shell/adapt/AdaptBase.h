#pragma once
// AdaptBase: screen measures against the 2048 x 1536 design screen (100 pixels per world unit),
// shared by the one-shot components that correct positions and scales on other screen shapes.
// At its first frame the component removes itself when autoDestroy is set.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class AdaptBase : public engine::Component {
public:
    // Tuned.
    bool useSafeArea = false;              // measure the safe area instead of the whole screen
    bool autoDestroy = true;               // remove the component at its first frame
    engine::Vector2 nativeSize{2048, 1536};  // design size, pixels
    float nativeAspect = 1.33333f;           // design aspect

    void Start() override;

    // (longer side, shorter side) of the screen or safe area, in world units: always landscape.
    engine::Vector2 GetScreenSize() const;
    // Width over height of GetScreenSize.
    float GetCurrentScreenAspect() const;
    // The screen's aspect over the design aspect: 1 on 4 : 3, more on wider screens.
    float GetScale() const;
    // Extra width, world units, of the screen shown at design height; 0 within 0.01 of the design
    // aspect.
    float GetHorizontalDiff() const;
};
