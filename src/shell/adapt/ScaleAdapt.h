#pragma once
// ScaleAdapt: stretches its object by the screen's scale against the design (or shrinks it by
// the same amount), once, when created; optionally lifts it and keeps its children's look.
#include "shell/adapt/AdaptBase.h"

class ScaleAdapt : public AdaptBase {
public:
    // Tuned.
    bool scaleUp = true;
    bool onlyWidth = false;
    float positionOffsetPercentage = 0;
    float scaleFactor = 1;  // 1: the full screen scale; 0.5: half of the change
    bool childrenKeepScale = false;

    void Awake() override;
    // The factor this component applies for a screen scale s.
    float Factor(float s) const;
};
