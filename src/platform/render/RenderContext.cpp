#include "platform/render/RenderContext.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/SoftwareFrame.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/Texture.h"

namespace engine {

namespace {

SDL_Color ToSdlColor(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(math::Clamp01(v) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

const int kCutoffId = Material::PropertyToID("_CutoffHeight");

struct WorldCorner {
    Vector3 p;
    Vector2 uv;
};

// Keeps the part of a convex polygon on one side of the horizontal line y = cut.
int ClipAtHeight(const WorldCorner* in, int n, float cut, bool keepAbove, WorldCorner* out) {
    auto inside = [&](const WorldCorner& c) { return keepAbove ? c.p.y >= cut : c.p.y <= cut; };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const WorldCorner& a = in[i];
        const WorldCorner& b = in[(i + 1) % n];
        bool ina = inside(a), inb = inside(b);
        if (ina) out[m++] = a;
        if (ina != inb) {
            float t = (cut - a.p.y) / (b.p.y - a.p.y);
            out[m++] = {Vector3::Lerp(a.p, b.p, t), Vector2::Lerp(a.uv, b.uv, t)};
        }
    }
    return m;
}

bool Near(float a, float b) { return std::abs(a - b) < 1e-3f; }

}  // namespace

RenderContext::RenderContext(RenderDevice& device, const Camera* camera)
    : device_(device),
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
    viewHeight_ = 2 * std::max(1e-4f, std::abs(ortho));
    viewWidth_ = viewHeight_ * width_ / height_;
}

RenderContext::~RenderContext() {
    if (!clips_.empty()) SDL_RenderSetClipRect(device_.sdl(), nullptr);
}

SDL_Renderer* RenderContext::sdl() const { return device_.sdl(); }

SDL_Texture* RenderContext::GpuTexture(Texture& texture) const { return device_.GpuTexture(texture); }

Vector3 RenderContext::WorldToScreen(Vector3 world) const {
    Vector3 d = world - cameraPosition_;
    float lx = Vector3::Dot(d, cameraRight_), ly = Vector3::Dot(d, cameraUp_);
    return {(lx / viewWidth_ + 0.5f) * width_, (ly / viewHeight_ + 0.5f) * height_, Vector3::Dot(d, cameraForward_)};
}

Vector2 RenderContext::ToSdl(Vector3 world) const {
    Vector3 d = world - cameraPosition_;
    float lx = Vector3::Dot(d, cameraRight_), ly = Vector3::Dot(d, cameraUp_);
    return {(lx / viewWidth_ + 0.5f) * width_, (0.5f - ly / viewHeight_) * height_};
}

// SDL draws it as a copy of src into dst, mirrored by flip.
struct RenderContext::Blit {
    SDL_Rect src{};
    SDL_FRect dst{};
    int flip = SDL_FLIP_NONE;
};

bool RenderContext::AsBlit(const Vector2* p, const Vector2* uv, float minX, float minY, float maxX, float maxY,
                           const Texture& texture, Blit& out) {
    for (int i = 0; i < 4; ++i) {
        Vector2 e = p[(i + 1) % 4] - p[i];
        if (!Near(e.x, 0) && !Near(e.y, 0)) return false;
    }
    int tl = -1, tr = -1, br = -1;
    for (int i = 0; i < 4; ++i) {
        bool left = Near(p[i].x, minX), top = Near(p[i].y, minY);
        if (left && top) tl = i;
        else if (!left && top) tr = i;
        else if (!left && !top) br = i;
    }
    if (tl < 0 || tr < 0 || br < 0 || !Near(uv[tr].y, uv[tl].y) || !Near(uv[tr].x, uv[br].x)) return false;
    float uL = uv[tl].x, uR = uv[tr].x, vT = uv[tl].y, vB = uv[br].y;
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    int sx0 = static_cast<int>(std::lround(std::min(uL, uR) * tw));
    int sx1 = static_cast<int>(std::lround(std::max(uL, uR) * tw));
    int sy0 = static_cast<int>(std::lround((1 - std::max(vT, vB)) * th));
    int sy1 = static_cast<int>(std::lround((1 - std::min(vT, vB)) * th));
    out.src = {sx0, sy0, sx1 - sx0, sy1 - sy0};
    out.dst = {minX, minY, maxX - minX, maxY - minY};
    out.flip = SDL_FLIP_NONE;
    if (uL > uR) out.flip |= SDL_FLIP_HORIZONTAL;
    if (vT < vB) out.flip |= SDL_FLIP_VERTICAL;
    return true;
}

namespace {

raster::Tint ToTint(SDL_Color c) { return {c.r, c.g, c.b, c.a}; }

// The pixels of texture (none when it is null) for the software frame, and what keeps them
// alive until the frame is drawn: the texture itself, or a copy of its pixels when nothing
// shares it (a texture on the stack).
SoftwareFrame::Keeper SoftwareImage(Texture* texture, raster::Image& image) {
    image = {};
    if (!texture) return nullptr;
    const uint32_t* pixels = texture->SoftwarePixels();
    image = {pixels, texture->width(), texture->height(), texture->width(), texture->gpuVersion(), texture->gpuSolidTop(),
             texture->gpuSolidBottom(), texture->softwareShown()};
    if (auto owner = texture->weak_from_this().lock()) return owner;
    auto copy = std::make_shared<std::vector<uint32_t>>(image.data, image.data + static_cast<size_t>(image.pitch) * image.height);
    image.data = copy->data();
    image.shown = nullptr;  // those stay with the texture
    return copy;
}

}  // namespace

raster::Box RenderContext::ClipBox() const {
    if (clips_.empty()) return {0, 0, static_cast<int>(width_), static_cast<int>(height_)};
    const Rect& r = clips_.back();
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), static_cast<int>(std::ceil(r.x + r.width)),
            static_cast<int>(std::ceil(r.y + r.height))};
}

