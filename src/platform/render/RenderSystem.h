#pragma once
// RenderSystem: the engine module that draws the frame (step 8). It clears with the main camera's
// background colour, draws the enabled renderers of active objects in draw order (see
// Renderer.h) through that camera, with registered drawers (the UI canvas) at their place, and
// presents when the device has a window. Created by the app (or a test) with a device; it adds
// itself to the current engine and removes itself when destroyed.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderDevice.h"

namespace engine {

class Texture;

class RenderSystem : public EngineModule {
public:
    explicit RenderSystem(std::unique_ptr<RenderDevice> device);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The render system of the live engine, or null (tests that draw nothing, before start-up).
    static RenderSystem* Current();

    RenderDevice& device() { return *device_; }

    // Draws the current state into the target without presenting.
    void DrawFrame();
    // Draws the current state and returns what the target shows (bottom-left origin); null when
    // reading back fails.
    std::shared_ptr<Texture> Capture();
    // Draws the current state and writes it as PNG. Logs "Cannot write screenshot PATH: REASON"
    // and returns false on failure.
    bool SaveScreenshot(const std::string& path);

    // A new target size (window resizes; offscreen targets are made again at that size). Art
    // is rasterised again for the new size once the size has held for kSettleSeconds of real
    // time (a window dragged bigger rasterises once, not at every step); until then the
    // pictures of the old size are drawn stretched.
    void Resize(int width, int height);
    static constexpr double kSettleSeconds = 0.25;
    // Whether Render() presents (window devices). Tests and the benchmark may switch it off.
    void SetPresent(bool present) { present_ = present; }

    struct Stats {
        int renderers = 0;  // renderers considered
        int drawn = 0;      // draw calls issued
    };
    const Stats& lastFrame() const { return stats_; }

    // Drawers belong to the live engine (it keeps their list): a component adds itself when
    // enabled and removes itself when disabled. Adding twice has no effect; adding needs an engine.
    static void AddDrawer(RenderDrawer* drawer);
    static void RemoveDrawer(RenderDrawer* drawer);

    void BeginFrame() override;
    void Render() override;

private:
    void SyncSize();
    // Real seconds since the engine started (0 without one).
    double Now() const;
    std::unique_ptr<RenderDevice> device_;
    Engine* engine_ = nullptr;
    // The raster scale the screen's size asks for, until it is given to Assets.
    float pendingScale_ = 0;
    double pendingSince_ = 0;
    bool present_ = true;
    Stats stats_;
    struct Item;
    std::vector<Item> items_;
};

}  // namespace engine
