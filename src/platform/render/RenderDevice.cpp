#include "platform/render/RenderDevice.h"

#include <SDL.h>

#include <vector>

#include "platform/render/SoftwareFrame.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/Texture.h"

namespace engine {

namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f); }

// Pixels our software path can write as they are: four bytes, red, green and blue where ARGB8888
// has them (the alpha byte may be unused, as in most window surfaces).
bool LaidOutAsArgb(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s ? s->format : nullptr;
    return f && f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
}
}  // namespace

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
    cache_.reset();
    frame_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = renderer;
    surface_ = surface;
    width_ = width;
    height_ = height;
    accelerated_ = false;
    Setup();
    SizeCache();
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
    d->SizeCache();
    return d;
}

void RenderDevice::Setup() {
    life_ = std::make_shared<int>(0);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) driverName_ = info.name;
    // Untextured geometry (meshes, UI rectangles) blends by its vertex alpha.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // A software renderer draws through our own path when its target's pixels can be reached.
    cache_.reset();
    frame_.reset();
    SDL_Surface* target = nullptr;
    if (!accelerated_ && TargetPixels(target)) {
        cache_ = std::make_unique<SpriteCache>();
        frame_ = std::make_unique<SoftwareFrame>(drawThreads_);
    }
}

bool RenderDevice::TargetPixels(SDL_Surface*& surface) const {
    surface = surface_ ? surface_ : window_ ? SDL_GetWindowSurface(window_) : nullptr;
    return LaidOutAsArgb(surface);
}

void RenderDevice::SetDrawMode(DrawMode mode) {
    // Whatever the software path recorded belongs to the frame drawn so far.
    if (mode != drawMode_) {
        Flush();
        // SDL draws into the target in Plain mode: the software path no longer knows what it shows.
        if (frame_) frame_->Invalidate();
        showAll_ = true;
    }
    drawMode_ = mode;
}

void RenderDevice::SetDrawThreads(int threads) {
    drawThreads_ = threads;
    if (!frame_) return;
    Flush();
    frame_ = std::make_unique<SoftwareFrame>(threads);
}

int RenderDevice::drawThreads() const { return frame_ ? frame_->threads() : 1; }

void RenderDevice::Flush() {
    if (!frame_ || frame_->empty()) return;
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
    if (frame_->Finish({static_cast<uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4}))
        for (const raster::Box& b : frame_->drawnBoxes()) unshown_.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void RenderDevice::SizeCache() {
    // Six screens of pictures: the world keeps two sky tiles of twice the screen's height and
    // its land strips, about four and a half screens (with less, they push each other out and
    // are stretched again every frame), and a bound on memory whatever the scene.
    if (cache_) cache_->SetBudget(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4 * 6);
}

void RenderDevice::InvalidateTextures() {
    life_ = std::make_shared<int>(0);
    if (cache_) cache_->Clear();
}

RenderDevice::~RenderDevice() {
    life_.reset();
    cache_.reset();
    frame_.reset();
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
    if (changed) {
        SizeCache();
        if (frame_) frame_->Invalidate();
        showAll_ = true;
    }
    return changed;
}

SDL_Texture* RenderDevice::GpuTexture(Texture& texture) { return texture.GpuTexture(renderer_, life_); }

void RenderDevice::Clear(Color color) {
    // A frame starts with its clear.
    if (SoftwareFrame* frame = softwareFrame()) {
        cache_->BeginFrame();
        frame->Clear((uint32_t{Byte(color.a)} << 24) | (uint32_t{Byte(color.r)} << 16) | (uint32_t{Byte(color.g)} << 8) |
                     Byte(color.b));
        return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void RenderDevice::Present() {
    Flush();
    if (!window_) {
        SDL_RenderFlush(renderer_);
        return;
    }
    if (softwareFrame() && !showAll_) {
        // The window already shows the rest.
        if (!unshown_.empty())
            SDL_UpdateWindowSurfaceRects(window_, unshown_.data(), static_cast<int>(unshown_.size()));
        unshown_.clear();
        return;
    }
    SDL_RenderPresent(renderer_);
    unshown_.clear();
    showAll_ = false;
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
