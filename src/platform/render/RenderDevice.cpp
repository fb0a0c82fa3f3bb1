#include "platform/render/RenderDevice.h"

#include <SDL.h>

#include "platform/render/BareDrawBackend.h"
#include "platform/render/SdlDrawBackend.h"
#include "platform/render/SoftwareDrawBackend.h"
#include "platform/render/SoftwareFrame.h"
#include "platform/render/Texture.h"

namespace engine {


std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int width, int height, std::string* error) {
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    if (!d->ResizeOffscreen(width, height)) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    return d;
}

bool RenderDevice::ResizeOffscreen(int width, int height) {
    if (window_) return false;
    width = std::max(1, width);
    height = std::max(1, height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return false;
    }
    life_.reset();
    backend_ = nullptr;
    bare_.reset();
    software_.reset();
    sdlBackend_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = renderer;
    surface_ = surface;
    width_ = width;
    height_ = height;
    accelerated_ = false;
    Setup();
    Clear(Color::black());
    return true;
}

namespace {

// The GL driver's own name ("llvmpipe (LLVM 15.0.6, 256 bits)", a GPU's name) when renderer
// draws through OpenGL; empty otherwise.
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// True when SDL shows the window's surface through a texture of a renderer of its own (a video
// driver without a framebuffer of its own, or a user's SDL_FRAMEBUFFER_ACCELERATION); SDL keeps
// that texture under this name on the window.
bool ShownThroughTexture(SDL_Window* window) { return SDL_GetWindowData(window, "_SDL_WindowTextureData") != nullptr; }

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::CreateForWindow(SDL_Window* window, bool preferAccelerated,
                                                            std::string* error) {
    SDL_Renderer* renderer = nullptr;
    std::string why;
    if (preferAccelerated) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer) {
        // A GL driver that rasterises on the CPU (Mesa's llvmpipe or softpipe) redoes every
        // scaled and turned sprite each frame; SDL's software renderer with our sprite cache
        // draws the game's frames several times faster.
        std::string gl = GlRendererName(renderer);
        if (gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos) {
            why = " instead of OpenGL on " + gl + ", which also draws on the CPU";
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    if (!renderer) {
        // Without a GPU, SDL would show the window's pixels through an OpenGL texture of its own,
        // which the CPU then draws once more every frame; the display's own framebuffer (shared
        // memory on X11) takes them as they are.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    d->renderer_ = renderer;
    d->window_ = window;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) d->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    d->Setup();
    d->choice_ = why;
    if (!d->accelerated_)
        d->choice_ += ShownThroughTexture(window) ? ", shown through a texture" : ", drawn straight to the window";
    d->RefreshSize();
    return d;
}

void RenderDevice::Setup() {
    life_ = std::make_shared<int>(0);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) driverName_ = info.name;
    // Untextured geometry (meshes, UI rectangles) blends by its vertex alpha.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // A software renderer draws through our own path when its target's pixels can be reached.
    bare_.reset();
    software_.reset();
    if (!accelerated_) software_ = SoftwareDrawBackend::Create(renderer_, surface_, window_, drawThreads_);
    if (software_) software_->SetTargetSize(width_, height_);
    sdlBackend_ = std::make_unique<SdlDrawBackend>(*this);
    bare_ = std::make_unique<BareDrawBackend>(software_ ? static_cast<DrawBackend&>(*software_) : *sdlBackend_);
    ChooseBackend();
}

void RenderDevice::ChooseBackend() {
    switch (drawMode_) {
    case DrawMode::Fast: backend_ = software_ ? static_cast<DrawBackend*>(software_.get()) : sdlBackend_.get(); break;
    case DrawMode::Plain: backend_ = sdlBackend_.get(); break;
    case DrawMode::Bare: backend_ = bare_.get(); break;
    }
}

void RenderDevice::SetDrawMode(DrawMode mode) {
    if (mode == drawMode_) return;
    // Whatever the software path recorded belongs to the frame drawn so far.
    Flush();
    // SDL draws into the target in Plain mode: the software path no longer knows what it shows.
    if (software_) software_->Invalidate();
    drawMode_ = mode;
    ChooseBackend();
}

SoftwareFrame* RenderDevice::softwareFrame() const { return backend_->softwareFrame(); }

SpriteCache* RenderDevice::spriteCache() const { return backend_->spriteCache(); }

void RenderDevice::SetDrawThreads(int threads) {
    drawThreads_ = threads;
    if (software_) software_->SetThreads(threads);
}

int RenderDevice::drawThreads() const { return software_ ? software_->threads() : 1; }

void RenderDevice::Flush() { backend_->Flush(); }

void RenderDevice::ShowAgain() {
    if (software_) software_->ShowAll();
}

void RenderDevice::InvalidateTextures() {
    life_ = std::make_shared<int>(0);
    if (software_) software_->ForgetPictures();
}

RenderDevice::~RenderDevice() {
    life_.reset();
    backend_ = nullptr;
    bare_.reset();
    software_.reset();
    sdlBackend_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool RenderDevice::RefreshSize() {
    if (surface_) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    bool changed = w != width_ || h != height_;
    width_ = w;
    height_ = h;
    if (changed && software_) {
        software_->SetTargetSize(width_, height_);
        software_->Invalidate();
    }
    return changed;
}

SDL_Texture* RenderDevice::GpuTexture(Texture& texture) { return texture.GpuTexture(renderer_, life_); }

void RenderDevice::Clear(Color color) { backend_->Clear(color); }

void RenderDevice::Present() {
    Flush();
    if (!window_) {
        SDL_RenderFlush(renderer_);
        return;
    }
    backend_->Present();
}

std::shared_ptr<Texture> RenderDevice::ReadPixels() {
    Flush();
    auto out = std::make_shared<Texture>(width_, height_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->mutableData(), width_ * 4) != 0)
        return nullptr;
    // The target is opaque; a cleared alpha channel must not make the picture transparent.
    uint32_t* p = out->mutableData();
    for (size_t i = 0, n = static_cast<size_t>(width_) * static_cast<size_t>(height_); i < n; ++i) p[i] |= 0xFF000000u;
    out->MarkDirtyStorage(0, 0, width_, height_);
    out->Apply();
    out->SetName("Screenshot");
    return out;
}

}  // namespace engine
