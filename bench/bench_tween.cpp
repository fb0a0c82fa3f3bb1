// Per-frame cost of 10,000 running tweens, heap allocations in a steady-state frame, and the same
// workload run with the tweeny library (Debian's libtweeny-dev) in the same program, reported as
// a ratio at the end of the run.
//
// Both sides drive the local positions of the same 10,000 transforms from the origin to a point
// with the quad in-out curve, ping-ponging forever, 16 ms per frame. tweeny has no ping-pong, so
// its side flips direction at either end, as a game would.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <tweeny/tweeny.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

#include "CountingAllocator.h"

using namespace engine;

namespace {

constexpr float kFrameSeconds = 0.016f;
constexpr uint32_t kFrameMillis = 16;

// 10,000 objects in a fresh engine, kept for the length of one benchmark.
struct World {
    Engine engine;
    std::vector<Transform*> transforms;
    explicit World(int count) {
        transforms.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) transforms.push_back(GameObject::Create("Item")->transform());
    }
    static Vector3 Target(int i) { return {static_cast<float>(i % 100), static_cast<float>(i / 100), 0}; }
};

void Report(benchmark::State& state, long allocations, long frames, int count) {
    state.counters["tweens"] = count;
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}

void BM_Ours(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world(count);
    for (int i = 0; i < count; ++i)
        tween::MoveLocal(world.transforms[static_cast<size_t>(i)], World::Target(i), 1.0f)
            ->SetEase(Ease::InOutQuad)
            ->SetLoops(-1, LoopType::Yoyo);
    TweenManager& tweens = world.engine.tweens();
    tweens.Advance(UpdateType::Normal, kFrameSeconds, kFrameSeconds);  // places the new tweens
    const long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        tweens.Advance(UpdateType::Normal, kFrameSeconds, kFrameSeconds);
        ++frames;
    }
    Report(state, bench::allocations.load() - before, frames, count);
    benchmark::DoNotOptimize(world.transforms[0]->localPosition());
}

void BM_Tweeny(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world(count);
    using Position = tweeny::tween<float, float, float>;
    std::vector<Position> tweens;
    tweens.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Vector3 to = World::Target(i);
        tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f).to(to.x, to.y, to.z).during(1000).via(tweeny::easing::quadraticInOut));
    }
    auto frame = [&] {
        for (size_t i = 0; i < tweens.size(); ++i) {
            Position& t = tweens[i];
            const auto& v = t.step(kFrameMillis);
            world.transforms[i]->SetLocalPosition({std::get<0>(v), std::get<1>(v), std::get<2>(v)});
            if (t.progress() >= 1.0f) t.backward();
            else if (t.progress() <= 0.0f) t.forward();
        }
    };
    frame();
    const long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    Report(state, bench::allocations.load() - before, frames, count);
    benchmark::DoNotOptimize(world.transforms[0]->localPosition());
}

// A mix closer to a scene: positions, scales, rotations and a named float of a component.
struct Volume : Component {
    float volume = 0;
    bool GetNamedProperty(std::string_view name, PropertyValue& out) const override {
        if (name != "volume") return false;
        out = volume;
        return true;
    }
    bool SetNamedProperty(std::string_view name, const PropertyValue& value) override {
        if (name != "volume") return false;
        volume = std::get<float>(value);
        return true;
    }
};

void BM_OursMixed(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world(count);
    for (int i = 0; i < count; ++i) {
        Transform* t = world.transforms[static_cast<size_t>(i)];
        Tween* made = nullptr;
        switch (i % 4) {
            case 0: made = tween::MoveLocal(t, World::Target(i), 1.0f); break;
            case 1: made = tween::Scale(t, 1.2f, 0.5f)->SetEase(Ease::OutBounce); break;
            case 2: made = tween::RotateLocal(t, {0, 0, 90}, 2.0f)->SetEase(Ease::InOutSine); break;
            default: made = tween::Float(t->gameObject()->AddComponent<Volume>(), "volume", 1, 0.5f)->SetEase(Ease::OutSine); break;
        }
        made->SetLoops(-1, LoopType::Yoyo);
    }
    TweenManager& tweens = world.engine.tweens();
    tweens.Advance(UpdateType::Normal, kFrameSeconds, kFrameSeconds);
    const long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        tweens.Advance(UpdateType::Normal, kFrameSeconds, kFrameSeconds);
        ++frames;
    }
    Report(state, bench::allocations.load() - before, frames, count);
}

BENCHMARK(BM_Ours)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tweeny)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursMixed)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Prints the console report, then tweeny's time over ours for the shared workload.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // One time per benchmark: the median when repetitions are aggregated, else the run itself.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) realTimes_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }
    void PrintRatio() const {
        auto ours = realTimes_.find("BM_Ours/10000"), theirs = realTimes_.find("BM_Tweeny/10000");
        if (ours == realTimes_.end() || theirs == realTimes_.end()) return;
        std::printf("\ntweeny / ours, 10000 quad in-out position tweens per frame: %.2f (ours is %.2fx as fast)\n",
                    theirs->second / ours->second, theirs->second / ours->second);
    }

private:
    std::map<std::string, double> realTimes_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
