#include "services/effects/ShadowEasy.h"

#include <cmath>

namespace {
// Part of the way to full height, 0..1; a zero full height means any height at all is full.
float HeightRatio(float height, float full) {
    if (full > 0) return engine::math::Clamp01(height / full);
    return height > 0 ? 1.0f : 0.0f;
}
}  // namespace

void ShadowEasy::Start() {
    if (target) offset = target->position().y - transform()->position().y;
}

void ShadowEasy::Update() {
    if (!target) return;
    const float change = std::abs(target->position().y - transform()->position().y - offset);
    const float s = 1 + (minScale - 1) * HeightRatio(change, maxDistance);
    transform()->SetLocalScale({s, s, s});
}
