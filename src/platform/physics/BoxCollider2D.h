#pragma once
// BoxCollider2D: a rectangle of size around the offset, optionally with rounded corners.
#include "platform/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 value);
    // Rounds the corners and grows the box by this much (world units at scale 1).
    float edgeRadius() const { return edgeRadius_; }
    void SetEdgeRadius(float value);

protected:
    void BuildShape(Vector2 absScale, std::vector<ShapePart>& out) const override;

private:
    Vector2 size_{1, 1};
    float edgeRadius_ = 0;
};

}  // namespace engine
