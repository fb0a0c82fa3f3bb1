#pragma once
// Sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale. Shared by
// shared_ptr; the texture is kept alive by the sprites that show it.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace engine {

class Sprite {
public:
    // rect: texture pixels from the bottom-left corner; pivot: fractions of the rect (0.5, 0.5 is
    // the centre); pixelsPerUnit: authored pixels per world unit (100 for the game). Logs an
    // error and returns null without a texture; the rect is clipped to the texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100);
    // A sprite over the whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, Vector2 pivot = {0.5f, 0.5f},
                                               float pixelsPerUnit = 100);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The rect in the texture's current pixels (SVG textures may be rasterised at another scale:
    // the rect stays the same part of the picture, so a sprite over a whole texture stays whole).
    Rect rect() const;
    // The pivot in pixels of the rect, and as fractions of it.
    Vector2 pivot() const { return {normalizedPivot_.x * rect().width, normalizedPivot_.y * rect().height}; }
    Vector2 normalizedPivot() const { return normalizedPivot_; }
    // Authored pixels per world unit.
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Texture pixels per world unit as drawn (pixelsPerUnit x the texture's raster scale).
    float texturePixelsPerUnit() const { return pixelsPerUnit_ * (texture_ ? texture_->rasterScale() : 1.0f); }
    // Size in world units, and the local bounds around the pivot (z extent 0).
    Vector2 worldSize() const { return {authoredRect_.width / pixelsPerUnit_, authoredRect_.height / pixelsPerUnit_}; }
    Bounds bounds() const;
    // The rect as texture coordinates (0..1, v up from the bottom).
    Rect uvRect() const;

private:
    std::shared_ptr<Texture> texture_;
    Rect authoredRect_;  // in authored pixels, independent of the raster scale
    Rect part_;          // the rect as fractions of the texture's width and height
    Vector2 normalizedPivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100;
    std::string name_;
};

}  // namespace engine
