#include "platform/render/SpriteCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

namespace {

// A picture not drawn for this many frames is dropped (half a second at 60 frames per second):
// long enough to outlive a hidden blink, short enough that a left scene frees its pictures soon.
constexpr uint64_t kKeepFrames = 30;

// Freed at once, this many bytes of pictures are handed back to the system.
constexpr size_t kReturnBytes = size_t{8} << 20;

enum Kind : int32_t { kScaled = 1, kGeometry = 2 };

SDL_Texture* MakeTarget(SDL_Renderer* renderer, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Draws into target with source copied as it is (no blending, no tint): what SDL itself makes
// before it blends.
// Only the area part of target is cleared when given.
template <class Draw>
bool DrawInto(SDL_Renderer* renderer, SDL_Texture* target, SDL_Texture* source, Draw&& draw,
              const SDL_Rect* area = nullptr) {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, target) != 0) return false;
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    if (area) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer, area);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderClear(renderer);
    }
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    bool ok = draw();
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, previous);
    return ok;
}

}  // namespace

bool SpriteCache::Key::operator==(const Key& o) const { return std::memcmp(this, &o, sizeof(Key)) == 0; }

size_t SpriteCache::KeyHash::operator()(const Key& k) const {
    // FNV-1a over the key's bytes (keys are zero-filled, so padding never differs).
    const auto* p = reinterpret_cast<const unsigned char*>(&k);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof(Key); ++i) h = (h ^ p[i]) * 1099511628211ull;
    return static_cast<size_t>(h);
}

SpriteCache::SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}

SpriteCache::~SpriteCache() { Clear(); }

void SpriteCache::Clear() {
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    scratchWidth_ = scratchHeight_ = 0;
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
    entries_.clear();
    seen_.clear();
    bytes_ = 0;
}

void SpriteCache::BeginFrame() {
    ++frame_;
    size_t dropped = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastFrame > kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            bytes_ -= it->second.bytes;
            dropped += it->second.bytes;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
#ifdef __GLIBC__
    // A left scene frees its pictures at once; the C library keeps freed memory for reuse
    // unless asked, and the next scene may never need that much.
    if (dropped >= kReturnBytes) malloc_trim(0);
#endif
    // A sprite counts as drawn the same way again only in the next frame.
    std::erase_if(seen_, [&](const auto& s) { return frame_ - s.second > 1; });
}

bool SpriteCache::MakeRoom(size_t bytes) {
    if (bytes > budget_) return false;
    while (bytes_ + bytes > budget_) {
        // The picture drawn longest ago goes first; pictures of this frame stay.
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.lastFrame < frame_ && (oldest == entries_.end() || it->second.lastFrame < oldest->second.lastFrame))
                oldest = it;
        if (oldest == entries_.end()) return false;
        SDL_DestroyTexture(oldest->second.texture);
        bytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
    }
    return true;
}

template <class Draw>
SpriteCache::Entry* SpriteCache::Find(const Key& key, int width, int height, Draw&& draw) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    auto [seen, fresh] = seen_.try_emplace(key, frame_);
    if (fresh) return nullptr;
    seen_.erase(seen);
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (!MakeRoom(bytes)) return nullptr;
    SDL_Texture* target = MakeTarget(renderer_, width, height);
    if (!target) return nullptr;
    if (!draw(target)) {
        SDL_DestroyTexture(target);
        return nullptr;
    }
    bytes_ += bytes;
    return &entries_.emplace(key, Entry{target, width, height, bytes, frame_}).first->second;
}

bool SpriteCache::DrawScaled(SDL_Texture* source, uint64_t version, const int src[4], const float dst[4], int flip,
                             const uint8_t tint[4], bool opaque) {
    // SDL's software renderer places a copy at the whole pixels of its float rectangle.
    int w = static_cast<int>(dst[2]), h = static_cast<int>(dst[3]);
    if (w <= 0 || h <= 0) return false;
    Key key;
    key.version = version;
    key.ints[0] = kScaled;
    key.ints[1] = flip;
    std::copy(src, src + 4, key.ints + 2);
    key.floats[0] = static_cast<float>(w);
    key.floats[1] = static_cast<float>(h);
    Entry* e = Find(key, w, h, [&](SDL_Texture* target) {
        return DrawInto(renderer_, target, source, [&] {
            SDL_Rect s{src[0], src[1], src[2], src[3]}, d{0, 0, w, h};
            return SDL_RenderCopyEx(renderer_, source, &s, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip)) == 0;
        });
    });
    if (!e) return false;
    SDL_SetTextureBlendMode(e->texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(e->texture, tint[0], tint[1], tint[2]);
    SDL_SetTextureAlphaMod(e->texture, tint[3]);
    SDL_FRect d{dst[0], dst[1], static_cast<float>(w), static_cast<float>(h)};
    return SDL_RenderCopyF(renderer_, e->texture, nullptr, &d) == 0;
}

