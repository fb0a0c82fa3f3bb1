// Bodies and contacts: what a collision reports, to whom, and that callbacks may change the world.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelJoint2D.h"
#include "platform/physics/PhysicsTestKit.h"
#include "support/Harness.h"

using namespace engine;
using namespace physics_test;
using hayloft::test::Harness;

namespace {

struct Drop {
    BoxCollider2D* floor;
    Rigidbody2D* ball;
};

// A ball of radius 0.5 whose lowest point is 4.5 units above a static floor (top at y 0.5).
Drop BallOverFloor() {
    Drop d;
    d.floor = StaticBox("Floor", {0, 0, 0}, {10, 1});
    d.ball = Ball("Ball", {0, 5.5f, 3});
    // The logs have to be attached before any step: one added after the landing would have missed
    // the enter. Later calls to Contacts find these same logs.
    Contacts(d.floor);
    Contacts(d.ball);
    return d;
}

}  // namespace

TEST(Collision, BallDroppedOnBoxReportsOneEnterWithTheFallSpeed) {
    Harness h;
    Drop d = BallOverFloor();
    // Falling 4.5 units takes about 0.96 s, so the ball has some 2 s left to come to rest before
    // its position is read.
    h.StepSeconds(3);

    // This is about 9.4 units a second; the checks below allow 5 percent, since the simulation
    // moves in steps.
    const float fall = std::sqrt(2 * 9.81f * 4.5f);  // speed after falling 4.5 units
    ContactLog* ball = Contacts(d.ball);
    ContactLog* floor = Contacts(d.floor);
    ASSERT_EQ(ball->Count("CollisionEnter"), 1);
    ASSERT_EQ(floor->Count("CollisionEnter"), 1);
    EXPECT_EQ(ball->Count("CollisionExit") + floor->Count("CollisionExit"), 0);

    const Collision2D& seenByBall = ball->First("CollisionEnter")->collision;
    EXPECT_EQ(seenByBall.collider, d.floor);
    EXPECT_EQ(seenByBall.otherCollider, d.ball->GetComponent<Collider2D>());
    EXPECT_EQ(seenByBall.rigidbody, nullptr);  // the floor is static
    EXPECT_EQ(seenByBall.otherRigidbody, d.ball);
    EXPECT_EQ(seenByBall.gameObject, d.floor->gameObject());
    // The relative velocity is that of collider minus that of otherCollider. The ball sees a still
    // floor minus its own -9.4, hence +9.4; the floor sees the ball's -9.4 minus 0. The normal
    // changes sign between the two views in the same way.
    EXPECT_NEAR(seenByBall.relativeVelocity.y, fall, fall * 0.05f);
    EXPECT_NEAR(seenByBall.relativeVelocity.x, 0, 1e-3f);
    ASSERT_GE(seenByBall.contactCount, 1);
    EXPECT_NEAR(seenByBall.GetContact(0).point.y, 0.5f, 0.05f);
    EXPECT_NEAR(seenByBall.GetContact(0).normal.y, 1, 1e-3f);  // from the floor towards the ball

    const Collision2D& seenByFloor = floor->First("CollisionEnter")->collision;
    EXPECT_EQ(seenByFloor.collider, d.ball->GetComponent<Collider2D>());
    EXPECT_EQ(seenByFloor.rigidbody, d.ball);
    EXPECT_NEAR(seenByFloor.relativeVelocity.y, -fall, fall * 0.05f);
    EXPECT_NEAR(seenByFloor.GetContact(0).normal.y, -1, 1e-3f);

    // At rest on the floor; the transform's z is its own.
    Vector3 p = d.ball->transform()->position();
    // Floor top at 0.5 plus the radius of 0.5.
    EXPECT_NEAR(p.y, 1.0f, 0.02f);
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, 3);
    EXPECT_TRUE(d.ball->GetComponent<Collider2D>()->IsTouching(d.floor));
}

TEST(Collision, ReachesTheBodysObjectWhenTheColliderIsOnAChild) {
    Harness h;
    StaticBox("Floor", {0, 0, 0}, {10, 1});
    GameObject* cart = Place("Cart", {0, 3, 0});
    auto* body = cart->AddComponent<Rigidbody2D>();
    // The position is in world space, so the wheel sits 1 to the side of the cart and 1 below it.
    // It has no body of its own and joins the cart's, and both objects get the enter.
    GameObject* wheel = Place("Wheel", {1, 2, 0}, cart);
    wheel->AddComponent<CircleCollider2D>();
    Contacts(cart);
    Contacts(wheel);
    h.StepSeconds(2);

    EXPECT_EQ(Contacts(cart)->Count("CollisionEnter"), 1);
    EXPECT_EQ(Contacts(wheel)->Count("CollisionEnter"), 1);
    EXPECT_EQ(wheel->GetComponent<Collider2D>()->attachedRigidbody(), body);
    EXPECT_EQ(Contacts(cart)->First("CollisionEnter")->collision.otherRigidbody, body);
    // The wheel hangs 1 below the cart's origin and rests on the floor.
    EXPECT_NEAR(wheel->transform()->position().y, 1.0f, 0.05f);
    EXPECT_NEAR(cart->transform()->position().y, 2.0f, 0.05f);
}

