#pragma once
// PolygonCollider2D: one or more closed outlines (local space, plus offset). Concave outlines are
// split into convex pieces of at most 8 corners, as Box2D needs.
#include <vector>

#include "platform/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D();

    // The first outline.
    const std::vector<Vector2>& points() const;
    // Replaces all outlines with this one. Fewer than 3 distinct points are logged and make no shape.
    void SetPoints(std::vector<Vector2> points);
    int pathCount() const { return static_cast<int>(paths_.size()); }
    const std::vector<Vector2>& GetPath(int index) const;
    // Sets outline index, adding empty ones before it as needed.
    void SetPath(int index, std::vector<Vector2> points);
    void SetPathCount(int count);

protected:
    void BuildShape(Vector2 absScale, std::vector<ShapePart>& out) const override;

private:
    void Decompose() const;

    std::vector<std::vector<Vector2>> paths_;
    mutable std::vector<std::vector<Vector2>> pieces_;  // convex pieces of all paths, local space
    mutable bool piecesValid_ = false;
};

}  // namespace engine
