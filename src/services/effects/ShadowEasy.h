#pragma once
// ShadowEasy: the simplest shadow. It stays where it is and shrinks towards minScale as the
// target's height differs from the one it had at the first frame.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class ShadowEasy : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float minScale = 0;
    float maxDistance = 1;  // world units of height change for minScale
    // Target y minus own y, taken at the first frame.
    float offset = 0;

    void Start() override;
    void Update() override;
};
