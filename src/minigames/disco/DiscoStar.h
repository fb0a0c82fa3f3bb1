#pragma once
// DiscoStar: the short sparkle of a disco ball tile. Each time it is switched on (after its
// creation) it grows to a random size with a random turn, shrinks away and switches itself off
// after three durations.
#include "platform/core/Transform.h"
#include "utilities/CachedComponent.h"

class DiscoStar : public CachedComponent<> {
public:
    float duration = 0.25f;  // seconds of the growth, and of the shrink
    float startScale = 0.25f;
    float endScale = 1;
    float timer = 0;
    bool first = true;

    void OnEnable() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;
};
