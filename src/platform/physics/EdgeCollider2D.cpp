/*
 * Keeps an open line of points with a thickness and passes both to the base as one Edges part, or
 * nothing when there are fewer than two points.
 */
#include "platform/physics/EdgeCollider2D.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {

EdgeCollider2D::EdgeCollider2D() : points_{{-0.5f, 0}, {0.5f, 0}} {}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    if (points.size() < 2) Log::Warning("EdgeCollider2D on '" + name() + "' needs at least 2 points; it has no shape!");
    points_ = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::SetEdgeRadius(float value) {
    edgeRadius_ = std::max(0.0f, value);
    ShapeChanged();
}

void EdgeCollider2D::BuildShape(Vector2 absScale, std::vector<ShapePart>& out) const {
    if (points_.size() < 2) return;
    ShapePart part;
    part.kind = ShapePart::Kind::Edges;
    part.points.reserve(points_.size());
    for (Vector2 p : points_) part.points.push_back(p + offset());
    // The transform scales the points but not the radius: 0.1 under scale (2, 3) becomes 0.3.
    part.radius = edgeRadius_ * std::max(absScale.x, absScale.y);
    out.push_back(std::move(part));
}

}  // namespace engine