// Whatever a callback does to the world, the step goes on and later frames work.
TEST(Collision, CallbacksMayDestroyOrDisableAnything) {
    struct Case {
        const char* title;
        // A plain function pointer, so the lambdas in the table can't capture and get what they
        // act on as arguments.
        void (*act)(GameObject* self, Collider2D* other);
    };
    const Case cases[] = {
        {"destroy own object now", [](GameObject* self, Collider2D*) { DestroyImmediate(self); }},
        {"destroy own object at frame end", [](GameObject* self, Collider2D*) { Destroy(self); }},
        {"destroy the other object now", [](GameObject*, Collider2D* other) { DestroyImmediate(other->gameObject()); }},
        {"destroy the other collider now", [](GameObject*, Collider2D* other) { DestroyImmediate(other); }},
        {"disable own collider", [](GameObject* self, Collider2D*) { self->GetComponent<Collider2D>()->SetEnabled(false); }},
        {"deactivate own object", [](GameObject* self, Collider2D*) { self->SetActive(false); }},
        {"remove own body", [](GameObject* self, Collider2D*) { DestroyImmediate(self->GetComponent<Rigidbody2D>()); }},
        {"make own body static", [](GameObject* self, Collider2D*) {
             self->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Harness h;
        StaticBox("Floor", {0, 0, 0}, {10, 1});
        // Two balls land in the same step, so the second event comes after the first callback acted.
        Rigidbody2D* a = Ball("A", {-2, 3, 0});
        Rigidbody2D* b = Ball("B", {2, 3, 0});
        int calls = 0;
        for (Rigidbody2D* rb : {a, b}) {
            GameObject* self = rb->gameObject();
            // The counter is shared by both balls and act runs once, in whichever enter comes
            // first. The comparison of what has to stand before calls++, otherwise exits would be
            // counted too.
            Contacts(self)->react = [&calls, self, act = c.act](const std::string& what, Collider2D* other) {
                if (what == "CollisionEnter" && calls++ == 0) act(self, other);
            };
        }
        h.StepSeconds(2);
        // Only one enter is certain: an act such as destroying the floor can take away the second
        // ball's landing.
        EXPECT_GE(calls, 1);
        h.StepSeconds(0.5);
    }
}

TEST(Collision, ExceptionInACallbackIsLoggedAndTheOthersStillHear) {
    struct Thrower : Component {
        void OnCollisionEnter2D(const Collision2D&) override { throw std::runtime_error("boom"); }
    };
    Harness h;
    BoxCollider2D* floor = StaticBox("Floor", {0, 0, 0}, {10, 1});
    Rigidbody2D* ball = Ball("Ball", {0, 3, 0});
    // The throwing component shares its object with one of the logs, so the test covers a listener
    // beside it as well as the one on the other collider.
    ball->gameObject()->AddComponent<Thrower>();
    Contacts(ball);
    Contacts(floor);
    h.StepSeconds(2);
    // The logged text joins the object's name and the exception's message.
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Ball: boom"));
    EXPECT_EQ(Contacts(ball)->Count("CollisionEnter"), 1);
    EXPECT_EQ(Contacts(floor)->Count("CollisionEnter"), 1);
}

TEST(Collision, LayerMatrixDecidesWhoCollides) {
    struct Case {
        const char* title;
        bool ignore;         // floor and ball layers ignore each other from the start
        bool switchLayer;    // the resting ball moves to an ignored layer after 2 s
        bool restsAtTheEnd;
    };
    const Case cases[] = {
        {"layers collide", false, false, true},
        {"layers ignore each other", true, false, false},
        {"ball moves to an ignored layer while resting", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Harness h;
        Physics2D::SetLayerName(8, "Ground");
        Physics2D::SetLayerName(9, "Things");
        Physics2D::SetLayerName(10, "Ghosts");
        Physics2D::IgnoreLayerCollision(9, 10);
        if (c.ignore) Physics2D::IgnoreLayerCollision(8, 9);
        // Asked with the layers swapped: a setting made for 8 and 9 has to hold for 9 and 8.
        EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(9, 8), c.ignore);
        BoxCollider2D* floor = StaticBox("Floor", {0, 0, 0}, {10, 1});
        floor->gameObject()->SetLayer(8);
        Rigidbody2D* ball = Ball("Ball", {0, 3, 0});
        ball->gameObject()->SetLayer(9);
        // Set while the ball is still on layer 9, so nothing changes for it until it moves to
        // layer 10.
        if (c.switchLayer) Physics2D::IgnoreLayerCollision(8, 10);
        Contacts(ball);
        h.StepSeconds(2);
        if (c.switchLayer) {
            // Stops here if the ball isn't resting, since the fall checked below would then prove
            // nothing about the layer change.
            ASSERT_NEAR(ball->position().y, 1.0f, 0.05f);
            ball->gameObject()->SetLayer(10);
        }
        h.StepSeconds(2);
        // Resting puts the centre at 1.0, so 0.9 parts a ball on the floor from one that has
        // fallen past it.
        EXPECT_EQ(ball->position().y > 0.9f, c.restsAtTheEnd) << ball->position().y;
        EXPECT_EQ(Contacts(ball)->Count("CollisionEnter"), c.ignore ? 0 : 1);
        // Moving the resting ball to an ignored layer ends its contact, which shows up as an exit.
        // A ball that ignored the floor from the start logs neither enter nor exit.
        EXPECT_EQ(Contacts(ball)->Count("CollisionExit"), c.switchLayer ? 1 : 0);
    }
}
