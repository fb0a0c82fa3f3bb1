#pragma once
// ChickenDance: while enabled, the hen's body squashes and stretches and her head bobs sideways.
// Disabling stops both where they are; the next enabling starts them from rest.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/tween/Ease.h"

class ChickenDance : public engine::Component {
public:
    bool useMain = true;
    engine::Ref<engine::Transform> mainTransform;
    float mainScale = 1.1f;
    float mainDuration = 0.5f;
    engine::Ease mainEaseType = engine::Ease::Linear;
    bool useHead = true;
    engine::Ref<engine::Transform> headTransform;
    engine::Vector2 headMovement{0, 0};  // (min, max) sideways offset
    float headDuration = 1;
    engine::Ease headEaseType = engine::Ease::Linear;

    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const override;
};
