#pragma once
// SpriteCache: on a software renderer, the on-screen pictures of sprites that SDL would otherwise
// scale, mirror or turn again every frame. SDL's software renderer stretches a scaled sprite into
// a scratch picture and blends that, and fills a turned one triangle by triangle; both cost far
// more than the plain 1:1 copy of the result. The cache keeps that result, made by SDL itself the
// same way, and copies it 1:1 from then on, so the frame shows the same pixels.
//
// - A scaled or mirrored straight sprite is kept at its drawn size, untinted: the tint is applied
//   when it is copied, as SDL applies it to its own scratch picture.
// - A turned (or cut) sprite is kept as its on-screen pixels with the tint baked in, under its
//   exact position within a pixel, so only art that stays put hits.
// - A turned sprite that moves is filled untinted into a scratch picture (SDL copies texels
//   much faster than it blends or tints them) and blended with its tint, in bands of rows as
//   wide as the shape is there.
// A picture is made only when the same sprite is drawn the same way a second time (moving art
// never pays for it), and the cache holds at most its budget of bytes, dropping what was not
// drawn for a while first. Pictures are named by the texture's GPU version, so new pixels in a
// texture simply stop matching the old ones, which then age out.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SpriteCache {
public:
    explicit SpriteCache(SDL_Renderer* renderer);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Bytes of pictures the cache may hold.
    void SetBudget(size_t bytes) { budget_ = bytes; }
    size_t budget() const { return budget_; }
    size_t bytes() const { return bytes_; }
    int pictures() const { return static_cast<int>(entries_.size()); }

    // A new frame: pictures not drawn for a while are dropped.
    void BeginFrame();
    // Forgets every picture (the renderer lost its textures).
    void Clear();

    // Draws the src rectangle of source (GPU version `version`) into dst (SDL pixels, as
    // SDL_RenderCopyF takes it) mirrored by flip (SDL_RendererFlip bits), tinted and blended (or
    // copied when opaque). False when the caller must draw it itself (not kept yet, no room).
    bool DrawScaled(SDL_Texture* source, uint64_t version, const int src[4], const float dst[4], int flip,
                    const uint8_t tint[4], bool opaque);
    // Draws textured triangles of source (at most 8 vertices) as SDL_RenderGeometry would, within
    // the target's width x height. False when the caller must draw them itself.
    bool DrawGeometry(SDL_Texture* source, uint64_t version, const SDL_Vertex* vertices, int count, const int* indices,
                      int indexCount, int width, int height);

private:
    struct Key {
        uint64_t version = 0;
        int32_t ints[6] = {};  // kind, flip / vertex count, rectangle or origin
        float floats[8 * 4] = {};
        uint32_t colors[8] = {};
        bool operator==(const Key& o) const;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
    };
    // The kept picture for key, made by draw into a new width x height target when the key was
    // seen before and there is room; null otherwise.
    template <class Draw>
    Entry* Find(const Key& key, int width, int height, Draw&& draw);
    bool MakeRoom(size_t bytes);
    // Draws a moving turned sprite (vertices relative to its width x height box at x, y).
    bool DrawMoving(SDL_Texture* source, const SDL_Vertex* local, int n, const int* indices, int indexCount, int width,
                    int height, int x, int y);

    SDL_Renderer* renderer_;
    size_t budget_ = 0;
    size_t bytes_ = 0;
    uint64_t frame_ = 1;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<Key, uint64_t, KeyHash> seen_;  // drawn once, at that frame
    SDL_Texture* scratch_ = nullptr;                    // moving turned sprites are filled here
    int scratchWidth_ = 0, scratchHeight_ = 0;
    std::vector<SDL_Rect> bands_;  // of the moving turned sprite being drawn
};

}  // namespace engine
