/*
 * Rolls a wheel to match the distance it travels. Awake finds the circle collider and works out
 * the circumference; LateUpdate turns each frame's movement into an angle about z.
 */
#include "services/effects/WheelAutoRotate.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/physics/CircleCollider2D.h"

void WheelAutoRotate::Awake() {
    lastPosition_ = transform()->position();
    parent = transform()->parent();
    engine::CircleCollider2D* circle = GetComponent<engine::CircleCollider2D>();
    if (!circle && gameObject()->parent()) {
        circle = gameObject()->parent()->GetComponentInParent<engine::CircleCollider2D>();
        // With the collider above the wheel, the transform that defines forward moves up one level
        // too.
        if (circle) parent = parent ? parent->parent() : nullptr;
    }
    if (!circle) throw std::runtime_error("WheelAutoRotate needs a CircleCollider2D on the wheel or one of its parents!");
    // The collider's radius as it stands in the world, so a scaled wheel rolls true.
    const engine::Vector3 scale = circle->transform()->lossyScale();
    const float radius = circle->radius() * std::max(std::abs(scale.x), std::abs(scale.y));
    circumference = radius * 6.2831855f;
}

void WheelAutoRotate::LateUpdate() {
    const engine::Vector3 now = transform()->position();
    // Points from the new position back to the old one, so movement along forward gives a negative
    // dot product and a clockwise, negative angle.
    engine::Vector3 d = lastPosition_ - now;
    if (ignoreYAxis) d.y = 0;
    lastPosition_ = now;
    if (circumference <= 0) return;
    const float distance = d.magnitude();
    const engine::Vector3 direction = distance > 1e-5f ? d / distance : engine::Vector3::zero();
    const engine::Vector3 forward = parent ? parent->right() : engine::Vector3::right();
    // A radius of 0.5 gives a circumference of about 3.14, so moving 1.57 turns the wheel 180
    // degrees. A dot product of exactly zero counts as negative.
    const float angle = distance / circumference * 360.0f * (engine::Vector3::Dot(direction, forward) > 0 ? 1.0f : -1.0f);
    transform()->Rotate({0, 0, angle});
    lastRotation = angle;
}
