/*
 * Setters store a value, then bring the live Box2D joint up to date by one of two routes. Values
 * fixed when the joint is made go through Changed, which has the PhysicsWorld remake it; motor and
 * spring values are written in place by ApplyMotorAndSpring. Both routes leave Box2D alone while
 * no joint exists. OnEnable registers the component with the world, and the disable, destroy and
 * destructor paths unregister it through RemoveJoint.
 */
#include "platform/physics/WheelJoint2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace engine {

WheelJoint2D::WheelJoint2D(const WheelJoint2D& other) = default;

// A copy starts with index -1 and no joint, so destroying one that was never enabled does not
// touch the world.
WheelJoint2D::~WheelJoint2D() {
    if (handle_.index >= 0 || handle_.joint)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveJoint(this);
}

void WheelJoint2D::OnEnable() { PhysicsWorld::Instance().AddJoint(this); }

void WheelJoint2D::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveJoint(this);
}

void WheelJoint2D::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveJoint(this);
}

void WheelJoint2D::Changed() {
    if (handle_.joint)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemakeJoint(this);
}

void WheelJoint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody_ = body;
    hasConnectedBody_ = body != nullptr;
    Changed();
}

void WheelJoint2D::SetAnchor(Vector2 value) {
    anchor_ = value;
    Changed();
}

void WheelJoint2D::SetConnectedAnchor(Vector2 value) {
    connectedAnchor_ = value;
    Changed();
}

void WheelJoint2D::SetAutoConfigureConnectedAnchor(bool value) {
    autoConfigure_ = value;
    Changed();
}

void WheelJoint2D::SetSuspension(JointSuspension2D value) {
    bool turned = value.angle != suspension_.angle;  // the line is fixed when the joint is made
    suspension_ = value;
    if (turned) Changed();
    else ApplyMotorAndSpring();
}

void WheelJoint2D::SetUseMotor(bool value) {
    useMotor_ = value;
    ApplyMotorAndSpring();
}

void WheelJoint2D::SetMotor(JointMotor2D value) {
    motor_ = value;
    ApplyMotorAndSpring();
}

void WheelJoint2D::SetEnableCollision(bool value) {
    enableCollision_ = value;
    Changed();
}

void WheelJoint2D::ApplyMotorAndSpring() {
    auto* joint = static_cast<b2WheelJoint*>(handle_.joint);
    if (!joint) return;
    joint->EnableMotor(useMotor_);
    // Box2D takes radians per second: 360 degrees per second becomes about 6.28.
    joint->SetMotorSpeed(motor_.motorSpeed * kDeg2Rad);
    joint->SetMaxMotorTorque(std::max(0.0f, motor_.maxMotorTorque));
    if (suspension_.frequency > 0) {
        float stiffness = 0, damping = 0;
        // The spring constants depend on the masses of both bodies at this moment. Two dynamic
        // bodies of mass 1 at 2 Hz and ratio 0.7 give a stiffness of about 79 and a damping of
        // about 8.8.
        b2LinearStiffness(stiffness, damping, suspension_.frequency, std::max(0.0f, suspension_.dampingRatio),
                          joint->GetBodyA(), joint->GetBodyB());
        joint->SetStiffness(stiffness);
        joint->SetDamping(damping);
        // Undoes the lock of the rigid branch, which would otherwise hold the wheel after the
        // frequency rises above 0.
        joint->EnableLimit(false);
    } else {
        // No spring: the wheel stays at the anchor.
        joint->SetStiffness(0);
        joint->SetDamping(0);
        joint->SetLimits(0, 0);
        joint->EnableLimit(true);
    }
    // The solver skips sleeping bodies, so a changed spring would not show until something else
    // woke them.
    joint->GetBodyA()->SetAwake(true);
    joint->GetBodyB()->SetAwake(true);
}

float WheelJoint2D::jointSpeed() const {
    auto* joint = static_cast<b2WheelJoint*>(handle_.joint);
    return joint ? joint->GetJointAngularSpeed() * kRad2Deg : 0;
}

float WheelJoint2D::jointTranslation() const {
    auto* joint = static_cast<b2WheelJoint*>(handle_.joint);
    return joint ? joint->GetJointTranslation() : 0;
}

}  // namespace engine
