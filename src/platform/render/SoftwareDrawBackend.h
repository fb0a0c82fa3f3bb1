#pragma once
// SoftwareDrawBackend: our software path for SDL's software renderers. The frame is recorded
// and drawn at its end by several threads in bands of rows, straight into the target's pixels;
// scaled and mirrored sprites are copied from stretched pictures kept in a cache (see
// SoftwareFrame.h, SpriteCache.h). Only the tiles whose drawing changed since the frame before
// are drawn, and only they go to the window.
#include <memory>
#include <vector>

#include <SDL_rect.h>

#include "platform/render/DrawBackend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class SoftwareDrawBackend final : public DrawBackend {
public:
    // A back-end drawing into surface (offscreen) or else window's surface, for renderer (SDL's
    // software renderer of that target); null when their pixels cannot be reached as ARGB or
    // ABGR. threads: see SoftwareFrame (0: SoftwareFrame::DefaultThreads()).
    static std::unique_ptr<SoftwareDrawBackend> Create(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window,
                                                       int threads);
    ~SoftwareDrawBackend() override;

    void Clear(Color color) override;
    bool DrawPolygon(Texture* texture, const PixelCorner* corners, int count, Color tint, const DrawArea& area) override;
    bool FillQuad(const PixelCorner corners[4], Color color, const DrawArea& area) override;
    bool FillRect(Rect rect, Color color, const DrawArea& area) override;
    bool DrawTriangles(Texture* texture, std::span<const DrawVertex> vertices, std::span<const int> indices,
                       const DrawArea& area) override;
    void Flush() override;
    void Present() override;
    SoftwareFrame* softwareFrame() override { return frame_.get(); }
    SpriteCache* spriteCache() override { return cache_.get(); }

    // Draws with that many threads from now on (what was recorded is drawn first).
    void SetThreads(int threads);
    int threads() const;
    // A target of width x height pixels: the picture cache's budget follows it.
    void SetTargetSize(int width, int height);
    // Something else drew into the target (or it was uncovered): the next frame draws and shows
    // all of it.
    void Invalidate();
    // The window shows its whole picture at the next Present.
    void ShowAll() { showAll_ = true; }
    // Textures made their GPU copies again: pictures stretched from them go too.
    void ForgetPictures();

private:
    SoftwareDrawBackend(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window, int threads);
    // The target's pixels (false when they cannot be reached).
    bool TargetPixels(SDL_Surface*& surface) const;
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    SDL_Window* window_;
    std::unique_ptr<SpriteCache> cache_;
    std::unique_ptr<SoftwareFrame> frame_;
    // What was drawn since the last Present, for the window.
    std::vector<SDL_Rect> unshown_;
    bool showAll_ = true;
};

}  // namespace engine
