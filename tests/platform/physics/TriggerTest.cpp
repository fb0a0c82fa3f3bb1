// Triggers: enter, stay and exit, and what switching things off does to them.
#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestKit.h"
#include "support/Harness.h"

using namespace engine;
using namespace physics_test;
using hayloft::test::Harness;

namespace {

struct Zone {
    BoxCollider2D* zone;
    Rigidbody2D* ball;
};

// A static trigger box 1 unit tall around y 2, and a ball: falling from above, or floating inside.
Zone ZoneAndBall(bool floating) {
    Zone z;
    z.zone = StaticBox("Zone", {0, 2, 0}, {4, 1});
    z.zone->SetIsTrigger(true);
    z.ball = Ball("Ball", {0, floating ? 2.0f : 6.0f, 0}, 0.25f);
    if (floating) z.ball->SetGravityScale(0);
    Contacts(z.zone);
    Contacts(z.ball);
    return z;
}

}  // namespace

TEST(Trigger, BallFallingThroughEntersOnceStaysAndExitsOnce) {
    Harness h;
    Zone z = ZoneAndBall(false);
    h.StepSeconds(3);
    for (ContactLog* log : {Contacts(z.zone), Contacts(z.ball)}) {
        EXPECT_EQ(log->Count("TriggerEnter"), 1);
        EXPECT_EQ(log->Count("TriggerExit"), 1);
        EXPECT_GE(log->Count("TriggerStay"), 1);
        EXPECT_EQ(log->Count("CollisionEnter"), 0);
    }
    EXPECT_EQ(Contacts(z.zone)->First("TriggerEnter")->other, "Ball");
    EXPECT_EQ(Contacts(z.ball)->First("TriggerEnter")->other, "Zone");
    // Enter, then stays, then exit: in that order.
    const auto& e = Contacts(z.zone)->entries;
    EXPECT_EQ(e.front().what, "TriggerEnter");
    EXPECT_EQ(e.back().what, "TriggerExit");
    EXPECT_LT(z.ball->position().y, 0);  // passed through
}

// Switching the ball off inside the zone tells both sides; switching it on enters again.
TEST(Trigger, SwitchingOffInsideEndsTheContact) {
    struct Case {
        const char* title;
        void (*off)(Rigidbody2D* ball);
        void (*on)(Rigidbody2D* ball);  // null: it stays off
        bool ballHearsExit;             // an inactive object hears nothing
        bool ballInQueries;             // while off
    };
    const Case cases[] = {
        {"collider disabled", [](Rigidbody2D* b) { b->GetComponent<Collider2D>()->SetEnabled(false); },
         [](Rigidbody2D* b) { b->GetComponent<Collider2D>()->SetEnabled(true); }, true, false},
        {"object deactivated", [](Rigidbody2D* b) { b->gameObject()->SetActive(false); },
         [](Rigidbody2D* b) { b->gameObject()->SetActive(true); }, false, false},
        {"body not simulated", [](Rigidbody2D* b) { b->SetSimulated(false); },
         [](Rigidbody2D* b) { b->SetSimulated(true); }, true, false},
        // Its collider is static now, and static colliders do not meet.
        {"body removed", [](Rigidbody2D* b) { DestroyImmediate(b); }, nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Harness h;
        Zone z = ZoneAndBall(true);
        GameObject* ball = z.ball->gameObject();
        h.StepSeconds(0.5);
        ASSERT_EQ(Contacts(z.zone)->Count("TriggerEnter"), 1);
        c.off(z.ball);
        EXPECT_EQ(Physics2D::OverlapPointAll({0, 2}).size(), c.ballInQueries ? 2u : 1u);
        h.StepSeconds(0.5);
        EXPECT_EQ(Contacts(z.zone)->Count("TriggerExit"), 1);
        EXPECT_EQ(Contacts(ball)->Count("TriggerExit"), c.ballHearsExit ? 1 : 0);
        int stays = Contacts(z.zone)->Count("TriggerStay");
        h.StepSeconds(0.5);
        EXPECT_EQ(Contacts(z.zone)->Count("TriggerStay"), stays) << "no stay while off";
        if (!c.on) continue;
        c.on(z.ball);
        h.StepSeconds(0.5);
        EXPECT_EQ(Contacts(z.zone)->Count("TriggerEnter"), 2);
        EXPECT_GT(Contacts(z.zone)->Count("TriggerStay"), stays);
    }
}

TEST(Trigger, DestroyedPartnerCountsAsNone) {
    Harness h;
    Zone z = ZoneAndBall(true);
    h.StepSeconds(0.5);
    Destroy(z.ball->gameObject());
    h.StepSeconds(0.5);
    EXPECT_EQ(Contacts(z.zone)->Count("TriggerExit"), 0);
    int stays = Contacts(z.zone)->Count("TriggerStay");
    h.StepSeconds(0.5);
    EXPECT_EQ(Contacts(z.zone)->Count("TriggerStay"), stays);
}

// Rebuilding a shape while something is inside (a zone that grows) is not leaving and entering.
TEST(Trigger, ReshapingKeepsTheContact) {
    Harness h;
    Zone z = ZoneAndBall(true);
    h.StepSeconds(0.2);
    for (int i = 0; i < 20; ++i) {
        z.zone->SetSize({4 + 0.1f * static_cast<float>(i), 1});
        z.zone->transform()->SetLocalScale({1 + 0.01f * static_cast<float>(i), 1, 1});
        h.Step();
    }
    EXPECT_EQ(Contacts(z.zone)->Count("TriggerEnter"), 1);
    EXPECT_EQ(Contacts(z.zone)->Count("TriggerExit"), 0);
    // Shrunk away from the ball, it does leave.
    z.zone->SetSize({0.1f, 0.1f});
    z.zone->SetOffset({1.5f, 0});
    h.StepSeconds(0.2);
    EXPECT_EQ(Contacts(z.zone)->Count("TriggerExit"), 1);
    EXPECT_EQ(Contacts(z.ball)->Count("TriggerExit"), 1);
}

TEST(Trigger, TurningACollisionIntoATriggerEndsItFirst) {
    Harness h;
    BoxCollider2D* floor = StaticBox("Floor", {0, 0, 0}, {10, 1});
    Rigidbody2D* ball = Ball("Ball", {0, 1.5f, 0});
    Contacts(ball);
    h.StepSeconds(1);
    ASSERT_EQ(Contacts(ball)->Count("CollisionEnter"), 1);
    floor->SetIsTrigger(true);
    h.StepSeconds(0.1);
    EXPECT_EQ(Contacts(ball)->Count("CollisionExit"), 1);
    EXPECT_EQ(Contacts(ball)->Count("TriggerEnter"), 1);
    h.StepSeconds(1);
    EXPECT_LT(ball->position().y, 0);  // falls through now
}

// A resting body falls asleep; a static trigger moved onto it or away from it must still count.
TEST(Trigger, MovingAStaticTriggerReachesASleepingBody) {
    Harness h;
    Zone z = ZoneAndBall(true);
    h.StepSeconds(2);
    ASSERT_TRUE(z.ball->IsSleeping());
    z.zone->transform()->SetPosition({10, 2, 0});
    h.StepSeconds(0.2);
    EXPECT_EQ(Contacts(z.ball)->Count("TriggerExit"), 1);
    h.StepSeconds(2);
    ASSERT_TRUE(z.ball->IsSleeping());
    z.zone->transform()->SetPosition({0, 2, 0});
    h.StepSeconds(0.2);
    EXPECT_EQ(Contacts(z.ball)->Count("TriggerEnter"), 2);
}
