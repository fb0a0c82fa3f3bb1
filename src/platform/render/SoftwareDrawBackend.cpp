#include "platform/render/SoftwareDrawBackend.h"

#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/render/RenderContext.h"
#include "platform/render/SoftwareFrame.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/Texture.h"

namespace engine {

namespace {

// Pixels our software path can write as they are: four bytes, red, green and blue where ARGB8888
// has them (the alpha byte may be unused, as in most window surfaces).
bool LaidOutAsArgb(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s ? s->format : nullptr;
    return f && f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
}

// Four bytes with red and blue the other way round (a browser's window surface is BGR888): the
// software path draws into them between two swaps of those bytes.
bool LaidOutAsAbgr(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s ? s->format : nullptr;
    return f && f->BytesPerPixel == 4 && f->Rmask == 0x000000FFu && f->Gmask == 0x0000FF00u && f->Bmask == 0x00FF0000u;
}

void SwapRedAndBlue(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const uint32_t p = row[x];
            row[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    }
}

SDL_Surface* TargetOf(SDL_Surface* surface, SDL_Window* window) {
    return surface ? surface : window ? SDL_GetWindowSurface(window) : nullptr;
}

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

std::unique_ptr<SoftwareDrawBackend> SoftwareDrawBackend::Create(SDL_Renderer* renderer, SDL_Surface* surface,
                                                                 SDL_Window* window, int threads) {
    SDL_Surface* target = TargetOf(surface, window);
    if (!LaidOutAsArgb(target) && !LaidOutAsAbgr(target)) return nullptr;
    return std::unique_ptr<SoftwareDrawBackend>(new SoftwareDrawBackend(renderer, surface, window, threads));
}

SoftwareDrawBackend::SoftwareDrawBackend(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window, int threads)
    : renderer_(renderer),
      surface_(surface),
      window_(window),
      cache_(std::make_unique<SpriteCache>()),
      frame_(std::make_unique<SoftwareFrame>(threads)) {}

SoftwareDrawBackend::~SoftwareDrawBackend() = default;

bool SoftwareDrawBackend::TargetPixels(SDL_Surface*& surface) const {
    surface = TargetOf(surface_, window_);
    return LaidOutAsArgb(surface) || LaidOutAsAbgr(surface);
}

void SoftwareDrawBackend::SetThreads(int threads) {
    Flush();
    frame_ = std::make_unique<SoftwareFrame>(threads);
}

int SoftwareDrawBackend::threads() const { return frame_->threads(); }

void SoftwareDrawBackend::SetTargetSize(int width, int height) {
    // Six screens of pictures: the world keeps two sky tiles of twice the screen's height and
    // its land strips, about four and a half screens (with less, they push each other out and
    // are stretched again every frame), and a bound on memory whatever the scene.
    cache_->SetBudget(static_cast<size_t>(width) * static_cast<size_t>(height) * 4 * 6);
}

void SoftwareDrawBackend::Invalidate() {
    frame_->Invalidate();
    showAll_ = true;
}

void SoftwareDrawBackend::ForgetPictures() { cache_->Clear(); }

void SoftwareDrawBackend::Clear(Color color) {
    cache_->BeginFrame();
    frame_->Clear((uint32_t{draw::Byte(color.a)} << 24) | (uint32_t{draw::Byte(color.r)} << 16) |
                  (uint32_t{draw::Byte(color.g)} << 8) | draw::Byte(color.b));
}

bool SoftwareDrawBackend::DrawPolygon(Texture* texture, const PixelCorner* corners, int count, Color tintColor,
                                      const DrawArea& area) {
    PolygonShape shape;
    if (!ShapeOf(texture, corners, count, area, shape)) return false;
    SoftwareFrame& frame = *frame_;
    raster::Image image;
    SoftwareFrame::Keeper keeper = SoftwareImage(texture, image);
    const raster::Tint tint = draw::ToTint(tintColor);
    const raster::Box clip = area.clip;
    if (shape.isBlit) {
        const Blit& blit = shape.blit;
        // SDL places a copy at the whole pixels of its float rectangle.
        int x = static_cast<int>(blit.dst.x), y = static_cast<int>(blit.dst.y);
        int w = static_cast<int>(blit.dst.width), h = static_cast<int>(blit.dst.height);
        if (w <= 0 || h <= 0) return false;
        // An opaque picture drawn opaque covers what is behind it: no blending needed.
        bool blend = !(texture->gpuOpaque() && tint.a == 255);
        // Art drawn at its own size comes out a hair narrower now and then (a width found as
        // the difference of two float corners): it is copied as it is, not stretched by a pixel.
        constexpr float kHair = 1.0f / 64;
        if (std::abs(blit.dst.width - static_cast<float>(blit.src[2])) < kHair &&
            std::abs(blit.dst.height - static_cast<float>(blit.src[3])) < kHair)
            w = blit.src[2], h = blit.src[3];
        if (blit.flip == 0 && w == blit.src[2] && h == blit.src[3]) {
            frame.Copy(std::move(keeper), image, blit.src[0], blit.src[1], w, h, x, y, tint, blend, clip);
            return true;
        }
        SpriteCache& cache = *cache_;
        if (!cache.Settled(texture->gpuVersion(), blit.src, w, h, blit.flip)) {
            // A size not drawn in the frame before (most often art being zoomed): sampled by
            // the frame's threads as they draw, rather than stretched here for one frame.
            frame.ScaledCopy(std::move(keeper), image, blit.src, x, y, w, h, blit.flip, tint, blend, clip);
            return true;
        }
        auto picture = cache.Stretched(image, texture->gpuVersion(), blit.src, w, h, blit.flip);
        if (!picture) return false;
        frame.Copy(picture, picture->image(), 0, 0, w, h, x, y, tint, blend, clip);
        return true;
    }
    raster::Corner rc[raster::Polygon::kMaxCorners];
    for (int i = 0; i < shape.count; ++i) {
        rc[i] = {shape.points[i].x, shape.points[i].y, raster::TexelOf(shape.uvs[i].x, image.width),
                 raster::TexelOf(1 - shape.uvs[i].y, image.height), tint};
    }
    raster::Polygon polygon;
    if (!raster::Setup(rc, shape.count, texture != nullptr, polygon)) return false;
    if (texture) {
        // Art that stays turned and tinted (a lamp's still light) is drawn once into a picture,
        // then blended 1:1 each frame.
        const raster::Box screen{0, 0, static_cast<int>(area.width), static_cast<int>(area.height)};
        if (auto picture = cache_->Turned(image, texture->gpuVersion(), polygon, screen)) {
            frame.Copy(picture, picture->image(), 0, 0, picture->width, picture->height, picture->x, picture->y, {}, true,
                       clip);
            return true;
        }
    }
    frame.Polygon(std::move(keeper), texture ? &image : nullptr, polygon, clip);
    return true;
}

bool SoftwareDrawBackend::FillQuad(const PixelCorner corners[4], Color color, const DrawArea& area) {
    return DrawPolygon(nullptr, corners, 4, color, area);
}

bool SoftwareDrawBackend::FillRect(Rect r, Color color, const DrawArea& area) {
    // SDL fills the whole pixels of a float rectangle, at least one each way.
    int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
    int w = std::max(1, static_cast<int>(r.width)), h = std::max(1, static_cast<int>(r.height));
    frame_->FillRect({x, y, x + w, y + h}, draw::ToTint(color), area.clip);
    return true;
}

bool SoftwareDrawBackend::DrawTriangles(Texture* texture, std::span<const DrawVertex> vertices,
                                        std::span<const int> indices, const DrawArea& area) {
    raster::Image image;
    SoftwareFrame::Keeper keeper = SoftwareImage(texture, image);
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
            corners[k] = {v.position.x, area.height - v.position.y, raster::TexelOf(v.uv.x, image.width),
                          raster::TexelOf(1 - v.uv.y, image.height), draw::ToTint(v.color)};
        }
        raster::Polygon polygon;
        if (!valid || !raster::Setup(corners, 3, texture != nullptr, polygon)) continue;
        frame_->Polygon(keeper, texture ? &image : nullptr, polygon, area.clip);
        drawn = true;
    }
    return drawn;
}

void SoftwareDrawBackend::Flush() {
    if (frame_->empty()) return;
    SDL_Surface* target = nullptr;
    if (!TargetPixels(target)) {
        frame_->Finish({});
        return;
    }
    // SDL may still hold commands of its own for this target.
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        frame_->Finish({});
        return;
    }
    // A BGR surface (the browser's) is swapped to our layout around the drawing step. Tiles that
    // did not change are not redrawn, so the swap covers the whole picture either way.
    const bool swapped = LaidOutAsAbgr(target);
    if (swapped) SwapRedAndBlue(target);
    if (frame_->Finish({static_cast<uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4}))
        for (const raster::Box& b : frame_->drawnBoxes()) unshown_.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    if (swapped) SwapRedAndBlue(target);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void SoftwareDrawBackend::Present() {
    if (!showAll_) {
        // The window already shows the rest.
        if (!unshown_.empty()) SDL_UpdateWindowSurfaceRects(window_, unshown_.data(), static_cast<int>(unshown_.size()));
        unshown_.clear();
        return;
    }
    SDL_RenderPresent(renderer_);
    unshown_.clear();
    showAll_ = false;
}

}  // namespace engine
