/*
 * Turns world positions and bottom-left screen coordinates into target pixels and passes each draw
 * to the device's back-end. The constructor captures the camera's position, axes and view size,
 * and the conversions use those values, so moving the camera later does not affect this context.
 * Sprites go through ToSdl and an optional height cut, world triangles through WorldToScreen. Each
 * back-end draw receives area_, which holds the target size and the clip kept by PushClip and
 * PopClip, and is counted only when the back-end reports that it drew.
 */
#include "platform/render/RenderContext.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace engine {

namespace {

// Looked up once, so that DrawSprite can test each material by id instead of by name.
const int kCutoffId = Material::PropertyToID("_CutoffHeight");

struct WorldCorner {
    Vector3 p;
    Vector2 uv;
};

// Keeps the part of a convex polygon on one side of the horizontal line y = cut.
int ClipAtHeight(const WorldCorner* in, int n, float cut, bool keepAbove, WorldCorner* out) {
    // A corner exactly on the cut counts as inside for both sides.
    auto inside = [&](const WorldCorner& c) { return keepAbove ? c.p.y >= cut : c.p.y <= cut; };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const WorldCorner& a = in[i];
        const WorldCorner& b = in[(i + 1) % n];
        bool ina = inside(a), inb = inside(b);
        if (ina) out[m++] = a;
        // The edge crosses the cut, so its ends differ in y and the division is sound. With a at
        // 1, b at 3 and the cut at 1.5, t is 0.25, and the texture coordinate moves by the same
        // share, so the picture is cut rather than squeezed. A convex quad gains at most one
        // corner.
        if (ina != inb) {
            float t = (cut - a.p.y) / (b.p.y - a.p.y);
            out[m++] = {Vector3::Lerp(a.p, b.p, t), Vector2::Lerp(a.uv, b.uv, t)};
        }
    }
    return m;
}

}  // namespace

// Sizes are held to at least 1 because the view width and the conversions divide by them or by
// values made from them.
RenderContext::RenderContext(RenderDevice& device, const Camera* camera)
    : device_(device),
      backend_(device.backend()),
      camera_(camera),
      width_(static_cast<float>(std::max(1, device.width()))),
      height_(static_cast<float>(std::max(1, device.height()))) {
    float ortho = 7.68f;
    if (camera) {
        const Transform* t = camera->transform();
        Quaternion r = t->rotation();
        cameraPosition_ = t->position();
        cameraRight_ = r * Vector3::right();
        cameraUp_ = r * Vector3::up();
        cameraForward_ = r * Vector3::forward();
        ortho = camera->orthographicSize();
    } else {
        cameraPosition_ = {0, 0, -10};
        cameraRight_ = Vector3::right();
        cameraUp_ = Vector3::up();
        cameraForward_ = Vector3::forward();
    }
    // A zero size would make the conversions divide by zero, and a negative one counts as its
    // absolute value. At 7.68 on a 2048 x 1536 target the view is 20.48 x 15.36 units, so one unit
    // covers 100 pixels.
    viewHeight_ = 2 * std::max(1e-4f, std::abs(ortho));
    viewWidth_ = viewHeight_ * width_ / height_;
    area_ = {width_, height_, {0, 0, static_cast<int>(width_), static_cast<int>(height_)}};
}

RenderContext::~RenderContext() {
    // The back-end belongs to the device and can outlive this context, so a clip still pushed here
    // must not carry over to later drawing.
    if (!clips_.empty()) backend_.SetClip(nullptr);
}

SDL_Renderer* RenderContext::sdl() const { return device_.sdl(); }

SDL_Texture* RenderContext::GpuTexture(Texture& texture) const { return device_.GpuTexture(texture); }

Vector3 RenderContext::WorldToScreen(Vector3 world) const {
    Vector3 d = world - cameraPosition_;
    float lx = Vector3::Dot(d, cameraRight_), ly = Vector3::Dot(d, cameraUp_);
    return {(lx / viewWidth_ + 0.5f) * width_, (ly / viewHeight_ + 0.5f) * height_, Vector3::Dot(d, cameraForward_)};
}

// Same projection as WorldToScreen but with y measured from the top and the depth dropped.
Vector2 RenderContext::ToSdl(Vector3 world) const {
    Vector3 d = world - cameraPosition_;
    float lx = Vector3::Dot(d, cameraRight_), ly = Vector3::Dot(d, cameraUp_);
    return {(lx / viewWidth_ + 0.5f) * width_, (0.5f - ly / viewHeight_) * height_};
}