void RenderContext::DrawPolygon(Texture* texture, const ClipVertex* v, int n, Color tint) {
    if (n < 3 || device_.drawMode() == RenderDevice::DrawMode::Bare) return;
    float minX = v[0].p.x, maxX = minX, minY = v[0].p.y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, v[i].p.x);
        maxX = std::max(maxX, v[i].p.x);
        minY = std::min(minY, v[i].p.y);
        maxY = std::max(maxY, v[i].p.y);
    }
    if (maxX <= 0 || maxY <= 0 || minX >= width_ || minY >= height_ || maxX - minX < 1e-4f || maxY - minY < 1e-4f)
        return;
    SDL_Color color = ToSdlColor(tint);
    Vector2 points[8], uvs[8];
    n = std::min(n, 8);
    for (int i = 0; i < n; ++i) points[i] = v[i].p, uvs[i] = v[i].uv;
    Blit blit;
    bool isBlit = texture && n == 4 && AsBlit(points, uvs, minX, minY, maxX, maxY, *texture, blit);
    if (isBlit && (blit.src.w <= 0 || blit.src.h <= 0)) return;

    if (SoftwareFrame* frame = device_.softwareFrame()) {
        DrawSoftware(*frame, texture, points, uvs, n, color, isBlit ? &blit : nullptr);
        return;
    }
    SDL_Texture* gpu = texture ? device_.GpuTexture(*texture) : nullptr;
    if (texture && !gpu) return;
    if (isBlit) {
        SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(gpu, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(gpu, color.a);
        if (blit.flip == SDL_FLIP_NONE) SDL_RenderCopyF(device_.sdl(), gpu, &blit.src, &blit.dst);
        else SDL_RenderCopyExF(device_.sdl(), gpu, &blit.src, &blit.dst, 0, nullptr, static_cast<SDL_RendererFlip>(blit.flip));
        ++drawCalls_;
        return;
    }
    SDL_Vertex verts[8];
    int idx[18];
    for (int i = 0; i < n; ++i) verts[i] = {{v[i].p.x, v[i].p.y}, color, {v[i].uv.x, 1 - v[i].uv.y}};
    int m = 0;
    for (int i = 1; i + 1 < n; ++i) {
        idx[m++] = 0;
        idx[m++] = i;
        idx[m++] = i + 1;
    }
    if (gpu) {
        SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(gpu, 255, 255, 255);
        SDL_SetTextureAlphaMod(gpu, 255);
    }
    SDL_RenderGeometry(device_.sdl(), gpu, verts, n, idx, m);
    ++drawCalls_;
}