bool SpriteCache::DrawGeometry(SDL_Texture* source, uint64_t version, const SDL_Vertex* v, int n, const int* indices,
                               int indexCount, int width, int height) {
    if (n < 3 || n > 8) return false;
    float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, v[i].position.x);
        maxX = std::max(maxX, v[i].position.x);
        minY = std::min(minY, v[i].position.y);
        maxY = std::max(maxY, v[i].position.y);
    }
    // Only the part on the target is kept.
    int x0 = std::max(0, static_cast<int>(std::floor(minX))), y0 = std::max(0, static_cast<int>(std::floor(minY)));
    int x1 = std::min(width, static_cast<int>(std::floor(maxX)) + 1), y1 = std::min(height, static_cast<int>(std::floor(maxY)) + 1);
    if (x1 <= x0 || y1 <= y0) return false;
    Key key;
    key.version = version;
    key.ints[0] = kGeometry;
    key.ints[1] = n;
    key.ints[2] = x1 - x0;
    key.ints[3] = y1 - y0;
    SDL_Vertex local[8];
    for (int i = 0; i < n; ++i) {
        local[i] = v[i];
        // Whole-pixel moves keep the triangles' coverage and texture lookups exactly.
        local[i].position.x -= static_cast<float>(x0);
        local[i].position.y -= static_cast<float>(y0);
        key.floats[i * 4 + 0] = local[i].position.x;
        key.floats[i * 4 + 1] = local[i].position.y;
        key.floats[i * 4 + 2] = v[i].tex_coord.x;
        key.floats[i * 4 + 3] = v[i].tex_coord.y;
        const SDL_Color& c = v[i].color;
        key.colors[i] = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
    // The fan of a polygon is the same for every key of this vertex count.
    Entry* e = Find(key, x1 - x0, y1 - y0, [&](SDL_Texture* target) {
        return DrawInto(renderer_, target, source,
                        [&] { return SDL_RenderGeometry(renderer_, source, local, n, indices, indexCount) == 0; });
    });
    SDL_Texture* picture = e ? e->texture : nullptr;
    SDL_Rect part{0, 0, x1 - x0, y1 - y0};
    if (!picture) return DrawMoving(source, local, n, indices, indexCount, part.w, part.h, x0, y0);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(picture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture, 255);
    SDL_Rect d{x0, y0, part.w, part.h};
    return SDL_RenderCopy(renderer_, picture, &part, &d) == 0;
}

namespace {

// The columns a convex polygon covers between the rows top and bottom, widened by a pixel or two
// so that SDL's own rounding of the edges stays inside; empty when it does not reach these rows.
SDL_Rect BandOf(const SDL_Vertex* v, int n, int top, int bottom, int width) {
    float lo = 1e30f, hi = -1e30f;
    const float t = static_cast<float>(top), b = static_cast<float>(bottom);
    for (int i = 0; i < n; ++i) {
        SDL_FPoint p = v[i].position, q = v[(i + 1) % n].position;
        float upper = std::min(p.y, q.y), lower = std::max(p.y, q.y);
        if (lower < t || upper > b) continue;
        if (lower - upper < 1e-6f) {
            lo = std::min(lo, std::min(p.x, q.x));
            hi = std::max(hi, std::max(p.x, q.x));
            continue;
        }
        // The edge's x where it enters and leaves the band.
        for (float y : {std::clamp(t, upper, lower), std::clamp(b, upper, lower)}) {
            float x = p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    if (lo > hi) return {0, top, 0, bottom - top};
    int x0 = std::max(0, static_cast<int>(std::floor(lo)) - 2);
    int x1 = std::min(width, static_cast<int>(std::ceil(hi)) + 2);
    return {x0, top, std::max(0, x1 - x0), bottom - top};
}

// Rows per band of a moving turned sprite.
constexpr int kBandRows = 16;

}  // namespace

bool SpriteCache::DrawMoving(SDL_Texture* source, const SDL_Vertex* local, int n, const int* indices, int indexCount,
                             int width, int height, int x, int y) {
    // SDL fills triangles much faster when it only copies texels, so they are copied into a
    // scratch picture and that is blended. A turned sprite covers a fraction of its bounding
    // box: only bands of rows, each as wide as the shape is there, are cleared before and
    // blended after.
    if (!scratch_ || scratchWidth_ < width || scratchHeight_ < height) {
        if (scratch_) SDL_DestroyTexture(scratch_);
        scratchWidth_ = std::max(scratchWidth_, width);
        scratchHeight_ = std::max(scratchHeight_, height);
        scratch_ = MakeTarget(renderer_, scratchWidth_, scratchHeight_);
        if (!scratch_) return false;
    }
    bands_.clear();
    for (int top = 0; top < height; top += kBandRows) {
        SDL_Rect band = BandOf(local, n, top, std::min(height, top + kBandRows), width);
        if (band.w > 0) bands_.push_back(band);
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, scratch_) != 0) return false;
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    // One tint for the whole sprite is applied when the scratch picture is blended, as SDL tints
    // a copy, so the fill stays a plain copy of texels (tinted, SDL fills them several times slower).
    SDL_Color tint{255, 255, 255, 255};
    bool oneTint = true;
    for (int i = 1; i < n; ++i) {
        const SDL_Color &c = local[i].color, &c0 = local[0].color;
        oneTint = oneTint && c.r == c0.r && c.g == c0.g && c.b == c0.b && c.a == c0.a;
    }
    SDL_Vertex untinted[8];
    if (oneTint) {
        tint = local[0].color;
        for (int i = 0; i < n; ++i) untinted[i] = local[i], untinted[i].color = {255, 255, 255, 255};
    }
    SDL_RenderFillRects(renderer_, bands_.data(), static_cast<int>(bands_.size()));
    bool ok = SDL_RenderGeometry(renderer_, source, oneTint ? untinted : local, n, indices, indexCount) == 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, previous);
    if (!ok) return false;
    SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(scratch_, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(scratch_, tint.a);
    for (const SDL_Rect& band : bands_) {
        SDL_Rect d{x + band.x, y + band.y, band.w, band.h};
        ok = SDL_RenderCopy(renderer_, scratch_, &band, &d) == 0 && ok;
    }
    return ok;
}

}  // namespace engine
