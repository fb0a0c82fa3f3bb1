#pragma once
// DrawBackend: what puts a frame's drawing into the target. RenderContext turns world and screen
// coordinates into target pixels and hands each draw call to the device's back-end, which the
// device chooses once when it is made (and swaps when a test or the benchmark asks for another
// draw mode):
//   SdlDrawBackend       SDL's renderer draws every call as it comes (accelerated windows, and
//                        the plain mode of a software renderer);
//   SoftwareDrawBackend  our software path: the frame is recorded and drawn at its end by
//                        several threads (SoftwareFrame, SpriteCache);
//   BareDrawBackend      draws nothing but the clear (the engine's own cost of a frame).
//
// Target pixels have the origin at the top left and y down.
#include <cstdint>
#include <span>

#include "platform/core/Math.h"
#include "platform/render/SoftwareRaster.h"

namespace engine {

class SoftwareFrame;
class SpriteCache;
class Texture;
struct DrawVertex;

// Where a draw call lands: the target's size and the current clip, in target pixels.
struct DrawArea {
    float width = 1, height = 1;
    raster::Box clip;  // the whole target when nothing clips
};

// A corner of a polygon in target pixels.
struct PixelCorner {
    Vector2 p;
    Vector2 uv;  // v up from the bottom, as the context's callers give it
};

// An axis-aligned picture whose texture is not turned on screen: a copy of src into dst.
struct Blit {
    int src[4] = {};  // x, y, width, height in texture pixels, y down
    Rect dst;         // target pixels
    int flip = 0;     // kFlipX | kFlipY (SDL_RendererFlip's values)
    static constexpr int kFlipX = 1, kFlipY = 2;
};

// What a polygon covers, worked out once for any back-end that draws it.
struct PolygonShape {
    static constexpr int kMaxCorners = raster::Polygon::kMaxCorners;
    Vector2 points[kMaxCorners], uvs[kMaxCorners];
    int count = 0;
    bool isBlit = false;
    Blit blit;
};
// False when there is nothing to draw: fewer than three corners, off the target, no area, or a
// copy of no texture pixels. Corners beyond kMaxCorners are dropped.
bool ShapeOf(const Texture* texture, const PixelCorner* corners, int count, const DrawArea& area, PolygonShape& out);

class DrawBackend {
public:
    virtual ~DrawBackend() = default;

    // A frame starts with its clear.
    virtual void Clear(Color color) = 0;
    // Draw calls return true when they drew (the frame's draw-call count); each leaves out what
    // falls outside area.clip.
    // A convex polygon of count corners (at most PolygonShape::kMaxCorners), texture tinted by
    // tint; texture null fills it with tint.
    virtual bool DrawPolygon(Texture* texture, const PixelCorner* corners, int count, Color tint,
                             const DrawArea& area) = 0;
    // An untextured quad (UI panels).
    virtual bool FillQuad(const PixelCorner corners[4], Color color, const DrawArea& area) = 0;
    // The whole pixels of rect (target pixels), at least one each way.
    virtual bool FillRect(Rect rect, Color color, const DrawArea& area) = 0;
    // Triangles of vertices (screen pixels, bottom-left origin, as DrawVertex has them): three
    // indices each; texture null draws vertex colours.
    virtual bool DrawTriangles(Texture* texture, std::span<const DrawVertex> vertices, std::span<const int> indices,
                               const DrawArea& area) = 0;
    // The clip changed (null: none). Back-ends that read area.clip need not listen.
    virtual void SetClip(const raster::Box* clip) { (void)clip; }

    // Puts what was recorded into the target (the frame's end).
    virtual void Flush() {}
    // Shows the target in its window (after Flush).
    virtual void Present() = 0;

    // The software path's frame and picture cache, when this back-end draws through them.
    virtual SoftwareFrame* softwareFrame() { return nullptr; }
    virtual SpriteCache* spriteCache() { return nullptr; }
};

// Helpers the back-ends share.
namespace draw {
inline uint8_t Byte(float v) { return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f); }
inline raster::Tint ToTint(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
}  // namespace draw

}  // namespace engine
