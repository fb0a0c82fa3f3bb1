/*
 * Draws a sprite, or a plain rectangle when there is none, as one tinted quad. Draw works out the
 * rectangle in local units, shrinks or grows it to the sprite's proportions if asked, then takes
 * its corners through world space to the screen. The native size used there also drives layout and
 * SetNativeSize.
 */
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

#include "platform/core/RectTransform.h"
#include "platform/render/RenderContext.h"

namespace engine {

namespace {
// Canvas units per world unit of a sprite: one canvas unit is one design pixel.
constexpr float kCanvasUnitsPerWorldUnit = 100;
}  // namespace

Vector2 Image::nativeSize() const { return sprite_ ? sprite_->worldSize() * kCanvasUnitsPerWorldUnit : Vector2{}; }

void Image::SetNativeSize() {
    RectTransform* rect = rectTransform();
    if (!rect || !sprite_) return;
    // With both anchors at one point, the parent's size adds nothing and the size delta is the
    // whole size.
    rect->SetAnchorMax(rect->anchorMin());
    rect->SetSizeDelta(nativeSize());
}

void Image::Draw(RenderContext& context, float groupAlpha) {
    RectTransform* rect = rectTransform();
    if (!rect) return;
    Color tint = color_;
    tint.a *= alpha() * groupAlpha;
    if (tint.a <= 0) return;
    Rect r = rect->rect();
    if (preserveAspect_ && sprite_) {
        Vector2 native = nativeSize();
        if (native.x > 0 && native.y > 0 && r.width > 0 && r.height > 0) {
            // The smaller ratio keeps both sides inside. A 200 x 100 sprite in a 100 x 100
            // rectangle gets 0.5, so 100 x 50; a pivot y of 0.5 leaves 25 units below and above.
            float fit = std::min(r.width / native.x, r.height / native.y);
            Vector2 size = native * fit;
            Vector2 pivot = rect->pivot();
            r = {r.x + (r.width - size.x) * pivot.x, r.y + (r.height - size.y) * pivot.y, size.x, size.y};
        }
    }
    const Matrix4x4& m = rect->localToWorldMatrix();
    Vector3 local[4] = {{r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x, r.y + r.height, 0}};
    Vector2 corners[4];
    for (int i = 0; i < 4; ++i) {
        Vector3 s = context.WorldToScreen(m.MultiplyPoint(local[i]));
        corners[i] = {s.x, s.y};
    }
    // A sprite whose texture is missing draws nothing; the plain rectangle is only for having no
    // sprite at all.
    if (sprite_ && sprite_->texture()) context.DrawQuad(sprite_->texture().get(), corners, sprite_->uvRect(), tint);
    else if (!sprite_) context.DrawQuad(nullptr, corners, {}, tint);
}

void Image::DumpState(nlohmann::json& out) const {
    out["sprite"] = sprite_ ? nlohmann::json(sprite_->name()) : nlohmann::json(nullptr);
    Graphic::DumpState(out);
}

}  // namespace engine
