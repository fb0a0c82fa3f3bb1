#include "platform/physics/CapsuleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider2D::SetSize(Vector2 value) {
    size_ = value;
    ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D value) {
    direction_ = value;
    ShapeChanged();
}

void CapsuleCollider2D::BuildShape(Vector2 absScale, std::vector<ShapePart>& out) const {
    if (absScale.x < 1e-6f || absScale.y < 1e-6f) return;
    // Worked out at world size, where the ends are round, then mapped back to local space.
    Vector2 world{std::abs(size_.x) * absScale.x, std::abs(size_.y) * absScale.y};
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float across = vertical ? world.x : world.y;
    float along = vertical ? world.y : world.x;
    float radius = across * 0.5f;
    float half = std::max(0.0f, along * 0.5f - radius);  // half the straight part
    auto local = [&](float u, float v) {  // u across, v along, world units from the centre
        Vector2 w = vertical ? Vector2{u, v} : Vector2{v, u};
        return offset() + Vector2{w.x / absScale.x, w.y / absScale.y};
    };
    for (float end : {-half, half}) {
        ShapePart cap;
        cap.kind = ShapePart::Kind::Circle;
        cap.center = local(0, end);
        cap.radius = radius;
        out.push_back(std::move(cap));
        if (half == 0) return;  // one circle
    }
    ShapePart middle;
    middle.kind = ShapePart::Kind::Polygon;
    middle.points = {local(-radius, -half), local(radius, -half), local(radius, half), local(-radius, half)};
    out.push_back(std::move(middle));
}

}  // namespace engine
