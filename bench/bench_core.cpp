// Per-frame cost of the engine core: idle components, waiting routines, and heap allocations
// in a steady-state frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Headless.h"
#include "platform/core/Routine.h"

#include "CountingAllocator.h"

using namespace engine;

namespace {

// Update does one increment, so a frame full of these measures mostly the engine's own dispatch.
struct Idle : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

struct Waiter : Component {
    Routine WaitLong() { co_await Wait::Seconds(1e9f); }
    Routine WaitFlag() { co_await Wait::Until([this] { return done; }); }
    // Nothing here sets this, so WaitFlag stays suspended and its condition stays false for the
    // whole run.
    bool done = false;
};

// Each component gets its own object, so count is the number of both. Callers construct the Engine
// first.
void BuildIdle(int count) {
    for (int i = 0; i < count; ++i) GameObject::Create("Idle")->AddComponent<Idle>();
}

void BM_IdleComponents(benchmark::State& state) {
    Engine engine;
    HeadlessDriver driver(engine);
    BuildIdle(static_cast<int>(state.range(0)));
    // Two untimed frames keep the first-frame work of the new objects out of the measurement.
    driver.Step(2);
    for (auto _ : state) driver.Step();
    // Rate plus invert yields measured time divided by iterations times components: 50 us a frame
    // over 10,000 components is 5 ns each.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_WaitingRoutines(benchmark::State& state) {
    Engine engine;
    HeadlessDriver driver(engine);
    auto* w = GameObject::Create("Waiter")->AddComponent<Waiter>();
    // Odd indices wait on time and even ones on the flag, so 10,000 routines split into 5,000 of
    // each, all started on one component.
    for (int i = 0; i < state.range(0); ++i) w->StartRoutine(i % 2 ? w->WaitLong() : w->WaitFlag());
    driver.Step(2);
    for (auto _ : state) driver.Step();
    state.counters["ns_per_routine"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Heap allocations in a steady-state frame with idle components and waiting routines.
void BM_SteadyStateAllocations(benchmark::State& state) {
    Engine engine;
    HeadlessDriver driver(engine);
    BuildIdle(1000);
    auto* w = GameObject::Create("Waiter")->AddComponent<Waiter>();
    for (int i = 0; i < 1000; ++i) w->StartRoutine(w->WaitFlag());
    driver.Step(3);
    // Read after the warm-up frames, since the counter is program-wide and already includes the
    // setup above.
    long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        driver.Step();
        ++frames;
    }
    // Dividing as doubles keeps rare allocations visible: 5 over 1,000 frames reports 0.005, not
    // 0.
    state.counters["allocations_per_frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyStateAllocations);

}  // namespace

BENCHMARK_MAIN();
