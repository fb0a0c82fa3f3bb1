#pragma once
// SpriteCache: on the software drawing path, the stretched pictures of sprites drawn scaled or
// mirrored. SDL's software renderer stretches such a sprite into a scratch picture every frame
// before it blends it; the cache makes that picture once, with SDL's own stretch, and from then on
// the frame copies it 1:1 (tinted when copied, as SDL tints its scratch picture), so the frame
// shows the same pixels for far less work.
//
// A picture is kept while there is room, and the cache holds at most its budget of bytes,
// dropping what was drawn longest ago first. A picture drawn in one frame only (art whose size
// changes every frame) goes as soon as the next frame does not draw it, so such art never fills
// the cache. Pictures are named by the texture's
// content version, so new pixels in a texture simply stop matching the old ones, which then age
// out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/SoftwareRaster.h"

namespace engine {

class SpriteCache {
public:
    struct Picture {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        int x = 0, y = 0;      // where a turned picture goes on the screen
        uint64_t content = 0;  // names the pixels: the same for the same block, size and texture content
        std::vector<raster::RowSpan> shown;  // each row's span of pixels that are not clear
        raster::Image image() const {
            return {pixels.data(), width, height, width, content, 0, 0, shown.empty() ? nullptr : shown.data()};
        }
        // Finds shown once the pixels are made.
        void FindShown() {
            shown.resize(static_cast<size_t>(height));
            raster::FindShown(pixels.data(), width, height, width, shown.data());
        }
    };

    // Bytes of pictures the cache may hold.
    void SetBudget(size_t bytes) { budget_ = bytes; }
    size_t budget() const { return budget_; }
    size_t bytes() const { return bytes_; }
    int pictures() const { return static_cast<int>(entries_.size()); }

    // A new frame: pictures not drawn for a while are dropped.
    void BeginFrame();
    // Forgets every picture.
    void Clear();

    // Whether the block src of the content named version is worth a stretched picture at width x
    // height with flip: it is kept already, or it was drawn at that size for the last few frames
    // (about an eighth of a second). Art being zoomed never is; the frame samples it as it draws.
    bool Settled(uint64_t version, const int src[4], int width, int height, int flip);

    // The block src (x, y, w, h) of image, whose content is named version, stretched to width x
    // height with linear filtering and mirrored by flip (SDL_RendererFlip bits): kept when there
    // is room, made for this frame only otherwise. Null when SDL cannot make it.
    std::shared_ptr<const Picture> Stretched(const raster::Image& image, uint64_t version, const int src[4], int width,
                                             int height, int flip);

    // Art that stays turned and tinted: polygon (made by raster::Setup) textured by image, whose
    // content is named version, once it has been drawn just so for the last few frames, as a
    // picture of what it covers of screen, ready to be blended 1:1 at its (x, y) with no tint; it
    // draws what the polygon draws, to the bit. Null while the polygon is not settled (it moves,
    // turns or changes colour), or when no picture can be kept for it.
    std::shared_ptr<const Picture> Turned(const raster::Image& image, uint64_t version, const raster::Polygon& polygon,
                                          raster::Box screen);

private:
    // Every byte of a key is set (no padding), so keys compare and hash as bytes.
    struct Key {
        uint64_t version = 0;
        // A stretched block: 0, src, width, height, flip. A turned polygon: 1, its corners,
        // bounds, planes and colour, the part of the screen it is drawn in.
        uint32_t words[46] = {};
        bool operator==(const Key& o) const;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        std::shared_ptr<const Picture> picture;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
        uint64_t firstFrame = 0;
    };
    bool MakeRoom(size_t bytes);
    // Whether key was asked for in each of the last few frames (or is kept already).
    bool SettledKey(const Key& key);
    // Keeps picture under key when there is room.
    void Keep(const Key& key, const std::shared_ptr<const Picture>& picture);
    static Key KeyOf(uint64_t version, const int src[4], int width, int height, int flip);
    static Key KeyOf(uint64_t version, const raster::Polygon& polygon, raster::Box screen);
    static uint64_t ContentOf(const Key& key);

    size_t budget_ = 0;
    size_t bytes_ = 0;
    uint64_t frame_ = 1;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    // The frame that last made turned pictures, and their bytes.
    uint64_t turnedFrame_ = 0;
    size_t turnedBytes_ = 0;
    // Blocks and sizes asked for by Settled: since when, frame after frame, and the last frame.
    struct Seen {
        uint64_t firstFrame = 0, lastFrame = 0;
    };
    std::unordered_map<Key, Seen, KeyHash> seen_;
};

}  // namespace engine
