// Render cost of a frame (full-screen background and 300 sprites) in software at 1024 x 768 and
// accelerated at 2048 x 1536 where the machine has it, and the cost of Texture::Apply after a
// 64 x 64 write into a 1024 x 1024 texture (to compare with a whole-texture upload).
//
// The accelerated case needs a display: run under `xvfb-run -a` with SDL_VIDEODRIVER unset.
// Without one it falls back to the software renderer and says so in its label.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

using namespace engine;

namespace {

// A round blob with soft edges, like typical game art: opaque middle, transparent corners.
std::shared_ptr<Texture> Blob(int size, Color color) {
    auto t = Texture::Create(size, size);
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            Color c = color;
            c.a = math::Clamp01((1 - d) * 8);
            t->SetPixel(x, y, c);
        }
    t->Apply();
    return t;
}

std::shared_ptr<Texture> Background(int w, int h) {
    auto t = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, {0.4f + 0.3f * y / h, 0.7f, 0.9f - 0.2f * x / w, 1});
    t->Apply();
    return t;
}

// 300 sprites (every tenth turned, so it takes the geometry path) over a full-screen background.
void BuildScene(int width, int height) {
    SceneManager::CreateScene("Bench");
    auto* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    float unitsHigh = 15.36f, unitsWide = unitsHigh * width / height;
    float pixelsPerUnit = height / unitsHigh;
    auto bg = GameObject::Create("Background")->AddComponent<SpriteRenderer>();
    bg->SetSprite(Sprite::FromTexture(Background(width, height), {0.5f, 0.5f}, pixelsPerUnit));
    bg->SetSortingLayerName("Background");
    Random::InitState(3);
    // Art is rasterised at the size it is drawn: 1.2 units across at this screen.
    int blobPixels = static_cast<int>(1.2f * pixelsPerUnit);
    std::shared_ptr<Sprite> blobs[3] = {
        Sprite::FromTexture(Blob(blobPixels, {1, 0.3f, 0.2f, 1}), {0.5f, 0.5f}, pixelsPerUnit),
        Sprite::FromTexture(Blob(blobPixels, {0.2f, 0.8f, 0.3f, 1}), {0.5f, 0.5f}, pixelsPerUnit),
        Sprite::FromTexture(Blob(blobPixels, {0.9f, 0.8f, 0.1f, 1}), {0.5f, 0.5f}, pixelsPerUnit)};
    for (int i = 0; i < 300; ++i) {
        auto* go = GameObject::Create("Sprite");
        go->transform()->SetPosition(
            {Random::Range(-unitsWide / 2, unitsWide / 2), Random::Range(-unitsHigh / 2, unitsHigh / 2), 0});
        if (i % 10 == 0) go->transform()->SetEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(blobs[i % 3]);
        r->SetSortingOrder(i % 7);
    }
}

void Frame(benchmark::State& state, std::unique_ptr<RenderDevice> device, const char* label) {
    Engine engine;
    std::string name = std::string(label) + " " + device->driverName();
    int w = device->width(), h = device->height();
    RenderSystem render(std::move(device));
    BuildScene(w, h);
    render.Render();  // first frame uploads the textures
    for (auto _ : state) render.Render();
    state.SetLabel(name + " " + std::to_string(w) + "x" + std::to_string(h) + ", " +
                   std::to_string(render.lastFrame().drawn) + " draws");
}

void BM_FrameSoftware1024x768(benchmark::State& state) {
    Frame(state, RenderDevice::CreateOffscreen(1024, 768), "offscreen");
}
BENCHMARK(BM_FrameSoftware1024x768)->Unit(benchmark::kMillisecond);

void BM_FrameAccelerated2048x1536(benchmark::State& state) {
    SDL_Window* window = nullptr;
    std::unique_ptr<RenderDevice> device;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        window = SDL_CreateWindow("bench", 0, 0, 2048, 1536, SDL_WINDOW_HIDDEN);
        if (window) device = RenderDevice::CreateForWindow(window, true);
    }
    if (device && device->accelerated()) {
        Frame(state, std::move(device), "window");
    } else {
        device.reset();
        Frame(state, RenderDevice::CreateOffscreen(2048, 1536), "no accelerated renderer here:");
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_FrameAccelerated2048x1536)->Unit(benchmark::kMillisecond);

// Apply after writing a block of block x block pixels into a 1024 x 1024 texture.
void BM_ApplyAfterWrite(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    auto device = RenderDevice::CreateOffscreen(64, 64);
    Texture texture(1024, 1024);
    device->GpuTexture(texture);
    Color32 colors[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Color32 c = colors[++n & 1];
        for (int y = 300; y < 300 + block; ++y)
            for (int x = 200; x < 200 + block; ++x) texture.SetPixel32(x % 1024, y % 1024, c);
        state.ResumeTiming();
        texture.Apply();
    }
    state.counters["bytes"] = static_cast<double>(texture.lastUploadBytes());
}
BENCHMARK(BM_ApplyAfterWrite)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
