/*
 * Builds sprites whose world size does not depend on the resolution their texture was rasterised
 * at. Create clips the rect, divides it by the texture's raster scale and keeps only that authored
 * rect. Later, rect and uvRect multiply by the scale the texture has at that moment, so they
 * follow a re-rasterised SVG, while bounds stays the same.
 */
#include "platform/render/Sprite.h"

#include "platform/core/Log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) {
        Log::Error("Cannot create a sprite without a texture");
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    float x0 = std::clamp(rect.x, 0.0f, w), y0 = std::clamp(rect.y, 0.0f, h);
    // The far edges are clamped no lower than the near ones, so a rect outside the texture becomes
    // empty, never negative.
    float x1 = std::clamp(rect.x + rect.width, x0, w), y1 = std::clamp(rect.y + rect.height, y0, h);
    float scale = texture->rasterScale() > 0 ? texture->rasterScale() : 1.0f;
    s->authoredRect_ = {x0 / scale, y0 / scale, (x1 - x0) / scale, (y1 - y0) / scale};
    s->normalizedPivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->name_ = texture->name();
    // The move comes last because the lines above still read texture.
    s->texture_ = std::move(texture);
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) return Create(nullptr, Rect{}, pivot, pixelsPerUnit);
    Rect all{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), all, pivot, pixelsPerUnit);
}

Rect Sprite::rect() const {
    float s = texture_ ? texture_->rasterScale() : 1.0f;
    return {authoredRect_.x * s, authoredRect_.y * s, authoredRect_.width * s, authoredRect_.height * s};
}

Bounds Sprite::bounds() const {
    Vector2 size = worldSize();
    // With pivot (0, 0) and size 2 x 1 the centre is (1, 0.5).
    Vector3 center{(0.5f - normalizedPivot_.x) * size.x, (0.5f - normalizedPivot_.y) * size.y, 0};
    return Bounds(center, Vector3{size.x, size.y, 0});
}

Rect Sprite::uvRect() const {
    if (!texture_) return {};
    Rect r = rect();
    float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    return {r.x / w, r.y / h, r.width / w, r.height / h};
}

}  // namespace engine
