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
    float x1 = std::clamp(rect.x + rect.width, x0, w), y1 = std::clamp(rect.y + rect.height, y0, h);
    // Rounding gives a rasterised picture another ratio of height to width than its authored
    // one, and another at every raster size: the part of the texture is kept as fractions of
    // each side, and its size comes from the authored size, never through the raster scale (a
    // whole picture would come out a row too tall or short, by how the first size rounded).
    s->part_ = {x0 / w, y0 / h, (x1 - x0) / w, (y1 - y0) / h};
    const Vector2 authored = texture->authoredSize();
    s->authoredRect_ = {s->part_.x * authored.x, s->part_.y * authored.y, s->part_.width * authored.x,
                        s->part_.height * authored.y};
    s->normalizedPivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->name_ = texture->name();
    s->texture_ = std::move(texture);
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) return Create(nullptr, Rect{}, pivot, pixelsPerUnit);
    Rect all{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), all, pivot, pixelsPerUnit);
}

Rect Sprite::rect() const {
    if (!texture_) return {};
    float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    return {part_.x * w, part_.y * h, part_.width * w, part_.height * h};
}

Bounds Sprite::bounds() const {
    Vector2 size = worldSize();
    // With pivot (0, 0) and size 2 x 1 the centre is (1, 0.5).
    Vector3 center{(0.5f - normalizedPivot_.x) * size.x, (0.5f - normalizedPivot_.y) * size.y, 0};
    return Bounds(center, Vector3{size.x, size.y, 0});
}

Rect Sprite::uvRect() const { return texture_ ? part_ : Rect{}; }

}  // namespace engine
