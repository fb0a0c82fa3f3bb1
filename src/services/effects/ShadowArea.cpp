#include "services/effects/ShadowArea.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace {
// Part of the way to full height, 0..1; a zero full height means any height at all is full.
float HeightRatio(float height, float full) {
    if (full > 0) return engine::math::Clamp01(height / full);
    return height > 0 ? 1.0f : 0.0f;
}
}  // namespace

void ShadowArea::Awake() {
    localOffset = transform()->localPosition();
    RefreshStartPosition();
}

void ShadowArea::RefreshStartPosition() {
    if (engine::Transform* object = transform()->parent()) startPosition = object->localPosition();
}

void ShadowArea::LateUpdate() {
    engine::Transform* object = transform()->parent();
    if (!object) return;
    const float height = std::max(0.0f, object->localPosition().y - startPosition.y);
    // At rest two frames running: nothing moved the shadow away from where it lies.
    if (height == 0 && lastDiffWasZero) return;
    lastDiffWasZero = height == 0;
    // The rest position lies in the space of the object's parent; the shadow is placed in the world.
    engine::Transform* ground = object->parent();
    const engine::Vector3 rest = ground ? ground->TransformPoint(startPosition) : startPosition;
    transform()->SetPosition({object->position().x + localOffset.x, rest.y + localOffset.y, rest.z + localOffset.z});
    const float s = scaleRange.GetStep(HeightRatio(height, maxHeight));
    if (transform()->localScale().x != s) transform()->SetLocalScale({s, s, s});
}
