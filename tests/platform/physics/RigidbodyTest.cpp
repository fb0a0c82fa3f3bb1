// Rigid bodies: how each kind moves, forces and impulses, mass, teleports, copies and dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/physics/PhysicsTestKit.h"
#include "support/Harness.h"

using namespace engine;
using namespace physics_test;
using hayloft::test::Harness;

// Each test starts a fresh Harness, puts bodies into its world, steps simulated time and compares
// the result with motion worked out by hand. Settings go through the Rigidbody2D, and time passes
// only in Step and StepSeconds, so a check made before the next step proves that a call acts at
// once. Most expected values come from p = v·t and ½·g·t², with tolerances for integrating in
// steps. Several tests switch gravity off so that only the effect under test moves the body.
TEST(Rigidbody, EachKindMovesAsItShould) {
    struct Case {
        const char* title;
        // Runs before the first step on a ball that is dynamic by default. A plain function
        // pointer takes only lambdas that capture nothing.
        void (*setup)(Rigidbody2D* rb);
        Vector2 after1s;  // start at (0, 10)
        float tolerance;
    };
    // 10 - 4.905 = 5.095. Stepwise integration strays a little from this formula, so the falling
    // cases get the widest tolerances.
    const float fallen = 10 - 0.5f * 9.81f;
    const Case cases[] = {
        {"dynamic falls", [](Rigidbody2D*) {}, {0, fallen}, 0.15f},
        {"dynamic with half gravity", [](Rigidbody2D* rb) { rb->SetGravityScale(0.5f); }, {0, 10 - 0.25f * 9.81f}, 0.1f},
        {"dynamic without gravity keeps its velocity", [](Rigidbody2D* rb) {
             rb->SetGravityScale(0);
             rb->SetVelocity({2, 0});
         }, {2, 10}, 0.02f},
        {"kinematic moves by its velocity only", [](Rigidbody2D* rb) {
             // With gravity the ball would end near y 6.1 instead of 11.
             rb->SetBodyType(RigidbodyType2D::Kinematic);
             rb->SetVelocity({1, 1});
         }, {1, 11}, 0.02f},
        {"static stays", [](Rigidbody2D* rb) {
             rb->SetBodyType(RigidbodyType2D::Static);
             // The velocity is set on purpose: a static body must ignore it, and tolerance 0
             // demands the exact start position.
             rb->SetVelocity({1, 1});
         }, {0, 10}, 0},
        {"not simulated stays", [](Rigidbody2D* rb) {
             rb->SetSimulated(false);
             rb->SetVelocity({3, 0});
         }, {0, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Harness h;
        Rigidbody2D* rb = Ball("Ball", {0, 10, 0});
        c.setup(rb);
        h.StepSeconds(1);
        Vector3 p = rb->transform()->position();
        EXPECT_NEAR(p.x, c.after1s.x, c.tolerance);
        EXPECT_NEAR(p.y, c.after1s.y, c.tolerance);
        // The body and its transform must report the same place after stepping.
        EXPECT_NEAR(rb->position().x, p.x, 1e-5f);
    }
}

TEST(Rigidbody, ANotSimulatedBodyKeepsItsVelocityAndHidesFromQueries) {
    Harness h;
    Rigidbody2D* rb = Ball("Ball", {0, 0, 0});
    rb->SetGravityScale(0);
    rb->SetVelocity({3, 0});
    rb->SetSimulated(false);
    // No step has run yet, so leaving the queries takes effect inside SetSimulated itself.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    h.StepSeconds(0.5);
    rb->SetSimulated(true);
    EXPECT_NE(Physics2D::OverlapPoint({0, 0}), nullptr);
    h.StepSeconds(1);
    // Only the second after switching back on counts: 3 units/s for 1 s is 3. Moving while off
    // would give 4.5, and losing the velocity would give 0.
    EXPECT_NEAR(rb->position().x, 3, 0.1f);
}

TEST(Rigidbody, ImpulsesAndForcesChangeVelocityByMass) {
    Harness h;
    GameObject* go = Place("Crate", {0, 0, 0});
    go->AddComponent<BoxCollider2D>()->SetSize({3, 3});  // big, yet the mass stays as set
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    EXPECT_FLOAT_EQ(rb->mass(), 1);
    rb->SetMass(2);
    // 2 units of impulse on mass 2 add 1 unit/s, with no step in between.
    rb->AddForce({2, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5f) << "an impulse acts at once";

    // A force acts over the next step only: 4 units for 1 s on 2 mass is 2 units/s more.
    struct Push : Component {
        // The push is repeated in each fixed step because a force does not carry over to later
        // ones.
        void FixedUpdate() override { GetComponent<Rigidbody2D>()->AddForce({4, 0}); }
    };
    auto* push = go->AddComponent<Push>();
    h.StepSeconds(1);
    // Stops the push so that it cannot act during the steps below.
    push->SetEnabled(false);
    // 1 from the impulse plus 4 / 2 · 1 s from the force makes 3.
    EXPECT_NEAR(rb->velocity().x, 3, 0.1f);

    // Replaces the mass of 2 set by hand; the collider's 3 x 3 size now decides it.
    rb->SetUseAutoMass(true);
    h.Step();
    EXPECT_NEAR(rb->mass(), 9, 0.1f) << "area 9 at density 1";

    // Only dynamic bodies take forces.
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    // Clears the speed left from the pushes, so anything other than zero afterwards could only
    // come from the impulse.
    rb->SetVelocity({0, 0});
    rb->AddForce({5, 5}, ForceMode2D::Impulse);
    EXPECT_EQ(rb->velocity(), Vector2(0, 0));
}

TEST(Rigidbody, MovingTheTransformTeleportsAndKeepsTheVelocity) {
    Harness h;
    Rigidbody2D* rb = Ball("Ball", {0, 0, 0});
    rb->SetGravityScale(0);
    rb->SetVelocity({1, 0});
    h.StepSeconds(0.5);
    // The half unit travelled so far is dropped, and the body goes on from exactly this point.
    rb->transform()->SetPosition({10, 10, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({10, 10}), rb->GetComponent<Collider2D>()) << "queries see it there at once";
    h.StepSeconds(1);
    // 10 plus 1 unit/s for 1 s.
    EXPECT_NEAR(rb->position().x, 11, 0.05f);
    EXPECT_NEAR(rb->position().y, 10, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
}

TEST(Rigidbody, KinematicMovePositionArrivesInOneStepAndPushes) {
    Harness h;
    GameObject* paddle = Place("Paddle", {0, 0, 0});
    paddle->AddComponent<BoxCollider2D>()->SetSize({0.5f, 2});
    auto* body = paddle->AddComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Kinematic);
    Rigidbody2D* ball = Ball("Ball", {1.5f, 0, 0});
    ball->SetGravityScale(0);

    // Only a request: the body travels during the next step, at whatever speed covers the distance
    // in that time.
    body->MovePosition({0.1f, 0});
    h.driver().SetFrameSeconds(0.02);
    h.Step();
    EXPECT_NEAR(body->position().x, 0.1f, 1e-4f);
    EXPECT_NEAR(body->velocity().x, 0, 1e-5f) << "the move's speed is not kept";

    struct Sweep : Component {
        void FixedUpdate() override {
            auto* rb = GetComponent<Rigidbody2D>();
            // The target is relative to where the body is now, so each fixed step advances it by
            // another 0.05.
            rb->MovePosition(rb->position() + Vector2{0.05f, 0});
        }
    };
    paddle->AddComponent<Sweep>();
    h.StepSeconds(1);
    // From 0.1, this takes more than 46 moves of 0.05 within the second.
    EXPECT_GT(body->position().x, 2.4f);
    // Half the paddle's width is 0.25 and the ball's radius 0.5, so touching centres are 0.75
    // apart; 0.5 leaves room for some overlap.
    EXPECT_GT(ball->position().x, body->position().x + 0.5f) << "pushed ahead";
    // The ball's resistance must not push a kinematic body off its line.
    EXPECT_NEAR(body->position().y, 0, 1e-4f);
}

// A body that hangs from something moving, then is let go: the crane's way.
TEST(Rigidbody, StaticUnderAMovingParentFollowsThenFallsWhenDynamic) {
    Harness h;
    BoxCollider2D* floor = StaticBox("Floor", {0, -5, 0}, {20, 1});
    GameObject* hook = Place("Hook", {0, 3, 0});
    Rigidbody2D* load = Ball("Load", {0, 0, 0});
    // Parenting keeps the world position: the load stays at y 0 although the hook is at y 3.
    load->gameObject()->SetParent(hook);
    load->SetBodyType(RigidbodyType2D::Static);
    // Called before the fall so that the landing is in the log read at the end.
    Contacts(load);
    for (int i = 1; i <= 30; ++i) {
        // 30 moves of 0.1 carry the hook, and the load with it, to x 3.
        hook->transform()->SetPosition({0.1f * static_cast<float>(i), 3, 0});
        h.Step();
    }
    EXPECT_NEAR(load->position().x, 3, 1e-4f);
    EXPECT_NEAR(load->position().y, 0, 1e-4f);
    // Let go first, so the load falls on its own from where it hangs.
    load->gameObject()->SetParent(nullptr);
    load->SetBodyType(RigidbodyType2D::Dynamic);
    h.StepSeconds(2);
    // The floor's top is at -4.5 and the radius is 0.5. A fall of 4 units takes about 0.9 s, so 2
    // s leave time to settle.
    EXPECT_NEAR(load->position().y, -4, 0.05f);
    // Being carried along gives no sideways speed, so it drops straight down.
    EXPECT_NEAR(load->position().x, 3, 0.05f);
    EXPECT_EQ(Contacts(load)->Count("CollisionEnter"), 1);
    EXPECT_EQ(Contacts(load)->First("CollisionEnter")->collision.collider, floor);
}

TEST(Rigidbody, CopiesStartAtRestWithTheSameSettings) {
    Harness h;
    GameObject* templ = Place("Seed", {0, 0, 0});
    // Done before the components are added, so the template's body and collider never become
    // active.
    templ->SetActive(false);
    templ->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    auto* rb = templ->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0.5f);
    rb->SetMass(3);
    // Must not reach the copies; a copy that kept it would be about 5 units further right after a
    // second.
    rb->SetVelocity({5, 0});
    GameObject* a = Instantiate(templ);
    GameObject* b = Instantiate(templ);
    a->transform()->SetPosition({-2, 0, 0});
    b->transform()->SetPosition({2, 0, 0});
    a->SetActive(true);
    b->SetActive(true);
    h.StepSeconds(1);
    for (GameObject* copy : {a, b}) {
        auto* crb = copy->GetComponent<Rigidbody2D>();
        EXPECT_FLOAT_EQ(crb->gravityScale(), 0.5f);
        EXPECT_FLOAT_EQ(crb->mass(), 3);
        EXPECT_NEAR(crb->velocity().x, 0, 1e-5f);
        // Half gravity for 1 s: 0.5 · 0.5 · 9.81 is about 2.45 down.
        EXPECT_NEAR(crb->position().y, -0.25f * 9.81f, 0.1f);
    }
    EXPECT_NEAR(a->transform()->position().x, -2, 1e-4f);
    EXPECT_NEAR(b->transform()->position().x, 2, 1e-4f);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr) << "the inactive template is not in the world";
}

TEST(Rigidbody, DumpShowsVelocityTriggerAndEnabled) {
    Harness h;
    Rigidbody2D* rb = Ball("Ball", {0, 0, 0});
    rb->SetGravityScale(0);
    rb->SetVelocity({1.5f, -2});
    auto* collider = rb->GetComponent<Collider2D>();
    collider->SetIsTrigger(true);
    collider->SetEnabled(false);
    nlohmann::json body, shape;
    rb->DumpState(body);
    collider->DumpState(shape);
    // Comparing whole objects also proves that nothing else, such as the gravity scale, is dumped.
    // 1.5 and -2 are exact in binary, so no tolerance is needed.
    EXPECT_EQ(body, nlohmann::json::parse(R"({"velocity": [1.5, -2.0]})"));
    EXPECT_EQ(shape, nlohmann::json::parse(R"({"trigger": true, "enabled": false})"));
}

// Gravity and the bounce threshold are applied at run time; the fixed settings are only kept.
TEST(Rigidbody, RunTimeSettingsApply) {
    struct Case {
        const char* title;
        float velocityThreshold;
        bool bounces;
    };
    const Case cases[] = {{"slow impacts bounce under a low threshold", 0.5f, true},
                          {"and stop dead under a high one", 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Harness h;
        StaticBox("Floor", {0, 0, 0}, {10, 1});
        // At rest its centre is at 0.5 + 0.5 = 1, so it drops 0.2, and √(2 · 9.81 · 0.2) is about
        // 1.98. That speed lies between the two thresholds.
        Rigidbody2D* ball = Ball("Ball", {0, 1.2f, 0});  // lands at about 2 units/s
        ball->GetComponent<Collider2D>()->SetMaterial({0.4f, 1});
        // The world is already running when the threshold changes, so the new value has to be
        // picked up later.
        h.Step();
        Physics2D::settings().velocityThreshold = c.velocityThreshold;
        float highest = 0;
        bool landed = false;
        for (int i = 0; i < 120; ++i) {
            h.Step();
            // The ball starts above 1.1, so heights count only once it moves upward, which takes a
            // bounce. Without one, highest stays 0.
            if (ball->velocity().y > 0.5f) landed = true;
            if (landed) highest = std::max(highest, ball->position().y);
        }
        // 1.1 lies halfway between resting at 1 and the starting height of 1.2.
        EXPECT_EQ(highest > 1.1f, c.bounces) << highest;
    }

    Harness h;
    Rigidbody2D* ball = Ball("Ball", {0, 0, 0});
    // Turned upside down, gravity lifts the ball by the 4.905 it would otherwise fall.
    Physics2D::SetGravity({0, 9.81f});
    Physics2D::settings().positionIterations = 6;
    Physics2D::settings().baumgarteScale = 1;  // kept, not used
    h.StepSeconds(1);
    EXPECT_NEAR(ball->position().y, 0.5f * 9.81f, 0.15f);
    EXPECT_FLOAT_EQ(Physics2D::settings().baumgarteScale, 1);
}
