/*
 * Hands the base one circle part, its radius kept at zero or more and scaled by the larger axis:
 * 0.5 under scale (2, 3) becomes 1.5.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>

namespace engine {

void CircleCollider2D::SetRadius(float value) {
    radius_ = std::max(0.0f, value);
    ShapeChanged();
}

void CircleCollider2D::BuildShape(Vector2 absScale, std::vector<ShapePart>& out) const {
    ShapePart part;
    part.kind = ShapePart::Kind::Circle;
    part.center = offset();
    part.radius = radius_ * std::max(absScale.x, absScale.y);
    out.push_back(std::move(part));
}

}  // namespace engine
