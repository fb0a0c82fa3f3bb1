#pragma once
// CapsuleCollider2D: a rectangle of size with round ends along its direction. When the long side
// is not longer than the short one, it is a circle of the short side's diameter.
#include <array>
#include <string_view>

#include "platform/physics/Collider2D.h"

namespace engine {

enum class CapsuleDirection2D { Vertical, Horizontal };
constexpr std::array<std::string_view, 2> kCapsuleDirection2DNames{"Vertical", "Horizontal"};

class CapsuleCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 value);
    CapsuleDirection2D direction() const { return direction_; }
    void SetDirection(CapsuleDirection2D value);

protected:
    void BuildShape(Vector2 absScale, std::vector<ShapePart>& out) const override;

private:
    Vector2 size_{0.5f, 1};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace engine
