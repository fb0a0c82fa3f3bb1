#pragma once
// Rigidbody2D: puts its object (and the colliders on it and below it) under the physics
// simulation. Dynamic bodies move by forces and contacts and write their position (x, y; z is
// kept) and z rotation back into the transform after each step. Kinematic bodies move by their
// velocity or MovePosition; static ones stay. Moving the transform of any body teleports it at
// the next step or query. The Box2D body exists while the component is enabled on an active
// object; a disabled Rigidbody2D counts as none (its colliders become static), so pause a body
// with SetSimulated(false) instead.
#include <array>
#include <string_view>

#include "platform/core/Component.h"

class b2Body;

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
constexpr std::array<std::string_view, 3> kRigidbodyType2DNames{"Dynamic", "Kinematic", "Static"};

// Force: a force applied over the next step (mass x acceleration). Impulse: an instant change of
// momentum (mass x velocity change).
enum class ForceMode2D { Force, Impulse };
constexpr std::array<std::string_view, 2> kForceMode2DNames{"Force", "Impulse"};

class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    // Copies the settings, not the motion: a copy starts at rest.
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    // A body that is not simulated neither moves nor collides nor shows in queries; it keeps its
    // velocity for when it simulates again.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool value);

    // World units per second.
    Vector2 velocity() const;
    void SetVelocity(Vector2 value);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float value);
    // The body's mass (default 1, whatever the colliders' size); with useAutoMass the colliders'
    // area times density gives it instead.
    float mass() const;
    void SetMass(float value);
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool value);
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool value);

    // The body's position and rotation (degrees) in the world as of the last step or sync.
    Vector2 position() const;
    float rotation() const;

    // Applied at the centre of mass (or at a world position). Ignored unless the body is dynamic
    // and exists (enabled on an active object).
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Moves the body to position (rotation: degrees) during the next step, pushing what is in the
    // way; a static body is placed there.
    void MovePosition(Vector2 position);
    void MoveRotation(float degrees);

    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void WakeUp();
    void Sleep();

    void DumpState(nlohmann::json& out) const override;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class PhysicsWorld;

    // Box2D state; a copy starts without any.
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
        b2Body* body = nullptr;
        int index = -1;             // in the world's body list
        float matrix[6] = {};       // the object's 2D matrix as last pushed or pulled
        float frameX = 0, frameY = 0, frameCos = 1, frameSin = 0;  // its rigid placement then
        float pulledX = 0, pulledY = 0, pulledAngle = 0;  // the body pose written to the transform
        bool massDirty = true;
        bool hasMove = false, hasRotate = false;
        float moveX = 0, moveY = 0, moveAngle = 0;
        float savedVx = 0, savedVy = 0, savedW = 0;  // velocity around a kinematic move
    };

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    Vector2 velocity_;
    float angularVelocity_ = 0;  // degrees per second
    float gravityScale_ = 1;
    float mass_ = 1;
    bool useAutoMass_ = false;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    State state_;
};

}  // namespace engine
