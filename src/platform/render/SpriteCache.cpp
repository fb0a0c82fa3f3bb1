#include "platform/render/SpriteCache.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <type_traits>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

namespace {

// A picture not drawn for this many frames is dropped (half a second at 60 frames per second):
// long enough to outlive a hidden blink, short enough that a left scene frees its pictures soon.
constexpr uint64_t kKeepFrames = 30;

// A size drawn in this many frames in a row is worth a stretched picture. A zoom, even a slow
// one, changes a sprite's whole-pixel size sooner, so its pictures would serve a few frames only.
constexpr uint64_t kSettledFrames = 8;

// Turned pictures made in one frame, at most (but always one): a lamp's light, on a large screen.
constexpr size_t kTurnedBytesPerFrame = size_t{4} << 20;

// Freed at once, this many bytes of pictures are handed back to the system.
[[maybe_unused]] constexpr size_t kReturnBytes = size_t{8} << 20;  // glibc only

// SDL's linear stretch of src's block into the whole of a new width x height picture, then the
// mirroring, as SDL's software renderer stretches before it flips.
std::shared_ptr<SpriteCache::Picture> Stretch(const raster::Image& image, const int src[4], int width, int height,
                                              int flip) {
    auto picture = std::make_shared<SpriteCache::Picture>();
    picture->width = width;
    picture->height = height;
    picture->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.data), image.width, image.height,
                                                           32, image.pitch * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(picture->pixels.data(), width, height, 32, width * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
    bool ok = from && to;
    if (ok) {
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
        SDL_Rect s{src[0], src[1], src[2], src[3]}, d{0, 0, width, height};
        ok = (s.w == d.w && s.h == d.h) ? SDL_BlitSurface(from, &s, to, &d) == 0 : SDL_SoftStretchLinear(from, &s, to, &d) == 0;
    }
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    if (!ok) return nullptr;
    uint32_t* p = picture->pixels.data();
    if (flip & SDL_FLIP_HORIZONTAL)
        for (int y = 0; y < height; ++y) std::reverse(p + static_cast<size_t>(y) * width, p + static_cast<size_t>(y + 1) * width);
    if (flip & SDL_FLIP_VERTICAL)
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(p + static_cast<size_t>(y) * width, p + static_cast<size_t>(y + 1) * width,
                             p + static_cast<size_t>(height - 1 - y) * width);
    picture->FindShown();
    return picture;
}

}  // namespace

bool SpriteCache::Key::operator==(const Key& o) const { return std::memcmp(this, &o, sizeof(Key)) == 0; }

uint64_t SpriteCache::ContentOf(const Key& k) {
    // FNV-1a over the key's bytes (keys are zero-filled, so padding never differs), then spread.
    const auto* p = reinterpret_cast<const unsigned char*>(&k);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof(Key); ++i) h = (h ^ p[i]) * 1099511628211ull;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    // The top bit set: never a texture's content version, which counts up from one.
    return h | (uint64_t{1} << 63);
}

size_t SpriteCache::KeyHash::operator()(const Key& k) const { return static_cast<size_t>(ContentOf(k)); }

void SpriteCache::Clear() {
    entries_.clear();
    seen_.clear();
    bytes_ = 0;
}

void SpriteCache::BeginFrame() {
    ++frame_;
    size_t dropped = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A picture drawn in one frame only (art whose size changes every frame) goes as soon as
        // the next frame does not draw it; the others outlive a short absence.
        const Entry& e = it->second;
        bool once = e.firstFrame == e.lastFrame;
        if (frame_ - e.lastFrame > (once ? 1u : kKeepFrames)) {
            bytes_ -= it->second.bytes;
            dropped += it->second.bytes;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(seen_, [&](const auto& s) { return frame_ - s.second.lastFrame > 1; });
#ifdef __GLIBC__
    // A left scene frees its pictures at once; the C library keeps freed memory for reuse
    // unless asked, and the next scene may never need that much.
    if (dropped >= kReturnBytes) malloc_trim(0);
#else
    (void)dropped;
#endif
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
        bytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
    }
    return true;
}

SpriteCache::Key SpriteCache::KeyOf(uint64_t version, const int src[4], int width, int height, int flip) {
    Key key;
    key.version = version;
    key.words[0] = 0;
    for (int i = 0; i < 4; ++i) key.words[1 + i] = static_cast<uint32_t>(src[i]);
    key.words[5] = static_cast<uint32_t>(width);
    key.words[6] = static_cast<uint32_t>(height);
    key.words[7] = static_cast<uint32_t>(flip);
    return key;
}

