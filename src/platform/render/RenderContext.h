#pragma once
// RenderContext: the drawing interface of one frame, handed to renderers and to registered
// drawers (the UI canvas). Screen-space calls take pixels with the origin at the bottom left and
// y up (like touches); world-space calls go through the frame's camera. It works out where
// things land and hands them to the device's back-end (DrawBackend.h), which draws them.
//
// Texture coordinates (uv) are 0..1 across the texture with v up from the bottom.
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DrawBackend.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Camera;
class Material;
class RenderDevice;
class Sprite;
class Texture;

// A corner of screen-space geometry.
struct DrawVertex {
    Vector2 position;  // screen pixels, bottom-left origin
    Color color = Color::white();
    Vector2 uv;
};

// A corner of world-space geometry.
struct WorldVertex {
    Vector3 position;  // world units
    Color color = Color::white();
    Vector2 uv;
};

// Where a drawer sits among the world's renderers: sorting layer id and order.
struct SortKey {
    int layerID = 0;
    int order = 0;
};

class RenderContext {
public:
    // camera may be null: world points then map as through a camera at the origin showing the
    // design screen (half-height 7.68).
    RenderContext(RenderDevice& device, const Camera* camera);
    ~RenderContext();

    RenderDevice& device() const { return device_; }
    SDL_Renderer* sdl() const;
    const Camera* camera() const { return camera_; }
    // Target size in pixels.
    Vector2 screenSize() const { return {width_, height_}; }

    // World point -> screen pixels (bottom-left origin); z is the distance in front of the camera.
    Vector3 WorldToScreen(Vector3 world) const;
    // Screen pixels per world unit at the current camera size.
    float pixelsPerUnit() const { return height_ / viewHeight_; }

    // --- screen space -------------------------------------------------------------------------
    // Triangles (indices into vertices, three per triangle); texture null draws vertex colours.
    void DrawGeometry(Texture* texture, std::span<const DrawVertex> vertices, std::span<const int> indices);
    // A textured quad with corners bottom-left, bottom-right, top-right, top-left and the uv
    // rectangle of the texture to show, tinted. Axis-aligned quads take SDL's blit path.
    void DrawQuad(Texture* texture, const Vector2 corners[4], Rect uv, Color tint);
    void FillRect(Rect rect, Color color);

    // --- world space --------------------------------------------------------------------------
    void DrawGeometryWorld(Texture* texture, std::span<const WorldVertex> vertices, std::span<const int> indices);
    // A sprite placed by localToWorld, as the sprite renderer draws it (tint, flips about the
    // pivot, the cut-off material). Returns false when nothing was drawn (off screen, no texture).
    bool DrawSprite(const Sprite& sprite, const Matrix4x4& localToWorld, Color tint, bool flipX = false,
                    bool flipY = false, const Material* material = nullptr);

    // --- clipping (scroll views) --------------------------------------------------------------
    // Limits drawing to rect (screen pixels) intersected with the current clip, until PopClip.
    void PushClip(Rect rect);
    void PopClip();

    // The GPU copy of a texture, for drawing with SDL directly. Null on failure.
    SDL_Texture* GpuTexture(Texture& texture) const;

    // Draw calls issued through this context (a frame's statistics).
    int drawCalls() const { return drawCalls_; }

private:
    Vector2 ToSdl(Vector3 world) const;
    void ApplyClip();

    RenderDevice& device_;
    DrawBackend& backend_;  // the device's, as the frame began
    const Camera* camera_;
    float width_, height_;
    DrawArea area_;  // the size and the current clip, for the back-end
    Vector3 cameraPosition_;
    Vector3 cameraRight_, cameraUp_, cameraForward_;
    float viewWidth_, viewHeight_;
    std::vector<Rect> clips_;  // SDL pixel rects, y down
    int drawCalls_ = 0;
};

// Something that draws itself into the frame (the UI canvas). Registered drawers are drawn at
// their sort key among the renderers (after renderers with the same layer and order), or after
// all of them when sortKey() gives nothing.
class RenderDrawer {
public:
    virtual ~RenderDrawer() = default;
    virtual std::optional<SortKey> sortKey() const { return std::nullopt; }
    virtual void Draw(RenderContext& context) = 0;
};

}  // namespace engine
