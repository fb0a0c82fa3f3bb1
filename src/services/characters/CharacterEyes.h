#pragma once
// CharacterEyes: moves a pupil (or a pair of eyes) towards the target the whole scene shares,
// inside a tuned box around its resting place. The deflection grows with the square of the
// target's distance up to maxTargetLength, where it is full.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class CharacterEyes : public engine::Component {
public:
    // A box relative to the resting position, in world units.
    struct MovementRange {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };

    // Every enabled eye takes the raised transform (or none) as its target. Nothing in the game
    // raises it yet: it is the hook for scene code.
    static inline engine::Event<engine::Transform*> SetGlobalTarget;

    MovementRange movementRange;
    // World distance of full deflection. At creation it is replaced by 1 / (value * value), the
    // factor that turns a squared distance into the deflection's strength.
    float maxTargetLength = 5;
    engine::Ref<engine::Transform> target;
    // Largest deflection on each axis, from movementRange at creation.
    engine::Vector2 maxMovementRange;
    // Resting world position, taken at the first frame with a target and kept for good.
    std::optional<engine::Vector3> originalPosition;
    // Last computed pupil position.
    engine::Vector3 movementPosition;

    // Takes a new target: a transform stops any tween of the pupil; none sends the pupil back to
    // rest over 0.05 seconds (when it has a resting position).
    void SetTarget(engine::Transform* newTarget);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void DumpState(nlohmann::json& out) const override;

private:
    // The tuned length, kept so that a copy of a live eye computes its factor from it again.
    float tunedMaxTargetLength_ = -1;
};