void RenderContext::DrawSoftware(SoftwareFrame& frame, Texture* texture, const Vector2* points, const Vector2* uvs,
                                 int n, const SDL_Color& color, const Blit* blit) {
    raster::Image image;
    SoftwareFrame::Keeper keeper = SoftwareImage(texture, image);
    const raster::Tint tint = ToTint(color);
    const raster::Box clip = ClipBox();
    if (blit) {
        // SDL places a copy at the whole pixels of its float rectangle.
        int x = static_cast<int>(blit->dst.x), y = static_cast<int>(blit->dst.y);
        int w = static_cast<int>(blit->dst.w), h = static_cast<int>(blit->dst.h);
        if (w <= 0 || h <= 0) return;
        // An opaque picture drawn opaque covers what is behind it: no blending needed.
        bool blend = !(texture->gpuOpaque() && color.a == 255);
        // Art drawn at its own size comes out a hair narrower now and then (a width found as
        // the difference of two float corners): it is copied as it is, not stretched by a pixel.
        constexpr float kHair = 1.0f / 64;
        if (std::abs(blit->dst.w - static_cast<float>(blit->src.w)) < kHair &&
            std::abs(blit->dst.h - static_cast<float>(blit->src.h)) < kHair)
            w = blit->src.w, h = blit->src.h;
        if (blit->flip == SDL_FLIP_NONE && w == blit->src.w && h == blit->src.h) {
            frame.Copy(std::move(keeper), image, blit->src.x, blit->src.y, w, h, x, y, tint, blend, clip);
        } else {
            const int src[4] = {blit->src.x, blit->src.y, blit->src.w, blit->src.h};
            SpriteCache& cache = *device_.spriteCache();
            if (!cache.Settled(texture->gpuVersion(), src, w, h, blit->flip)) {
                // A size not drawn in the frame before (most often art being zoomed): sampled by
                // the frame's threads as they draw, rather than stretched here for one frame.
                frame.ScaledCopy(std::move(keeper), image, src, x, y, w, h, blit->flip, tint, blend, clip);
                ++drawCalls_;
                return;
            }
            auto picture = cache.Stretched(image, texture->gpuVersion(), src, w, h, blit->flip);
            if (!picture) return;
            frame.Copy(picture, picture->image(), 0, 0, w, h, x, y, tint, blend, clip);
        }
        ++drawCalls_;
        return;
    }
    raster::Corner corners[raster::Polygon::kMaxCorners];
    for (int i = 0; i < n; ++i) {
        corners[i] = {points[i].x, points[i].y, raster::TexelOf(uvs[i].x, image.width),
                      raster::TexelOf(1 - uvs[i].y, image.height), tint};
    }
    raster::Polygon polygon;
    if (!raster::Setup(corners, n, texture != nullptr, polygon)) return;
    if (texture) {
        // Art that stays turned and tinted (a lamp's still light) is drawn once into a picture,
        // then blended 1:1 each frame.
        const raster::Box screen{0, 0, static_cast<int>(width_), static_cast<int>(height_)};
        if (auto picture = device_.spriteCache()->Turned(image, texture->gpuVersion(), polygon, screen)) {
            frame.Copy(picture, picture->image(), 0, 0, picture->width, picture->height, picture->x, picture->y, {},
                       true, clip);
            ++drawCalls_;
            return;
        }
    }
    frame.Polygon(std::move(keeper), texture ? &image : nullptr, polygon, clip);
    ++drawCalls_;
}

bool RenderContext::DrawSprite(const Sprite& sprite, const Matrix4x4& m, Color tint, bool flipX, bool flipY,
                               const Material* material) {
    Texture* texture = sprite.texture().get();
    if (!texture || tint.a <= 0) return false;
    Vector2 size = sprite.worldSize();
    Vector2 pivot = sprite.normalizedPivot();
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
        float foot = std::min(std::min(corners[0].p.y, corners[1].p.y), std::min(corners[2].p.y, corners[3].p.y));
        float cut = foot + material->GetFloat(kCutoffId);
        n = ClipAtHeight(corners, 4, cut, material->IsKeywordEnabled("INVERSE"), clipped);
        shape = clipped;
    }
    if (n < 3) return false;
    ClipVertex screen[8];
    for (int i = 0; i < n; ++i) screen[i] = {ToSdl(shape[i].p), shape[i].uv};
    int before = drawCalls_;
    DrawPolygon(texture, screen, n, tint);
    return drawCalls_ > before;
}

void RenderContext::DrawQuad(Texture* texture, const Vector2 corners[4], Rect uv, Color tint) {
    Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}, {uv.x, uv.y + uv.height}};
    ClipVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, height_ - corners[i].y}, uvs[i]};
    if (texture) {
        DrawPolygon(texture, v, 4, tint);
        return;
    }
    if (device_.drawMode() == RenderDevice::DrawMode::Bare) return;
    if (device_.softwareFrame()) {
        DrawPolygon(nullptr, v, 4, tint);
        return;
    }
    SDL_Vertex verts[4];
    SDL_Color c = ToSdlColor(tint);
    for (int i = 0; i < 4; ++i) verts[i] = {{v[i].p.x, v[i].p.y}, c, {0, 0}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(device_.sdl(), nullptr, verts, 4, idx, 6);
    ++drawCalls_;
}

