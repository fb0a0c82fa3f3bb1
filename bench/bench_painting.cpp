// Painting cost: a 30-stamp stroke of a 64 x 64 brush on a 1024 x 1024 sprite painter, including
// its single texture upload, against the naive way (one upload after every stamp, as 30 one-stamp
// Paint calls); and a blended mesh stroke on a 2,000-vertex mesh.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "services/painting/MeshPainter.h"
#include "services/painting/SpritePainter.h"

using namespace engine;

namespace {

// A round 64 x 64 brush with a soft rim, like the shared round brush.
std::shared_ptr<Texture> RoundBrush() {
    auto t = Texture::Create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 32;
            t->SetPixel(x, y, {1, 1, 1, math::Clamp01((1 - d) * 4)});
        }
    return t;
}

// Arg 0: the software offscreen target; arg 1: a hidden window's renderer (accelerated where the
// machine has one; under `xvfb-run -a` with SDL_VIDEODRIVER unset), where an upload reaches a GPU.
struct Target {
    SDL_Window* window = nullptr;
    std::unique_ptr<RenderDevice> device;
    explicit Target(benchmark::State& state) {
        if (state.range(0) == 1 && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            window = SDL_CreateWindow("bench", 0, 0, 256, 256, SDL_WINDOW_HIDDEN);
            if (window) device = RenderDevice::CreateForWindow(window, true);
        }
        if (!device) device = RenderDevice::CreateOffscreen(64, 64);
        state.SetLabel(std::string(window ? "window " : "offscreen ") + device->driverName() +
                       (device->accelerated() ? " accelerated" : ""));
    }
    ~Target() {
        device.reset();
        if (window) SDL_DestroyWindow(window);
        if (window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

struct Wall {
    RenderDevice* device;
    SpritePainter* painter = nullptr;

    explicit Wall(RenderDevice* d) : device(d) {
        SceneManager::CreateScene("Bench");
        auto picture = Texture::Create(1024, 1024);
        picture->Fill({0.9f, 0.8f, 0.6f, 1});
        auto* go = GameObject::Create("Wall");
        go->SetActive(false);  // wakes once its fields are set
        go->AddComponent<SpriteRenderer>()->SetSprite(Sprite::FromTexture(picture));
        painter = go->AddComponent<SpritePainter>();
        painter->brushTexture = RoundBrush();
        go->SetActive(true);
        device->GpuTexture(*painter->texture());  // Apply then uploads at once, as on screen
    }
    // 30 stamps 0.1 apart across the middle of the 10.24-unit picture.
    void Stroke(Color c) { painter->Paint({-1.45f, 0, 0}, {1.45f, 0, 0}, c, false); }
    void Naive(Color c) {
        for (int i = 0; i < 30; ++i) painter->Paint({-1.45f + i * 0.1f, 0, 0}, c, false);
    }
};

const Color kColors[2] = {{1, 0.2f, 0.2f, 1}, {0.2f, 0.4f, 1, 1}};

void BM_SpriteStroke30Stamps(benchmark::State& state) {
    Target target(state);
    Engine engine;
    Wall wall(target.device.get());
    if (!wall.painter->texture() || !wall.painter->activeBrush()) return state.SkipWithError("painter not set up");
    int n = 0;
    for (auto _ : state) wall.Stroke(kColors[++n & 1]);
    state.counters["upload_bytes"] = static_cast<double>(wall.painter->texture()->lastUploadBytes());
}
BENCHMARK(BM_SpriteStroke30Stamps)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The naive stroke is timed; the single-upload stroke is timed beside it so the ratio compares
// the two on the same state of the machine.
void BM_SpriteStrokeNaiveUploadEveryStamp(benchmark::State& state) {
    Target target(state);
    Engine engine;
    Wall wall(target.device.get());
    using Clock = std::chrono::steady_clock;
    double naive = 0, single = 0;
    int n = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        wall.Naive(kColors[++n & 1]);
        auto t1 = Clock::now();
        state.PauseTiming();
        wall.Stroke(kColors[++n & 1]);
        auto t2 = Clock::now();
        state.ResumeTiming();
        naive += std::chrono::duration<double>(t1 - t0).count();
        single += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["naive_over_single"] = single > 0 ? naive / single : 0;
}
BENCHMARK(BM_SpriteStrokeNaiveUploadEveryStamp)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MeshStroke2000Vertices(benchmark::State& state) {
    Engine engine;
    SceneManager::CreateScene("Bench");
    auto mesh = Mesh::Create("Body");
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const int cols = 50, rows = 40;  // 2,000 vertices over 5 x 4 units
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) vertices.push_back({-2.5f + k * 5.0f / (cols - 1), -2 + r * 4.0f / (rows - 1), 0});
    for (int r = 0; r + 1 < rows; ++r)
        for (int k = 0; k + 1 < cols; ++k) {
            int i = r * cols + k;
            triangles.insert(triangles.end(), {i, i + 1, i + cols, i + 1, i + cols + 1, i + cols});
        }
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    auto* go = GameObject::Create("Car");
    go->SetActive(false);  // wakes once its mesh is set
    go->AddComponent<MeshRenderer>()->SetSharedMesh(mesh);
    auto* painter = go->AddComponent<MeshPainter>();
    go->SetActive(true);
    if (!painter->mesh()) return state.SkipWithError("mesh painter not set up");
    int n = 0;
    bool painted = false;
    // A finger move of 2 units with radius 4 (working radius 0.5): 5 stamps.
    for (auto _ : state) painted = painter->ApplyColor({-1, 0.3f, 0}, {1, -0.3f, 0}, 4, kColors[++n & 1], true);
    state.counters["painted"] = painted;
    state.counters["vertices"] = mesh->vertexCount();
}
BENCHMARK(BM_MeshStroke2000Vertices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
