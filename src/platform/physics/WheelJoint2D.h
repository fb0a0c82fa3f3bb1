#pragma once
// WheelJoint2D: holds the connected body (the wheel) on a line through the anchor of this
// object's body (the chassis), with a spring along the line and free rotation about the anchor;
// an optional motor turns the wheel. Enabling the component on an active object makes the joint
// (at the next step or query), disabling it removes it at once. Needs a Rigidbody2D on its own
// object; without a connected body the wheel side is fixed in the world. A connected body that
// is inactive or destroyed leaves the joint unmade (it never falls back to the world).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class b2Joint;

namespace engine {

class Rigidbody2D;

struct JointSuspension2D {
    float dampingRatio = 0.7f;  // 0 bounces forever, 1 settles without overshoot
    float frequency = 2;        // Hz; 0 or less: a rigid axle
    float angle = 90;           // world direction of the line, degrees (90: straight up)
};

struct JointMotor2D {
    float motorSpeed = 0;          // degrees per second of the wheel relative to the chassis
    float maxMotorTorque = 10000;
};

class WheelJoint2D : public Component {
public:
    WheelJoint2D() = default;
    WheelJoint2D(const WheelJoint2D& other);
    ~WheelJoint2D() override;

    Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody2D* body);
    // In this object's local space.
    Vector2 anchor() const { return anchor_; }
    void SetAnchor(Vector2 value);
    // In the connected body's local space. With autoConfigureConnectedAnchor (the default) it is
    // computed when the joint is made, so that both anchors meet.
    Vector2 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector2 value);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool value);
    JointSuspension2D suspension() const { return suspension_; }
    void SetSuspension(JointSuspension2D value);
    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool value);
    JointMotor2D motor() const { return motor_; }
    void SetMotor(JointMotor2D value);
    // Whether the two bodies collide with each other (default false).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool value);

    // True while the Box2D joint exists.
    bool isActive() const { return handle_.joint != nullptr; }
    // The wheel's turning speed relative to the chassis, degrees per second (0 when inactive).
    float jointSpeed() const;
    // How far the wheel moved along the line from the anchor, world units.
    float jointTranslation() const;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class PhysicsWorld;
    void Changed();  // a field that needs the joint remade
    void ApplyMotorAndSpring();  // motor and suspension onto the live joint

    Ref<Rigidbody2D> connectedBody_;
    bool hasConnectedBody_ = false;  // set to a body, so a dead Ref is not "the world"
    Vector2 anchor_;
    Vector2 connectedAnchor_;
    bool autoConfigure_ = true;
    JointSuspension2D suspension_;
    bool useMotor_ = false;
    JointMotor2D motor_;
    bool enableCollision_ = false;

    // Box2D state; a copy starts without any.
    struct Handle {
        Handle() = default;
        Handle(const Handle&) {}
        Handle& operator=(const Handle&) { return *this; }
        b2Joint* joint = nullptr;
        int index = -1;
        bool warned = false;
    };
    Handle handle_;
};

}  // namespace engine
