#pragma once
// SpriteRenderer: draws a sprite at its object's transform, tinted by color, optionally flipped
// about the pivot. Named properties: "color" (colour) and "_CutoffHeight" (float, on this
// renderer's own material, see Material.h).
#include <memory>

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }

    Bounds bounds() const override;
    void Draw(RenderContext& context) const override;

    bool GetNamedProperty(std::string_view name, PropertyValue& out) const override;
    bool SetNamedProperty(std::string_view name, const PropertyValue& value) override;
    void DumpState(nlohmann::json& out) const override;

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