SpriteCache::Key SpriteCache::KeyOf(uint64_t version, const raster::Polygon& p, raster::Box screen) {
    Key key;
    key.version = version;
    uint32_t* w = key.words;
    auto put = [&w](auto value) {
        // memcpy rather than std::bit_cast, which the WebAssembly toolchain's library lacks.
        if constexpr (std::is_same_v<decltype(value), float>) std::memcpy(w++, &value, sizeof(uint32_t));
        else *w++ = static_cast<uint32_t>(value);
    };
    put(1);
    put(p.count | (p.textured << 8) | (p.oneColor << 9));
    // Unused corners are left as they are: zero in any polygon Setup made.
    for (int i = 0; i < raster::Polygon::kMaxCorners; ++i) put(p.x[i]), put(p.y[i]);
    for (int v : {p.bounds.x0, p.bounds.y0, p.bounds.x1, p.bounds.y1}) put(v);
    for (const raster::Plane* plane : {&p.u, &p.v, &p.r, &p.g, &p.b, &p.a}) put(plane->at), put(plane->dx), put(plane->dy);
    put((uint32_t{p.color.r} << 24) | (uint32_t{p.color.g} << 16) | (uint32_t{p.color.b} << 8) | p.color.a);
    for (int v : {screen.x0, screen.y0, screen.x1, screen.y1}) put(v);
    return key;
}

bool SpriteCache::SettledKey(const Key& key) {
    if (entries_.count(key)) return true;
    auto [it, added] = seen_.try_emplace(key, Seen{frame_, frame_});
    Seen& seen = it->second;
    // Missed a frame: a new run of frames begins.
    if (seen.lastFrame + 1 < frame_) seen.firstFrame = frame_;
    seen.lastFrame = frame_;
    return frame_ - seen.firstFrame >= kSettledFrames;
}

bool SpriteCache::Settled(uint64_t version, const int src[4], int width, int height, int flip) {
    return SettledKey(KeyOf(version, src, width, height, flip));
}

void SpriteCache::Keep(const Key& key, const std::shared_ptr<const Picture>& picture) {
    size_t bytes = picture->pixels.size() * sizeof(uint32_t);
    if (MakeRoom(bytes)) {
        bytes_ += bytes;
        entries_.emplace(key, Entry{picture, bytes, frame_, frame_});
    }
}

std::shared_ptr<const SpriteCache::Picture> SpriteCache::Stretched(const raster::Image& image, uint64_t version,
                                                                   const int src[4], int width, int height, int flip) {
    if (width <= 0 || height <= 0 || src[2] <= 0 || src[3] <= 0 || !image.data) return nullptr;
    const Key key = KeyOf(version, src, width, height, flip);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastFrame = frame_;
        return it->second.picture;
    }
    std::shared_ptr<Picture> made = Stretch(image, src, width, height, flip);
    if (!made) return nullptr;
    made->content = ContentOf(key);
    std::shared_ptr<const Picture> picture = std::move(made);
    Keep(key, picture);
    return picture;
}

std::shared_ptr<const SpriteCache::Picture> SpriteCache::Turned(const raster::Image& image, uint64_t version,
                                                                const raster::Polygon& polygon, raster::Box screen) {
    const raster::Box area = polygon.bounds.Intersect(screen);
    if (area.empty() || !image.data || !polygon.textured) return nullptr;
    const Key key = KeyOf(version, polygon, screen);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        if (!SettledKey(key)) return nullptr;
        // Made only when it can be kept: a picture for one frame would cost more than the polygon.
        // The game thread makes it, so one frame makes few; the others wait a frame or two.
        const size_t bytes = static_cast<size_t>(area.x1 - area.x0) * static_cast<size_t>(area.y1 - area.y0) * 4;
        if ((turnedFrame_ == frame_ && turnedBytes_ + bytes > kTurnedBytesPerFrame) || !MakeRoom(bytes)) return nullptr;
        if (turnedFrame_ != frame_) turnedFrame_ = frame_, turnedBytes_ = 0;
        turnedBytes_ += bytes;
        auto made = std::make_shared<Picture>();
        made->width = area.x1 - area.x0;
        made->height = area.y1 - area.y0;
        made->x = area.x0;
        made->y = area.y0;
        made->pixels.resize(bytes / 4);
        raster::DrawUnblended(made->pixels.data(), area, polygon, &image);
        made->FindShown();
        made->content = ContentOf(key);
        Keep(key, made);
        it = entries_.find(key);
        if (it == entries_.end()) return nullptr;
    }
    it->second.lastFrame = frame_;
    return it->second.picture;
}

}  // namespace engine
