// Memory over many plays: starts and ends the test mini-game 100 times in one process and
// reports the resident memory after the first and after the last play. An unload that leaves
// objects, textures or routines behind shows as growth; the aim is less than 1 %.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/HayloftGame.h"
#include "platform/core/Engine.h"
#include "platform/core/Headless.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Settings.h"
#include "shell/FixtureMiniGame.h"
#include "shell/flow/GameManager.h"
#include "shell/main/MainScene.h"

namespace {

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool Idle() {
    return !GameManager::IsGameStarting() && !GameManager::IsGameStarted() && !GameManager::IsGameEnding();
}

// Steps until condition holds, at most maxFrames; false when it never did.
template <class F>
bool StepUntil(engine::HeadlessDriver& driver, F condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        driver.Step();
    }
    return condition();
}

void BM_MiniGamePlays(benchmark::State& state) {
    const int plays = static_cast<int>(state.range(0));
    const std::string game = hayloft::test::RegisterFixtureMiniGame();
    // glibc raises its mmap threshold the first time a large block (a texture) is freed, so the
    // second play's textures come from the heap, which keeps its pages: a one-time step in
    // resident memory that says nothing about leaks. A fixed threshold keeps what is resident
    // close to what is alive.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    engine::Settings::Open("");  // memory only: the counters of a benchmark are not kept
    for (auto _ : state) {
        engine::Engine engine;
        std::string error;
        auto device = engine::RenderDevice::CreateOffscreen(1024, 768, &error);
        if (!device) {
            state.SkipWithError(("no offscreen target: " + error).c_str());
            return;
        }
        engine::RenderSystem render(std::move(device));
        engine::HeadlessDriver driver(engine);
        engine::SceneManager::LoadScene(MainScene::kName);
        driver.Step();

        long first = 0, last = 0;
        for (int play = 1; play <= plays; ++play) {
            GameManager::StartGame(game, engine::Color::white());
            bool ok = StepUntil(driver, [] { return GameManager::IsGameStarted(); }, 300);
            driver.Step(30);
            GameManager::EndGame();
            ok = ok && StepUntil(driver, Idle, 60);
            driver.Step(30);  // the overlay has faded out
            if (!ok) {
                state.SkipWithError("a play did not start or end");
                return;
            }
            if (play == 1) first = ResidentKiB();
            if (play == plays) last = ResidentKiB();
        }
        const double growth = 100.0 * static_cast<double>(last - first) / static_cast<double>(first);
        std::printf("resident memory after play 1: %ld KiB, after play %d: %ld KiB (%+.2f %%)\n", first, plays, last,
                    growth);
        state.counters["rss_first_KiB"] = static_cast<double>(first);
        state.counters["rss_last_KiB"] = static_cast<double>(last);
        state.counters["growth_pct"] = growth;
    }
}
BENCHMARK(BM_MiniGamePlays)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::App::Install(hayloft::HayloftGame());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
