#include "services/effects/ShadowNew.h"

#include <algorithm>

namespace {
// Part of the way to full height, 0..1; a zero full height means any height at all is full.
float HeightRatio(float height, float full) {
    if (full > 0) return engine::math::Clamp01(height / full);
    return height > 0 ? 1.0f : 0.0f;
}
}  // namespace

void ShadowNew::LateUpdate() {
    if (!target) return;
    engine::Transform* self = transform();
    const engine::Vector3 at = target->position();
    float groundY = groundTarget ? groundTarget->position().y : self->position().y;
    float height = at.y - groundY;
    if (height < 0 && followDown) {
        groundY = at.y;
        height = 0;
    }
    self->SetPosition({at.x, groundY, self->position().z});
    const float s = scaleRange.GetStep(HeightRatio(std::max(height, 0.0f), maxHeight));
    if (self->localScale().x != s) self->SetLocalScale({s, s, s});
}
