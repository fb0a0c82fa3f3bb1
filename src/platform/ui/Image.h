#pragma once
// Image: a sprite stretched over its RectTransform, tinted by color; without a sprite a plain
// rectangle of that colour. With preserveAspect the sprite keeps its proportions inside the
// rectangle, placed by the rectangle's pivot. Its preferred size (for layout) is the sprite's
// native size.
#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ILayoutElement.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value) { preserveAspect_ = value; }

    // Size of the sprite in canvas units: its authored pixels at 100 pixels per world unit
    // (0, 0 without a sprite).
    Vector2 nativeSize() const;
    // Makes the rectangle the sprite's native size (its anchors collapse to the lower anchor).
    void SetNativeSize();

    float preferredSize(int axis) const override { return axis == 0 ? nativeSize().x : nativeSize().y; }
    void Draw(RenderContext& context, float groupAlpha) override;
    void DumpState(nlohmann::json& out) const override;

private:
    std::shared_ptr<Sprite> sprite_;
    bool preserveAspect_ = false;
};

}  // namespace engine
