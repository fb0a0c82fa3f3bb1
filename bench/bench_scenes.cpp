// Cost of a whole frame (logic and drawing) of every scene in a busy moment, headless in software
// at 1024 x 768 and 2048 x 1536: "Main" after its opening move with a finger sweeping the world,
// and each mini-game a little after it started (the disco with its light show and all dancers
// moving). Each scene is measured three ways in the same run, frame after frame in turn:
//   fast   the software drawing path the game uses (our rasteriser on several threads, kept
//          stretched pictures of scaled sprites),
//   plain  every sprite handed to SDL as it is (what the game did before),
//   bare   the same frame with no art drawn (the engine's own cost).
// --draw-threads=N sets how many threads the fast path draws with (default: one per core the
// process may run on, at most 4). Aims: fast at most 4 ms at 1024 x 768 and 16.7 ms at 2048 x 1536, and the busiest scene at
// most 6x its bare frame. The table at the end prints the figures and the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/HayloftGame.h"
#include "platform/core/Engine.h"
#include "platform/core/Headless.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Settings.h"
#include "support/BusyScenes.h"

namespace {

using engine::RenderDevice;

struct Result {
    double fast = 0, plain = 0, bare = 0;
};
std::map<std::string, Result>& Results() {
    static std::map<std::string, Result> r;
    return r;
}
// --draw-threads=N: the software path's threads (default: one per usable core, at most 4).
int& DrawThreads() {
    static int n = 0;
    return n;
}
int& Threads() {
    static int n = 0;
    return n;
}

// A finger held on the world and swept 20 pixels a frame, turning at the screen's edges.
struct Sweep {
    bool on = false;
    float x = 0, width = 0, dir = 1;
    void Start(engine::HeadlessDriver& d, int w, int h) {
        on = true;
        width = static_cast<float>(w);
        x = width / 2;
        d.platform().Down(0, {x, h * 0.4f});
        d.Step();
    }
    void Next(engine::HeadlessDriver& d, int h) {
        if (!on) return;
        x += dir * width / 50;
        if (x > width - 24 || x < 24) dir = -dir;
        d.platform().Move(0, {x, h * 0.4f});
    }
};

double MeanFrameMs(engine::HeadlessDriver& d, Sweep& sweep, int h, int frames) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        sweep.Next(d, h);
        d.Step();
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

void BM_Scene(benchmark::State& state, std::string scene, int w, int h) {
    engine::Settings::Open("");
    engine::Engine engine;
    auto device = RenderDevice::CreateOffscreen(w, h);
    if (!device) {
        state.SkipWithError("no offscreen target");
        return;
    }
    RenderDevice* dev = device.get();
    if (DrawThreads() > 0) dev->SetDrawThreads(DrawThreads());
    Threads() = dev->drawThreads();
    engine::RenderSystem render(std::move(device));
    engine::HeadlessDriver driver(engine);
    if (!hayloft::test::StageBusyScene(driver, scene)) {
        state.SkipWithError("the scene did not reach its busy moment");
        return;
    }
    Sweep sweep;
    if (scene == MainScene::kName) sweep.Start(driver, w, h);
    const int frames = w > 1024 ? 12 : 30;
    // Warm the caches, then measure the three ways in turn; the best round of each counts
    // (other work on the machine only ever adds time).
    MeanFrameMs(driver, sweep, h, 5);
    Result best{1e9, 1e9, 1e9};
    for (auto _ : state) {
        dev->SetDrawMode(RenderDevice::DrawMode::Plain);
        best.plain = std::min(best.plain, MeanFrameMs(driver, sweep, h, frames));
        dev->SetDrawMode(RenderDevice::DrawMode::Bare);
        best.bare = std::min(best.bare, MeanFrameMs(driver, sweep, h, frames));
        dev->SetDrawMode(RenderDevice::DrawMode::Fast);
        MeanFrameMs(driver, sweep, h, 2);  // the cache sees the frame again first
        best.fast = std::min(best.fast, MeanFrameMs(driver, sweep, h, frames));
    }
    state.counters["fast_ms"] = best.fast;
    state.counters["plain_ms"] = best.plain;
    state.counters["bare_ms"] = best.bare;
    state.counters["fast/bare"] = best.fast / std::max(1e-6, best.bare);
    Results()[scene + " " + std::to_string(w) + "x" + std::to_string(h)] = best;
}

void RegisterAll() {
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{2048, 1536}})
        for (const std::string& scene : hayloft::test::BusySceneNames())
            benchmark::RegisterBenchmark(("BM_Scene/" + scene + "/" + std::to_string(w) + "x" + std::to_string(h)).c_str(),
                                         BM_Scene, scene, w, h)
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
}

void PrintTable() {
    std::printf("\n%-26s %9s %9s %9s %8s %10s\n", "scene", "plain ms", "fast ms", "bare ms", "speedup", "fast/bare");
    double worstRatio = 0;
    std::string worst;
    for (const auto& [name, r] : Results()) {
        double ratio = r.fast / std::max(1e-6, r.bare);
        std::printf("%-26s %9.2f %9.2f %9.2f %7.1fx %9.1fx\n", name.c_str(), r.plain, r.fast, r.bare,
                    r.plain / std::max(1e-6, r.fast), ratio);
        if (ratio > worstRatio) worstRatio = ratio, worst = name;
    }
    std::printf("fast drawn with %d threads\n", Threads());
    if (!worst.empty()) std::printf("busiest against its bare frame: %s at %.1fx (aim: at most 6x)\n", worst.c_str(), worstRatio);
}

}  // namespace

int main(int argc, char** argv) {
    engine::App::Install(hayloft::HayloftGame());
    // Our own flag goes before the benchmark library sees the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--draw-threads=", 0) == 0) {
            try {
                DrawThreads() = std::stoi(a.substr(15));
            } catch (const std::exception&) {
                DrawThreads() = -1;
            }
            if (DrawThreads() < 1 || DrawThreads() > 64) {
                std::fprintf(stderr, "--draw-threads takes a number from 1 to 64, not \"%s\"\n", a.substr(15).c_str());
                return 2;
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
