// Per-frame cost of 2,000 live particles that collide with colliders through the physics layer.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Headless.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider2D.h"

using namespace engine;

namespace {

void BM_ParticlesWithCollisions(benchmark::State& state) {
    Engine engine;
    HeadlessDriver driver(engine);
    // A floor and a few pots for the spray to land on.
    for (int i = 0; i < 5; ++i) {
        GameObject* pot = GameObject::Create("Pot");
        pot->transform()->SetPosition({-8.0f + 4.0f * static_cast<float>(i), -5, 0});
        pot->AddComponent<BoxCollider2D>()->SetSize({2, 1});
    }
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -7, 0});
    floor->AddComponent<BoxCollider2D>()->SetSize({40, 1});
    auto* spray = GameObject::Create("Spray")->AddComponent<ParticleSystem>();
    spray->main.maxParticles = 2000;
    spray->main.startLifetime = 1000;  // they live on, bouncing, so the count stays at 2,000
    spray->main.startSpeed = MinMaxFloat(2, 6);
    spray->main.gravityModifier = 1;
    spray->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    spray->shape.shapeType = ParticleSystem::ShapeType::Circle;
    spray->shape.radius = 8;
    spray->emission.rateOverTime = 0;
    spray->collision.enabled = true;
    spray->collision.bounce = 0.6f;
    spray->Emit(2000);
    driver.Step(10);
    for (auto _ : state) driver.Step();
    state.counters["particles"] = spray->particleCount();
}
BENCHMARK(BM_ParticlesWithCollisions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
