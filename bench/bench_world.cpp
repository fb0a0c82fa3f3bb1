// Cost of one frame of the farm world at 1024 x 768 headless (software renderer): the logic
// (input, camera, buttons, tweens) and the rendering, after the opening move, while a finger
// scrolls the world back and forth. Aim: under 4 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/HayloftGame.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Headless.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Settings.h"
#include "shell/world/MainCamera.h"
#include "shell/main/MainScene.h"

namespace {

struct World {
    engine::Engine engine;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<engine::HeadlessDriver> driver;
    MainCamera* camera = nullptr;
    bool ok = false;

    World() {
        engine::Settings::Open("");
        auto device = engine::RenderDevice::CreateOffscreen(1024, 768);
        if (!device) return;
        render = std::make_unique<engine::RenderSystem>(std::move(device));
        driver = std::make_unique<engine::HeadlessDriver>(engine);
        engine::SceneManager::LoadScene(MainScene::kName);
        driver->Step();
        for (int i = 0; i < 1200; ++i) {
            auto* go = engine::GameObject::Find("Main Camera");
            camera = go ? go->GetComponent<MainCamera>() : nullptr;
            if (camera && !camera->isAnimating) break;
            driver->Step();
        }
        ok = camera && !camera->isAnimating;
    }
};

// A finger held and swept 20 pixels a frame, turning at the screen's edges.
void Sweep(World& w, int& x, int& dir) {
    x += dir * 20;
    if (x > 1000 || x < 24) dir = -dir;
    w.driver->platform().Move(0, {static_cast<float>(x), 300});
}

void BM_WorldFrame(benchmark::State& state) {
    World w;
    if (!w.ok) {
        state.SkipWithError("the world did not open");
        return;
    }
    int x = 512, dir = 1;
    w.driver->platform().Down(0, {512, 300});
    w.driver->Step();
    for (auto _ : state) {
        Sweep(w, x, dir);
        w.driver->Step();
    }
    state.SetLabel("logic and rendering, 1024x768 software");
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMillisecond);

void BM_WorldRenderOnly(benchmark::State& state) {
    World w;
    if (!w.ok) {
        state.SkipWithError("the world did not open");
        return;
    }
    for (auto _ : state) w.render->Render();
}
BENCHMARK(BM_WorldRenderOnly)->Unit(benchmark::kMillisecond);

}  // namespace


namespace {
// Where the rendering time goes: the frame with one part of the world hidden.
void BM_WorldRenderWithout(benchmark::State& state) {
    static const char* parts[] = {"Sky", "HillsFar", "HillsNear", "Ground", "Path", "Greenery", "Places", "ParentInfo"};
    World w;
    if (!w.ok) return;
    const char* part = parts[state.range(0)];
    if (auto* go = engine::GameObject::Find(part)) go->SetActive(false);
    for (auto _ : state) w.render->Render();
    state.SetLabel(std::string("without ") + part);
}
BENCHMARK(BM_WorldRenderWithout)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
}  // namespace
int main(int argc, char** argv) {
    engine::App::Install(hayloft::HayloftGame());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
