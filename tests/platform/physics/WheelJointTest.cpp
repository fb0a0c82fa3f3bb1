// The wheel joint: a car on a slope rolls on its wheels when the joints are on and slides on its
// belly when they are off (the garage switches wheel physics off that way: joint off, wheel body
// static, so the wheels just ride along with the chassis).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsTestKit.h"
#include "platform/physics/WheelJoint2D.h"
#include "support/Harness.h"

using namespace engine;
using namespace physics_test;
using hayloft::test::Harness;

namespace {

constexpr float kSlope = -30;  // degrees: down to the right
constexpr float kWheelRadius = 0.4f;

struct Car {
    Rigidbody2D* chassis;
    Rigidbody2D* wheels[2];
    WheelJoint2D* joints[2];
};

Vector2 Along(float degrees) { return {std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)}; }

// A long slope and, above it, a chassis with two wheels (children of the chassis), parallel to it.
Car CarOnSlope(float slopeDegrees = kSlope) {
    BoxCollider2D* slope = StaticBox("Slope", {0, 0, 0}, {60, 1});
    slope->transform()->SetEulerAngles({0, 0, slopeDegrees});
    Vector2 x = Along(slopeDegrees), y = Along(slopeDegrees + 90);
    Vector2 at = x * -15 + y * (0.5f + 0.05f + 2 * kWheelRadius + 0.6f);
    Car car;
    GameObject* body = Place("Chassis", {at.x, at.y, 0});
    body->transform()->SetEulerAngles({0, 0, slopeDegrees});
    body->AddComponent<BoxCollider2D>()->SetSize({2.4f, 0.5f});
    car.chassis = body->AddComponent<Rigidbody2D>();
    for (int i = 0; i < 2; ++i) {
        Vector2 local{i == 0 ? -0.9f : 0.9f, -0.6f - kWheelRadius};
        GameObject* wheel = Place(i == 0 ? "RearWheel" : "FrontWheel", {}, body);
        wheel->transform()->SetLocalPosition({local.x, local.y, 0});
        wheel->AddComponent<CircleCollider2D>()->SetRadius(kWheelRadius);
        car.wheels[i] = wheel->AddComponent<Rigidbody2D>();
        car.wheels[i]->SetMass(0.3f);
        car.joints[i] = body->AddComponent<WheelJoint2D>();
        car.joints[i]->SetConnectedBody(car.wheels[i]);
        car.joints[i]->SetAnchor(local);
    }
    Contacts(body);
    return car;
}

void SetWheelPhysics(Car& car, bool on) {
    for (int i = 0; i < 2; ++i) {
        car.joints[i]->SetEnabled(on);
        car.wheels[i]->SetBodyType(on ? RigidbodyType2D::Dynamic : RigidbodyType2D::Static);
    }
}

}  // namespace

TEST(WheelJoint, CarRollsDownASlopeWithJointsOnAndSlidesWithThemOff) {
    float travelled[2] = {};
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "joints on" : "joints off");
        Harness h;
        Car car = CarOnSlope();
        SetWheelPhysics(car, on);
        Vector2 start = car.chassis->position();
        h.StepSeconds(2);
        Vector2 down = Along(kSlope);
        float distance = Vector2::Dot(car.chassis->position() - start, down);
        float speed = Vector2::Dot(car.chassis->velocity(), down);
        travelled[on ? 0 : 1] = distance;
        EXPECT_GT(distance, 1) << "it went down the slope";
        ContactLog* chassis = Contacts(car.chassis);
        if (on) {
            EXPECT_TRUE(car.joints[0]->isActive());
            EXPECT_EQ(chassis->Count("CollisionEnter"), 0) << "the belly never touches the slope";
            // Rolling: the wheels turn as fast as the car goes (clockwise, going right).
            for (Rigidbody2D* wheel : car.wheels) {
                float rim = -wheel->angularVelocity() * kDeg2Rad * kWheelRadius;
                EXPECT_NEAR(rim, speed, std::abs(speed) * 0.1f);
            }
            // The wheels stay under the chassis.
            Vector2 rear = car.wheels[0]->position() - car.chassis->position();
            EXPECT_NEAR(rear.magnitude(), Vector2(-0.9f, -1.0f).magnitude(), 0.15f);
        } else {
            EXPECT_FALSE(car.joints[0]->isActive());
            ASSERT_EQ(chassis->Count("CollisionEnter"), 1) << "the belly lands on the slope";
            EXPECT_EQ(chassis->First("CollisionEnter")->other, "Slope");
            EXPECT_NEAR(car.chassis->angularVelocity(), 0, 5) << "sliding, not tumbling";
            // The static wheels kept their place under the chassis.
            Vector3 rear = car.chassis->transform()->InverseTransformPoint(car.wheels[0]->transform()->position());
            EXPECT_NEAR(rear.x, -0.9f, 1e-3f);
            EXPECT_NEAR(rear.y, -1.0f, 1e-3f);
        }
    }
    EXPECT_GT(travelled[0], travelled[1] * 1.3f) << "rolling is faster than sliding";
}

TEST(WheelJoint, SwitchingOffMidwayDropsTheChassis) {
    Harness h;
    Car car = CarOnSlope();
    h.StepSeconds(1);
    ASSERT_EQ(Contacts(car.chassis)->Count("CollisionEnter"), 0);
    SetWheelPhysics(car, false);
    h.StepSeconds(1);
    EXPECT_EQ(Contacts(car.chassis)->Count("CollisionEnter"), 1);
    EXPECT_FALSE(car.joints[0]->isActive());
}

TEST(WheelJoint, MotorDrivesTheWheels) {
    Harness h;
    Car car = CarOnSlope(0);
    for (WheelJoint2D* j : car.joints) {
        j->SetUseMotor(true);
        j->SetMotor({360, 2.5f});  // counter-clockwise: drives left; gentle enough not to tip the car
    }
    Vector2 start = car.chassis->position();
    h.StepSeconds(3);
    float rim = 2 * 3.14159265f * kWheelRadius;  // one turn a second
    EXPECT_NEAR(car.joints[0]->jointSpeed(), 360, 10);
    EXPECT_NEAR(car.chassis->velocity().x, -rim, rim * 0.1f);
    EXPECT_LT(car.chassis->position().x, start.x - 3);
    EXPECT_NEAR(car.chassis->rotation(), 0, 10) << "on its wheels";
    car.joints[0]->SetUseMotor(false);
    car.joints[1]->SetUseMotor(false);
    h.StepSeconds(0.5);
    EXPECT_LT(car.chassis->velocity().x, 0) << "rolls on when the motor stops";
}

TEST(WheelJoint, LosingAWheelLetsTheChassisDrop) {
    Harness h;
    Car car = CarOnSlope(0);
    h.StepSeconds(0.5);
    ASSERT_TRUE(car.joints[1]->isActive());
    DestroyImmediate(car.wheels[1]->gameObject());
    h.StepSeconds(1);
    EXPECT_FALSE(car.joints[1]->isActive()) << "not re-made against the world";
    EXPECT_TRUE(car.joints[0]->isActive());
    ASSERT_EQ(Contacts(car.chassis)->Count("CollisionEnter"), 1) << "its front end comes down";
    EXPECT_EQ(Contacts(car.chassis)->First("CollisionEnter")->other, "Slope");
}
