// Cost of a physics step (sync, Box2D, write-back, callbacks) with 200 dynamic bodies, and of a
// point query against them. Aim: a step under 0.5 ms.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

#include "CountingAllocator.h"

using namespace engine;

namespace {

constexpr int kBodies = 200;
constexpr float kStep = 0.02f;

// Walls and a floor, and 200 bodies (circles and boxes, alternating) in a grid above it.
struct Pile {
    std::vector<Rigidbody2D*> bodies;
    std::vector<Vector3> starts;

    Pile() {
        auto wall = [](Vector3 at, Vector2 size) {
            GameObject* go = GameObject::Create("Wall");
            go->transform()->SetPosition(at);
            go->AddComponent<BoxCollider2D>()->SetSize(size);
        };
        wall({0, -0.5f, 0}, {14, 1});
        wall({-7, 5, 0}, {1, 12});
        wall({7, 5, 0}, {1, 12});
        for (int i = 0; i < kBodies; ++i) {
            GameObject* go = GameObject::Create("Body");
            Vector3 at{-5.7f + 0.6f * static_cast<float>(i % 20), 1 + 0.6f * static_cast<float>(i / 20), 0};
            go->transform()->SetPosition(at);
            if (i % 2) go->AddComponent<BoxCollider2D>()->SetSize({0.45f, 0.45f});
            else go->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
            bodies.push_back(go->AddComponent<Rigidbody2D>());
            starts.push_back(at);
        }
    }
    void Reset() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->transform()->SetPosition(starts[i]);
            bodies[i]->transform()->SetRotation(Quaternion::identity());
            bodies[i]->SetVelocity({0, 0});
            bodies[i]->SetAngularVelocity(0);
        }
    }
};

void Settle(PhysicsWorld& world, int steps) {
    for (int i = 0; i < steps; ++i) world.FixedStep(kStep);
}

// From the drop through the landing to the heap: 4 s of simulation, then again from the top.
void BM_Step200Falling(benchmark::State& state) {
    Engine engine;
    Pile pile;
    PhysicsWorld& world = PhysicsWorld::Instance();
    int step = 0;
    for (auto _ : state) {
        if (++step == 200) {
            state.PauseTiming();
            pile.Reset();
            step = 0;
            state.ResumeTiming();
        }
        world.FixedStep(kStep);
    }
}
BENCHMARK(BM_Step200Falling)->Unit(benchmark::kMicrosecond);

// A settled heap that may not sleep: every body and contact is solved each step.
void BM_Step200AwakeHeap(benchmark::State& state) {
    Engine engine;
    Pile pile;
    PhysicsWorld& world = PhysicsWorld::Instance();
    Physics2D::settings().allowSleeping = false;
    Settle(world, 300);
    long before = bench::allocations.load();
    for (auto _ : state) world.FixedStep(kStep);
    state.counters["allocs_per_step"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Step200AwakeHeap)->Unit(benchmark::kMicrosecond);

// The same heap asleep, as it is most of the time in the game.
void BM_Step200SleepingHeap(benchmark::State& state) {
    Engine engine;
    Pile pile;
    PhysicsWorld& world = PhysicsWorld::Instance();
    Settle(world, 600);
    for (auto _ : state) world.FixedStep(kStep);
}
BENCHMARK(BM_Step200SleepingHeap)->Unit(benchmark::kMicrosecond);

// The scene-to-Box2D sync alone, nothing having moved (each step and query pays it).
void BM_Sync200Unchanged(benchmark::State& state) {
    Engine engine;
    Pile pile;
    PhysicsWorld& world = PhysicsWorld::Instance();
    Settle(world, 600);
    for (auto _ : state) world.Sync(true);
}
BENCHMARK(BM_Sync200Unchanged)->Unit(benchmark::kMicrosecond);

// A touch's hit test: a zero-direction ray into the heap (every query syncs the world first).
void BM_ZeroDirectionRaycast(benchmark::State& state) {
    Engine engine;
    Pile pile;
    PhysicsWorld& world = PhysicsWorld::Instance();
    Settle(world, 600);
    std::vector<RaycastHit2D> hits(10);
    for (auto _ : state) benchmark::DoNotOptimize(Physics2D::Raycast({0.1f, 0.3f}, {0, 0}, hits));
}
BENCHMARK(BM_ZeroDirectionRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
