/*
 * Places a sprite in the world and hands it to the render context. Both bounds and Draw use the
 * transform's current matrix, so nothing needs updating when the object moves. Without a sprite,
 * Draw does nothing and bounds shrinks to the object's position.
 */
#include "platform/render/SpriteRenderer.h"

#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"
#include "platform/render/RenderContext.h"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    Bounds b(m.GetPosition(), Vector3::zero());
    if (!sprite_) return b;
    Bounds local = sprite_->bounds();
    Vector3 lo = local.min(), hi = local.max();
    // Mirrors about the pivot at 0: a span of -1..3 becomes -3..1, and swapping before negating
    // keeps lo below hi.
    if (flipX_) std::swap(lo.x, hi.x), lo.x = -lo.x, hi.x = -hi.x;
    if (flipY_) std::swap(lo.y, hi.y), lo.y = -lo.y, hi.y = -hi.y;
    // Starts at a corner, not at the object's position, since the pivot may lie outside the
    // sprite. All four corners count because the matrix may rotate.
    b = Bounds(m.MultiplyPoint(lo), Vector3::zero());
    b.Encapsulate(m.MultiplyPoint({hi.x, lo.y, 0}));
    b.Encapsulate(m.MultiplyPoint({hi.x, hi.y, 0}));
    b.Encapsulate(m.MultiplyPoint({lo.x, hi.y, 0}));
    return b;
}

void SpriteRenderer::Draw(RenderContext& context) const {
    if (!sprite_) return;
    context.DrawSprite(*sprite_, transform()->localToWorldMatrix(), color_, flipX_, flipY_, sharedMaterial().get());
}

bool SpriteRenderer::GetNamedProperty(std::string_view name, PropertyValue& out) const {
    if (name == "color") {
        out = color_;
        return true;
    }
    if (name == "_CutoffHeight") {
        out = sharedMaterial() ? sharedMaterial()->GetFloat("_CutoffHeight") : 0.0f;
        return true;
    }
    return false;
}

bool SpriteRenderer::SetNamedProperty(std::string_view name, const PropertyValue& value) {
    // A value of the wrong type is refused like an unknown name, and the colour stays as it was.
    if (name == "color" && std::holds_alternative<Color>(value)) {
        color_ = std::get<Color>(value);
        return true;
    }
    if (name == "_CutoffHeight" && std::holds_alternative<float>(value)) {
        material()->SetFloat("_CutoffHeight", std::get<float>(value));
        return true;
    }
    return false;
}

void SpriteRenderer::DumpState(nlohmann::json& out) const {
    out["sprite"] = sprite_ ? nlohmann::json(sprite_->name()) : nlohmann::json(nullptr);
    out["color"] = {color_.r, color_.g, color_.b, color_.a};
    if (flipX_) out["flipX"] = true;
    if (flipY_) out["flipY"] = true;
    Renderer::DumpState(out);
}

}  // namespace engine
