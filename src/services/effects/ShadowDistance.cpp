#include "services/effects/ShadowDistance.h"

#include <algorithm>

namespace {
// Part of the way to full height, 0..1; a zero full height means any height at all is full.
float HeightRatio(float height, float full) {
    if (full > 0) return engine::math::Clamp01(height / full);
    return height > 0 ? 1.0f : 0.0f;
}
}  // namespace

void ShadowDistance::OnEnable() { StartRoutine(TakeRest()); }

void ShadowDistance::OnDisable() { wait = true; }

engine::Routine ShadowDistance::TakeRest() {
    // A moment for the scene to place the target first.
    co_await engine::Wait::Seconds(0.01f);
    if (target) {
        restPosition_ = target->position();
        position_ = restPosition_;
    }
    offset_.reset();
    wait = false;
}

void ShadowDistance::LateUpdate() {
    if (wait || !target) return;
    const engine::Vector3 at = target->position();
    if (!offset_) {
        const engine::Vector3 own = transform()->position();
        offset_ = engine::Vector2(own.x - at.x, own.y - at.y);
    }
    const float t = HeightRatio(at.y + offset_->y - restPosition_.y, maxHeight);
    const float s = scaleRange.x + (scaleRange.y - scaleRange.x) * t;
    if (followAxisX) position_.x = at.x + offset_->x;
    if (clampAxisY) position_.y = offset_->y + std::min(restPosition_.y, at.y);
    transform()->SetPosition(position_);
    transform()->SetRotation(engine::Quaternion::identity());
    transform()->SetLocalScale({s, s, s});
}
