#pragma once
// CircleCollider2D: a circle around the offset. Under uneven scale the larger axis counts.
#include "platform/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float value);

protected:
    void BuildShape(Vector2 absScale, std::vector<ShapePart>& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
