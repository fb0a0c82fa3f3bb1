// Particle systems collide with the physics colliders through the query the world installs.
#include <gtest/gtest.h>

#include "platform/particles/ParticleSystem.h"
#include "platform/physics/PhysicsTestKit.h"
#include "support/Harness.h"

using namespace engine;
using namespace physics_test;
using hayloft::test::Harness;

namespace {

struct Hits : Component {
    std::vector<std::string> objects;
    void OnParticleCollision(GameObject* other) override { objects.push_back(other->name()); }
};

}  // namespace

TEST(ParticleCollision, ParticlesHitSolidCollidersOnTheirLayersOnly) {
    Harness h;
    StaticBox("Floor", {0, 0, 0}, {10, 1});
    BoxCollider2D* mist = StaticBox("Mist", {0, 2, 0}, {10, 0.5f});  // a trigger: passed through
    mist->SetIsTrigger(true);
    BoxCollider2D* shelf = StaticBox("Shelf", {3, 2, 0}, {2, 0.5f});  // on a layer the water skips
    shelf->gameObject()->SetLayer(8);
    GameObject* go = Place("Water", {0, 4, 0});
    auto* water = go->AddComponent<ParticleSystem>();
    water->main.startSpeed = 6;
    water->main.startLifetime = 3;
    water->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    water->emission.rateOverTime = 0;
    water->shape.shapeType = ParticleSystem::ShapeType::Point;
    water->transform()->SetEulerAngles({0, 0, 180});  // pointing down
    water->collision.enabled = true;
    water->collision.collidesWith = ~(1 << 8);
    water->collision.lifetimeLoss = 1;
    auto* hits = go->AddComponent<Hits>();
    water->Emit(3);
    h.StepSeconds(1);
    EXPECT_EQ(hits->objects, std::vector<std::string>{"Floor"});
    EXPECT_EQ(water->particleCount(), 0);

    // Over the shelf, with the shelf's layer on: it stops them first.
    water->collision.collidesWith = Physics2D::kAllLayers;
    water->transform()->SetPosition({3, 4, 0});
    hits->objects.clear();
    water->Emit(3);
    h.StepSeconds(1);
    EXPECT_EQ(hits->objects, std::vector<std::string>{"Shelf"});
}
