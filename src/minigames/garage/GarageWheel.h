#pragma once
// GarageWheel: one wheel of a vehicle body. It shows the bare rim until a tyre is fitted, changes
// its tyre look by the tyre's name and is held to the body by a wheel joint while the body stands.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/WheelJoint2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

class GarageWheel : public engine::Component {
public:
    // Tuned: the tyre looks this wheel can show.
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    // Tuned: the joint (on the body) that holds this wheel.
    engine::Ref<engine::WheelJoint2D> joint;
    // Found on creation.
    engine::Ref<engine::Collider2D> collider2D;
    engine::Ref<engine::Rigidbody2D> rigidbody2D;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::shared_ptr<engine::Sprite> startSprite;
    engine::Color startColor = engine::Color::white();

    void Awake() override;

    // Joint on and dynamic wheel (standing), or joint off and static wheel (hanging).
    void EnablePhysics(bool enable);
    // Shows the look whose name is closest to name (edit distance; the first on ties), in white.
    void ChangeSprite(std::string_view spriteName);
    bool IsDefaultSprite() const;
    // Back to the bare rim.
    void Reset();
    bool OverlapPosition(engine::Vector3 position) const;
    // World radius of a circle collider (0 for other shapes).
    float GetColliderRadius() const;
};
