#pragma once
// RenderDevice: the target a frame is drawn into, through SDL's renderer. Either bound to a window
// (accelerated when the machine has it, SDL's software renderer otherwise) or to an offscreen
// surface drawn by the software renderer (headless runs and tests: no window, no display
// needed). It chooses the back-end that draws (DrawBackend.h) when it is made.
#include <memory>
#include <string>

#include "platform/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class BareDrawBackend;
class DrawBackend;
class SdlDrawBackend;
class SoftwareDrawBackend;
class SoftwareFrame;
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
    // For the start-up log line: why a window draws in software although an accelerated renderer
    // was made, and how its software frame reaches the window (straight, or through a texture);
    // empty for accelerated and offscreen renderers.
    const std::string& rendererChoice() const { return choice_; }

    // How sprites reach the target. Fast (the default) draws, on a software renderer whose
    // pixels we can reach, with our own software path (SoftwareDrawBackend); Plain hands every
    // sprite to SDL's renderer as it is (SdlDrawBackend, what accelerated renderers always do);
    // Bare draws nothing but the clear (the engine's own cost of a frame, for the benchmark).
    // Screenshots of Fast and Plain agree. Each mode has its back-end object, made with the
    // device; SetDrawMode picks another one (between frames).
    enum class DrawMode { Fast, Plain, Bare };
    DrawMode drawMode() const { return drawMode_; }
    void SetDrawMode(DrawMode mode);
    // What draws the frame now (see DrawBackend.h); changes only with SetDrawMode and
    // ResizeOffscreen.
    DrawBackend& backend() const { return *backend_; }
    // The frame being recorded by the software path; null on accelerated renderers, in Plain
    // mode and when the target's pixels are not laid out as ARGB8888.
    SoftwareFrame* softwareFrame() const;
    // The stretched pictures of the software path; null where softwareFrame() is.
    SpriteCache* spriteCache() const;
    // Threads the software path draws with (for the benchmark); 0: SoftwareFrame::DefaultThreads().
    void SetDrawThreads(int threads);
    int drawThreads() const;
    // Draws what the software path recorded (the frame's end; Present and ReadPixels do it too).
    // The software path draws only the tiles whose drawing changed since the frame before.
    void Flush();
    // The window shows its whole picture at the next Present (it was uncovered, or shown afresh),
    // even if nothing in it changed.
    void ShowAgain();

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
    // the display: the frame loop paces itself. On the software path only what was drawn since
    // the last Present goes to the window, and nothing when nothing changed.
    void Present();
    // What the target shows now, as a texture (bottom-left origin). Null on failure.
    std::shared_ptr<Texture> ReadPixels();

private:
    RenderDevice() = default;
    // Makes the back-ends for the renderer just made, and picks the one of the draw mode.
    void Setup();
    void ChooseBackend();
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    bool accelerated_ = false;
    std::string driverName_;
    std::string choice_;
    DrawMode drawMode_ = DrawMode::Fast;
    // The software path, when this target has one; SDL's renderer for the rest (and Plain);
    // nothing for Bare. backend_ points at the one of the draw mode.
    std::unique_ptr<SoftwareDrawBackend> software_;
    std::unique_ptr<SdlDrawBackend> sdlBackend_;
    std::unique_ptr<BareDrawBackend> bare_;
    DrawBackend* backend_ = nullptr;
    int width_ = 0, height_ = 0;
    int drawThreads_ = 0;
    // GPU copies made by this renderer die with it; textures check this token before freeing.
    std::shared_ptr<int> life_;
};

}  // namespace engine
