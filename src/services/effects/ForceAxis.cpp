#include "services/effects/ForceAxis.h"

#include <cmath>

#include "platform/core/Transform.h"

void ForceAxis::LateUpdate() {
    if (value.sqrMagnitude() <= 0) return;
    // The z angle that turns the chosen axis onto value: up (0, 1) turned by a is (-sin a, cos a),
    // right (1, 0) turned by a is (cos a, sin a).
    const float radians = axis == EAxis::Up ? std::atan2(-value.x, value.y) : std::atan2(value.y, value.x);
    transform()->SetRotation(engine::Quaternion::Euler(0, 0, radians * engine::kRad2Deg));
}
