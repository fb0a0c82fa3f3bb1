#include "platform/render/RenderSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"

namespace engine {

struct RenderSystem::Item {
    int layer;
    int order;
    float depth;  // distance in front of the camera; further is drawn first
    // Instance id for a renderer, a per-frame counter for a drawer. The two are never compared,
    // because the sort separates drawers from renderers first.
    int sequence;
    Renderer* renderer;
    RenderDrawer* drawer;
};

namespace {
// The drawers of one engine, in the order they were added. The engine keeps them, so a game's
// and a test's engine each have their own, and none outlives its engine.
struct DrawerList : EngineModule {
    std::vector<RenderDrawer*> drawers;
};
}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderDevice> device) : device_(std::move(device)) {
    engine_ = Engine::Current();
    if (engine_) engine_->AddModule(this);
    SyncSize();
    // Nothing is drawn yet: art loads at this size from the start.
    if (pendingScale_ > 0) Assets::SetRasterScale(pendingScale_);
    pendingScale_ = 0;
}

RenderSystem::~RenderSystem() {
    // The engine may already be gone (or another one live): only leave the one we joined.
    if (engine_ && Engine::Current() == engine_) engine_->RemoveModule(this);
}

RenderSystem* RenderSystem::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindModule<RenderSystem>() : nullptr;
}

void RenderSystem::AddDrawer(RenderDrawer* drawer) {
    auto& d = Engine::Get().Module<DrawerList>().drawers;
    if (std::find(d.begin(), d.end(), drawer) == d.end()) d.push_back(drawer);
}

void RenderSystem::RemoveDrawer(RenderDrawer* drawer) {
    // A drawer may go after its engine has begun to shut down, or with none left.
    Engine* engine = Engine::Current();
    if (DrawerList* list = engine ? engine->FindModule<DrawerList>() : nullptr) std::erase(list->drawers, drawer);
}

double RenderSystem::Now() const { return engine_ ? engine_->clock().realtime : 0; }

void RenderSystem::SyncSize() {
    device_->RefreshSize();
    Screen::SetSize(device_->width(), device_->height());
    // Art is rasterised for the design screen scaled to this height, once the size settles.
    float scale = static_cast<float>(device_->height()) / static_cast<float>(Screen::kDesignHeight);
    scale = std::clamp(scale, 0.125f, 4.0f);
    if (scale == Assets::rasterScale()) {
        pendingScale_ = 0;
    } else if (scale != pendingScale_) {
        pendingScale_ = scale;
        pendingSince_ = Now();
    }
}

void RenderSystem::Resize(int width, int height) {
    if (device_->offscreen()) device_->ResizeOffscreen(width, height);
    SyncSize();
}

void RenderSystem::BeginFrame() {
    if (device_->width() != Screen::width() || device_->height() != Screen::height() || device_->RefreshSize())
        SyncSize();
    if (pendingScale_ > 0 && (!engine_ || Now() - pendingSince_ >= kSettleSeconds - 1e-9)) {
        Assets::SetRasterScale(pendingScale_);
        pendingScale_ = 0;
    }
}

void RenderSystem::DrawFrame() {
    Camera* camera = Camera::main();
    device_->Clear(camera ? camera->backgroundColor() : Color::black());
    RenderContext context(*device_, camera);

    items_.clear();
    int sequence = 0;
    if (camera) {
        Vector3 eye = camera->transform()->position();
        Vector3 forward = camera->transform()->forward();
        for (Renderer* r : Renderer::all()) {
            if (!r->isActiveAndEnabled()) continue;
            float depth = Vector3::Dot(r->transform()->position() - eye, forward);
            items_.push_back({r->sortingLayerID(), r->sortingOrder(), depth, r->GetInstanceID(), r, nullptr});
        }
    }
    stats_.renderers = static_cast<int>(items_.size());
    // Drawers come after every renderer of their layer and order, and after the world when unsorted.
    const float front = -std::numeric_limits<float>::infinity();
    Engine* engine = engine_ ? engine_ : Engine::Current();
    const DrawerList* list = engine ? engine->FindModule<DrawerList>() : nullptr;
    static const std::vector<RenderDrawer*> kNone;
    for (RenderDrawer* d : list ? list->drawers : kNone) {
        auto key = d->sortKey();
        int layer = key ? key->layerID : std::numeric_limits<int>::max();
        int order = key ? key->order : 0;
        items_.push_back({layer, order, front, ++sequence, nullptr, d});
    }
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        if ((a.drawer != nullptr) != (b.drawer != nullptr)) return b.drawer != nullptr;
        return a.sequence < b.sequence;
    });
    for (const Item& item : items_) {
        if (item.renderer) {
            Renderer* r = item.renderer;
            Engine::Guard(r->name(), [&] { r->Draw(context); });
        } else {
            Engine::Guard("drawer", [&] { item.drawer->Draw(context); });
        }
    }
    stats_.drawn = context.drawCalls();
    // The software path draws the recorded frame now.
    device_->Flush();
}

void RenderSystem::Render() {
    DrawFrame();
    if (present_) device_->Present();
}

std::shared_ptr<Texture> RenderSystem::Capture() {
    DrawFrame();
    return device_->ReadPixels();
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    auto shot = Capture();
    if (!shot) {
        Log::Error("Cannot write screenshot " + path + ": " + SDL_GetError());
        return false;
    }
    // The surface borrows the texture's pixels without copying them, so shot must outlive it;
    // freeing the surface leaves the pixels alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(shot->mutableData(), shot->width(), shot->height(), 32,
                                                        shot->width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        Log::Error("Cannot write screenshot " + path + ": " + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error("Cannot write screenshot " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