void RenderContext::FillRect(Rect rect, Color color) {
    if (device_.drawMode() == RenderDevice::DrawMode::Bare) return;
    SDL_Color c = ToSdlColor(color);
    SDL_FRect r{rect.x, height_ - (rect.y + rect.height), rect.width, rect.height};
    if (SoftwareFrame* frame = device_.softwareFrame()) {
        // SDL fills the whole pixels of a float rectangle, at least one each way.
        int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
        int w = std::max(1, static_cast<int>(r.w)), h = std::max(1, static_cast<int>(r.h));
        frame->FillRect({x, y, x + w, y + h}, ToTint(c), ClipBox());
        ++drawCalls_;
        return;
    }
    SDL_SetRenderDrawColor(device_.sdl(), c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(device_.sdl(), &r);
    ++drawCalls_;
}

void RenderContext::DrawGeometry(Texture* texture, std::span<const DrawVertex> vertices, std::span<const int> indices) {
    if (vertices.empty() || indices.size() < 3 || device_.drawMode() == RenderDevice::DrawMode::Bare) return;
    if (SoftwareFrame* frame = device_.softwareFrame()) {
        DrawGeometrySoftware(*frame, texture, vertices, indices);
        return;
    }
    SDL_Texture* gpu = texture ? device_.GpuTexture(*texture) : nullptr;
    if (texture && !gpu) return;
    std::vector<SDL_Vertex> verts;
    verts.reserve(vertices.size());
    for (const DrawVertex& v : vertices)
        verts.push_back({{v.position.x, height_ - v.position.y}, ToSdlColor(v.color), {v.uv.x, 1 - v.uv.y}});
    if (gpu) {
        SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(gpu, 255, 255, 255);
        SDL_SetTextureAlphaMod(gpu, 255);
    }
    SDL_RenderGeometry(device_.sdl(), gpu, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size() - indices.size() % 3));
    ++drawCalls_;
}

void RenderContext::DrawGeometrySoftware(SoftwareFrame& frame, Texture* texture, std::span<const DrawVertex> vertices,
                                         std::span<const int> indices) {
    raster::Image image;
    SoftwareFrame::Keeper keeper = SoftwareImage(texture, image);
    const raster::Box clip = ClipBox();
    bool drawn = false;
    for (size_t t = 0; t + 3 <= indices.size(); t += 3) {
        raster::Corner corners[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            int i = indices[t + static_cast<size_t>(k)];
            if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
                valid = false;
                break;
            }
            const DrawVertex& v = vertices[static_cast<size_t>(i)];
            corners[k] = {v.position.x, height_ - v.position.y, raster::TexelOf(v.uv.x, image.width),
                          raster::TexelOf(1 - v.uv.y, image.height), ToTint(ToSdlColor(v.color))};
        }
        raster::Polygon polygon;
        if (!valid || !raster::Setup(corners, 3, texture != nullptr, polygon)) continue;
        frame.Polygon(keeper, texture ? &image : nullptr, polygon, clip);
        drawn = true;
    }
    if (drawn) ++drawCalls_;
}

void RenderContext::DrawGeometryWorld(Texture* texture, std::span<const WorldVertex> vertices,
                                      std::span<const int> indices) {
    std::vector<DrawVertex> screen;
    screen.reserve(vertices.size());
    for (const WorldVertex& v : vertices) {
        Vector3 s = WorldToScreen(v.position);
        screen.push_back({{s.x, s.y}, v.color, v.uv});
    }
    DrawGeometry(texture, screen, indices);
}

void RenderContext::PushClip(Rect rect) {
    Rect r{rect.x, height_ - (rect.y + rect.height), rect.width, rect.height};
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
        SDL_RenderSetClipRect(device_.sdl(), nullptr);
        return;
    }
    raster::Box b = ClipBox();
    // An empty clip must hide everything; SDL reads a zero-sized rect as "no clipping".
    if (b.empty()) b = {-2, -2, -1, -1};
    SDL_Rect sr{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    SDL_RenderSetClipRect(device_.sdl(), &sr);
}

}  // namespace engine