bool RenderContext::DrawSprite(const Sprite& sprite, const Matrix4x4& m, Color tint, bool flipX, bool flipY,
                               const Material* material) {
    Texture* texture = sprite.texture().get();
    if (!texture || tint.a <= 0) return false;
    Vector2 size = sprite.worldSize();
    Vector2 pivot = sprite.normalizedPivot();
    // Local edges around the pivot: a width of 4 with pivot x 0.25 runs from -1 to 3, and flipX
    // turns that into 1 to -3. The texture coordinates stay with their corners, which is what
    // mirrors the picture.
    float x0 = -pivot.x * size.x, x1 = x0 + size.x, y0 = -pivot.y * size.y, y1 = y0 + size.y;
    // Flips mirror the picture about the pivot.
    if (flipX) x0 = -x0, x1 = -x1;
    if (flipY) y0 = -y0, y1 = -y1;
    Rect uv = sprite.uvRect();
    float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    WorldCorner corners[4] = {{m.MultiplyPoint({x0, y0, 0}), {u0, v0}},
                              {m.MultiplyPoint({x1, y0, 0}), {u1, v0}},
                              {m.MultiplyPoint({x1, y1, 0}), {u1, v1}},
                              {m.MultiplyPoint({x0, y1, 0}), {u0, v1}}};
    const WorldCorner* shape = corners;
    int n = 4;
    WorldCorner clipped[8];
    if (material && material->HasProperty(kCutoffId)) {
        // The foot is taken from the transformed corners, so a rotated or flipped sprite is still
        // measured from its lowest point in the world.
        float foot = std::min(std::min(corners[0].p.y, corners[1].p.y), std::min(corners[2].p.y, corners[3].p.y));
        float cut = foot + material->GetFloat(kCutoffId);
        n = ClipAtHeight(corners, 4, cut, material->IsKeywordEnabled("INVERSE"), clipped);
        shape = clipped;
    }
    // A cut that leaves nothing ends here, such as a negative height without INVERSE.
    if (n < 3) return false;
    PixelCorner screen[8];
    for (int i = 0; i < n; ++i) screen[i] = {ToSdl(shape[i].p), shape[i].uv};
    if (!backend_.DrawPolygon(texture, screen, n, tint, area_)) return false;
    ++drawCalls_;
    return true;
}

// Corners go bottom left, bottom right, top right, top left, to match the order of the texture
// coordinates built here.
void RenderContext::DrawQuad(Texture* texture, const Vector2 corners[4], Rect uv, Color tint) {
    Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}, {uv.x, uv.y + uv.height}};
    PixelCorner v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, height_ - corners[i].y}, uvs[i]};
    const bool drawn = texture ? backend_.DrawPolygon(texture, v, 4, tint, area_) : backend_.FillQuad(v, tint, area_);
    if (drawn) ++drawCalls_;
}

void RenderContext::FillRect(Rect rect, Color color) {
    // The target rect starts at its top edge: y 100 and height 50 on a 1536 high target give 1386.
    if (backend_.FillRect({rect.x, height_ - (rect.y + rect.height), rect.width, rect.height}, color, area_))
        ++drawCalls_;
}

// Vertices are passed on with y up, unlike the other draws, because DrawTriangles takes them that
// way.
void RenderContext::DrawGeometry(Texture* texture, std::span<const DrawVertex> vertices, std::span<const int> indices) {
    if (vertices.empty() || indices.size() < 3) return;
    if (backend_.DrawTriangles(texture, vertices, indices, area_)) ++drawCalls_;
}

void RenderContext::DrawGeometryWorld(Texture* texture, std::span<const WorldVertex> vertices,
                                      std::span<const int> indices) {
    std::vector<DrawVertex> screen;
    screen.reserve(vertices.size());
    // One output per input in the same order, so the caller's indices still fit.
    for (const WorldVertex& v : vertices) {
        Vector3 s = WorldToScreen(v.position);
        screen.push_back({{s.x, s.y}, v.color, v.uv});
    }
    DrawGeometry(texture, screen, indices);
}

void RenderContext::PushClip(Rect rect) {
    Rect r{rect.x, height_ - (rect.y + rect.height), rect.width, rect.height};
    // Each entry is already cut to the one below it, so the top alone is the whole clip and
    // popping restores the outer one. A parent spanning x 0 to 100 and a child 80 to 150 give 80
    // to 100; rects that do not meet get size 0, not a negative one.
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        float x1 = std::min(r.x + r.width, o.x + o.width), y1 = std::min(r.y + r.height, o.y + o.height);
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(r);
    ApplyClip();
}

void RenderContext::PopClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    ApplyClip();
}

void RenderContext::ApplyClip() {
    if (clips_.empty()) {
        area_.clip = {0, 0, static_cast<int>(width_), static_cast<int>(height_)};
        backend_.SetClip(nullptr);
        return;
    }
    // Whole pixels: every pixel the rect touches.
    const Rect& r = clips_.back();
    // Rounding outwards keeps partly covered pixels: 10.3 to 20.2 becomes 10 to 21.
    area_.clip = {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                  static_cast<int>(std::ceil(r.x + r.width)), static_cast<int>(std::ceil(r.y + r.height))};
    backend_.SetClip(&area_.clip);
}

}  // namespace engine
