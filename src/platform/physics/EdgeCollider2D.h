#pragma once
// EdgeCollider2D: an open chain of line segments through points (local space, plus offset).
// Both sides collide. It has no inside: OverlapPoint is false and it adds no mass.
#include <vector>

#include "platform/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D : public Collider2D {
public:
    EdgeCollider2D();
    const std::vector<Vector2>& points() const { return points_; }
    // At least two points; fewer are logged and make no shape.
    void SetPoints(std::vector<Vector2> points);
    // Thickens the segments by this radius (world units at scale 1).
    float edgeRadius() const { return edgeRadius_; }
    void SetEdgeRadius(float value);

protected:
    void BuildShape(Vector2 absScale, std::vector<ShapePart>& out) const override;

private:
    std::vector<Vector2> points_;
    float edgeRadius_ = 0;
};

}  // namespace engine
