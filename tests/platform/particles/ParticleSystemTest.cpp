// Particle systems: emission by rate and bursts, lifetime, gravity, collisions and sub-emitters.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// Gives a system that emits nothing by itself and whose particles stand still for a life of 1
// second. A test switches on just what it checks, so counts come from its own rate, bursts or Emit
// calls.
ParticleSystem* MakeSystem(const char* name, Vector3 at = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.startSpeed = 0;
    ps->main.startLifetime = 1;
    ps->emission.rateOverTime = 0;
    return ps;
}

TEST(Particles, RateAndBurstsEmitOnTime) {
    Harness h;
    ParticleSystem* ps = MakeSystem("Rain");
    ps->main.startLifetime = 10;
    ps->emission.rateOverTime = 30;
    // Twenty particles at 0.5 s and again 0.25 s later. With 30 a second from the rate, 0.45 s
    // gives 13, 0.55 s gives 16 + 20 and 0.8 s gives 24 + 40. The lifetime of 10 s keeps particles
    // from expiring in between.
    ps->emission.bursts.push_back({0.5f, 20, 2, 0.25f});
    h.StepSeconds(0.45);
    EXPECT_NEAR(ps->particleCount(), 13, 1);
    h.StepSeconds(0.1);
    EXPECT_NEAR(ps->particleCount(), 16 + 20, 1);
    h.StepSeconds(0.25);
    EXPECT_NEAR(ps->particleCount(), 24 + 40, 1);
    ps->Stop();
    int before = ps->particleCount();
    h.StepSeconds(0.5);
    EXPECT_EQ(ps->particleCount(), before) << "stopped: no new particles, old ones live on";
    EXPECT_TRUE(ps->IsAlive());
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(Particles, LifetimeGravityAndColourOverLife) {
    Harness h;
    ParticleSystem* ps = MakeSystem("Drop", {0, 5, 0});
    ps->main.gravityModifier = 1;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.end = Color{1, 1, 1, 0};
    ps->shape.shapeType = ParticleSystem::ShapeType::Point;
    ps->Emit(1);
    h.StepSeconds(0.5);
    ASSERT_EQ(ps->particleCount(), 1);
    const auto& p = ps->particles()[0];
    // Free fall from y 5 for half a second: 0.5 * 9.81 * 0.25 is about 1.23, so y is near 3.77.
    // Alpha runs from 1 to 0 over a life of 1 s and is half way. The next 0.55 s take the age past
    // that life.
    EXPECT_NEAR(p.position.y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(p.color().a, 0.5f, 0.03f);
    h.StepSeconds(0.55);
    EXPECT_EQ(ps->particleCount(), 0);
}

// A floor at y = 0 owned by the object "Floor", standing in for the physics query.
GameObject* g_floor = nullptr;
bool FloorQuery(Vector2 from, Vector2 to, float, int layerMask, ParticleCollisionEvent& hit) {
    if (!(layerMask & 1) || !(from.y > 0 && to.y <= 0)) return false;
    // The check above lets through only a downward crossing, so the divisor is above zero and t is
    // above 0 and at most 1. From y 0.1 to y -0.1 it is 0.1 / 0.2 = 0.5, and the hit lies midway.
    float t = from.y / (from.y - to.y);
    hit.intersection = Vector3(Vector2::Lerp(from, to, t));
    hit.normal = {0, 1, 0};
    hit.colliderObject = g_floor;
    return true;
}

// Counts callbacks and particle hits apart: one callback covers an object, and the list fetched
// inside it holds the hits on that object.
struct HitCounter : Component {
    int messages = 0, events = 0;
    void OnParticleCollision(GameObject* other) override {
        ++messages;
        std::vector<ParticleCollisionEvent> list;
        events += GetComponent<ParticleSystem>()->GetCollisionEvents(other, list);
    }
};

TEST(Particles, CollisionsAreReportedPerObjectWithCountsAndSubEmittersSwitchOff) {
    Harness h;
    ParticleSystem::SetCollisionQuery(&FloorQuery);
    g_floor = GameObject::Create("Floor");
    ParticleSystem* splash = MakeSystem("Splash");
    splash->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ParticleSystem* water = MakeSystem("Water", {0, 0.5f, 0});
    water->main.startSpeed = 10;
    water->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    water->shape.shapeType = ParticleSystem::ShapeType::Point;
    water->transform()->SetEulerAngles({0, 0, 180});  // pointing down
    water->collision.enabled = true;
    water->collision.lifetimeLoss = 1;
    water->subEmitters.emitters.push_back({ParticleSystem::SubEmitter::Trigger::Collision, splash, 2});
    auto* counter = water->gameObject()->AddComponent<HitCounter>();
    water->Emit(5);
    // At speed 10 the drop of 0.5 takes 0.05 s, so the steps have to cover more than that. The
    // five particles land together, which gives five events in a single message, and each hit
    // makes the splash system emit 2: 5 * 2 = 10.
    h.Step(6);
    EXPECT_EQ(counter->events, 5);
    EXPECT_EQ(counter->messages, 1) << "one message for the one object hit";
    EXPECT_EQ(water->particleCount(), 0) << "a full lifetime loss kills on impact";
    EXPECT_EQ(splash->particleCount(), 10);

    water->subEmitters.enabled = false;
    water->Emit(5);
    h.Step(6);
    EXPECT_EQ(counter->events, 10);
    EXPECT_EQ(splash->particleCount(), 10) << "sub-emitters switched off emit nothing";
    // The value is a mask, so 2 selects layer 1 alone and FloorQuery's test of bit 0 fails.
    water->collision.collidesWith = 2;  // the floor is on layer 0 only
    water->Emit(1);
    h.Step(6);
    EXPECT_EQ(counter->events, 10);
    ParticleSystem::SetCollisionQuery(nullptr);  // the physics world installs its own when it starts
}

TEST(Particles, PauseFreezesAndPlayOnAwakeStarts) {
    Harness h;
    ParticleSystem* ps = MakeSystem("Dust");
    EXPECT_TRUE(ps->isPlaying());
    ps->emission.rateOverTime = 60;
    // Five seconds of life outlast the test, so a change in the count can only come from emission.
    ps->main.startLifetime = 5;
    h.StepSeconds(0.5);
    int n = ps->particleCount();
    ps->Pause();
    h.StepSeconds(0.5);
    EXPECT_EQ(ps->particleCount(), n);
    EXPECT_TRUE(ps->isPaused());
    ps->Play();
    h.StepSeconds(0.5);
    EXPECT_GT(ps->particleCount(), n);
}

}  // namespace

// Drawn: a yellow burst shows where its particles are and nowhere else.
#include "platform/render/RenderFixture.h"

namespace hayloft::test {
namespace {

class ParticleDrawTest : public RenderTest {};

TEST_F(ParticleDrawTest, ParticlesAreDrawnAsTintedDots) {
    engine::ParticleSystem* ps = nullptr;
    // The builder sets ps through the captured reference, so it must have run before Emit is
    // called below. With speed 0 and a point shape the three particles stay at the object's
    // position, whose pixel is sampled.
    h.BuildScene("Dots", [&](engine::Scene&) {
        MakeCamera();
        auto* go = engine::GameObject::Create("Sparkle");
        go->transform()->SetPosition({2, 1, 0});
        ps = go->AddComponent<engine::ParticleSystem>();
        ps->main.startSpeed = 0;
        ps->main.startSize = 1.0f;
        ps->main.startColor = engine::Color{1, 1, 0, 1};
        ps->shape.shapeType = engine::ParticleSystem::ShapeType::Point;
        ps->emission.rateOverTime = 0;
    });
    ps->Emit(3);
    h.Step();
    auto shot = render->Capture();
    ASSERT_TRUE(shot);
    engine::Vector2 at = ToScreen({2, 1});
    EXPECT_TRUE(Near(shot->GetPixel32(static_cast<int>(at.x), static_cast<int>(at.y)), {255, 255, 26, 255}, 40));
    engine::Vector2 away = ToScreen({-2, 1});
    EXPECT_TRUE(Near(shot->GetPixel32(static_cast<int>(away.x), static_cast<int>(away.y)), {26, 26, 26, 255}));
}

}  // namespace
}  // namespace hayloft::test

// With the real physics query: a burst aimed at a box collider reports its hits.
#include "platform/physics/BoxCollider2D.h"

namespace {

TEST(ParticlesWithPhysics, ABurstAimedAtAColliderReportsHitsWithCounts) {
    Harness h;
    GameObject* pot = GameObject::Create("Pot");
    pot->transform()->SetPosition({0, -3, 0});
    pot->AddComponent<BoxCollider2D>()->SetSize({4, 1});
    ParticleSystem* water = MakeSystem("Water", {0, 0, 0});
    water->main.startSpeed = 8;
    water->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    water->shape.shapeType = ParticleSystem::ShapeType::Point;
    water->transform()->SetEulerAngles({0, 0, 180});
    water->collision.enabled = true;
    water->collision.lifetimeLoss = 1;
    auto* counter = water->gameObject()->AddComponent<HitCounter>();
    water->emission.bursts.push_back({0, 12, 1, 0});
    water->Play();
    // The pot's top is at y -2.5, which the burst reaches at speed 8 after about 0.31 s, within
    // the life of 1 s. A full lifetime loss ends each particle at its first hit, so 12 particles
    // give 12 events; how many messages carry them is left open.
    h.StepSeconds(1.0);
    EXPECT_EQ(counter->events, 12);
    EXPECT_GE(counter->messages, 1);
}

}  // namespace
