/*
 * Moves the camera towards its target after the frame's updates. Awake measures half the view
 * once; LateUpdate then has Refresh work out a goal in targetPos, limit it to the bounds if asked,
 * and either jump there or ease towards it, with velocity carrying the speed from one frame to the
 * next.
 */
#include "shell/world/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

using engine::math::SmoothDamp;

void FollowCamera::Awake() {
    targetPos = transform()->position();
    if (auto* cam = GetComponent<engine::Camera>()) {
        engine::Vector3 lo = cam->ViewportToWorldPoint({0, 0, 0});
        engine::Vector3 hi = cam->ViewportToWorldPoint({1, 1, 0});
        halfCameraSize = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f};
    }
}

void FollowCamera::LateUpdate() { Refresh(followTime <= 0); }

void FollowCamera::Refresh(bool instant) {
    engine::Transform* t = target.get();
    if (!t) return;
    offset.z = 0;
    engine::Vector3 own = transform()->position();
    engine::Vector3 goal = t->position();
    targetPos = {goal.x + offset.x, (onlyXAxis ? own.y : goal.y) + offset.y, own.z};
    if (useRestrictions) {
        engine::Vector3 lo = restrictionBounds.min(), hi = restrictionBounds.max();
        // A view wider than the bounds stays on their centre.
        auto clampAxis = [](float v, float a, float b) { return a <= b ? std::clamp(v, a, b) : (a + b) * 0.5f; };
        // With bounds from -10 to 10 and a half width of 4, x is held between -6 and 6, so the
        // view's edge stops at the bounds.
        targetPos.x = clampAxis(targetPos.x, lo.x + halfCameraSize.x, hi.x - halfCameraSize.x);
        targetPos.y = clampAxis(targetPos.y, lo.y + halfCameraSize.y, hi.y - halfCameraSize.y);
    }
    if (instant) {
        transform()->SetPosition(targetPos);
        // Drops leftover speed so the next smoothed move starts from rest.
        velocity = {};
        return;
    }
    float dt = engine::Time::deltaTime();
    engine::Vector3 p{SmoothDamp(own.x, targetPos.x, velocity.x, followTime, dt),
                      SmoothDamp(own.y, targetPos.y, velocity.y, followTime, dt), own.z};
    transform()->SetPosition(p);
}
