#pragma once
// ChickenNest: the egg slots under a hen. A landed egg shows one more slot and rattles the others.
// Releasing the X key fills every nest by one (a shortcut while trying the coop out).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class ChickenNest : public engine::Component {
public:
    // A slot is filled while its object is active; all are hidden on creation.
    std::vector<engine::Ref<engine::GameObject>> eggs;
    float rattleDuration = 0.15f;
    engine::Vector2 rattleAngleRange{-5, 5};
    int rattleIterations = 2;

    void AddEgg();
    int FilledCount() const;

    void Awake() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    bool xWasDown_ = false;
};
