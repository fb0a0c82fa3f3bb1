#pragma once
// RenderDevice: the SDL renderer backend. Either bound to a window (accelerated when the machine
// has it, SDL's software renderer otherwise) or to an offscreen surface drawn by the software
// renderer (headless runs and tests: no window, no display needed).
#include <memory>
#include <string>

#include "platform/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class SpriteCache;
class Texture;

class RenderDevice {
public:
    // An offscreen target of width x height pixels. Null (and error set) when SDL refuses.
    static std::unique_ptr<RenderDevice> CreateOffscreen(int width, int height, std::string* error = nullptr);
    // A renderer for window; tries an accelerated one first when preferAccelerated, then falls
    // back to the software renderer. Null (and error set) when neither can be made.
    static std::unique_ptr<RenderDevice> CreateForWindow(SDL_Window* window, bool preferAccelerated = true,
                                                         std::string* error = nullptr);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    bool offscreen() const { return surface_ != nullptr; }
    bool accelerated() const { return accelerated_; }
    const std::string& driverName() const { return driverName_; }
    // Why a window draws in software although an accelerated renderer was made (empty otherwise),
    // for the start-up log line.
    const std::string& rendererChoice() const { return choice_; }

    // How sprites reach the target. Fast (the default) keeps, on a software renderer, the
    // on-screen pictures of sprites that SDL would scale or turn every frame (see
    // SpriteCache.h); Plain hands every sprite to SDL as it is; Bare draws nothing but the clear
    // (the engine's own cost of a frame, for the benchmark). Screenshots of Fast and Plain agree.
    enum class DrawMode { Fast, Plain, Bare };
    DrawMode drawMode() const { return drawMode_; }
    void SetDrawMode(DrawMode mode) { drawMode_ = mode; }
    // The cache of drawn sprites; null on accelerated renderers and outside DrawMode::Fast.
    SpriteCache* spriteCache() const { return drawMode_ == DrawMode::Fast ? cache_.get() : nullptr; }

    // Output size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // Re-reads the window's output size (after a resize); returns true when it changed.
    bool RefreshSize();
    // Offscreen only: a new target of that size (GPU copies of textures are made again).
    bool ResizeOffscreen(int width, int height);

    // After SDL reports a device reset: every texture makes its GPU copy again on next use.
    void InvalidateTextures();
    // The GPU copy of texture on this device, uploading what Apply left pending. Null on failure.
    SDL_Texture* GpuTexture(Texture& texture);

    void Clear(Color color);
    // Shows the frame (window only; offscreen targets just keep their pixels). Never waits for
    // the display: the frame loop paces itself.
    void Present();
    // What the target shows now, as a texture (bottom-left origin). Null on failure.
    std::shared_ptr<Texture> ReadPixels() const;

private:
    RenderDevice() = default;
    void Setup();
    void SizeCache();
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    bool accelerated_ = false;
    std::string driverName_;
    std::string choice_;
    DrawMode drawMode_ = DrawMode::Fast;
    std::unique_ptr<SpriteCache> cache_;
    int width_ = 0, height_ = 0;
    // GPU copies made by this renderer die with it; textures check this token before freeing.
    std::shared_ptr<int> life_;
};

}  // namespace engine
