/*
 * Turns a size and offset into one four-point polygon and reports size and edge radius changes
 * through ShapeChanged.
 */
#include "platform/physics/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void BoxCollider2D::SetSize(Vector2 value) {
    size_ = value;
    ShapeChanged();
}

void BoxCollider2D::SetEdgeRadius(float value) {
    edgeRadius_ = std::max(0.0f, value);
    ShapeChanged();
}

void BoxCollider2D::BuildShape(Vector2 absScale, std::vector<ShapePart>& out) const {
    Vector2 h{std::abs(size_.x) * 0.5f, std::abs(size_.y) * 0.5f};
    Vector2 o = offset();
    ShapePart part;
    part.kind = ShapePart::Kind::Polygon;
    part.points = {o + Vector2{-h.x, -h.y}, o + Vector2{h.x, -h.y}, o + Vector2{h.x, h.y}, o + Vector2{-h.x, h.y}};
    // The points stay unscaled, but the radius is scaled here by the larger axis: 0.1 at scale (2,
    // 3) becomes 0.3.
    part.radius = edgeRadius_ * std::max(absScale.x, absScale.y);
    out.push_back(std::move(part));
}

}  // namespace engine
