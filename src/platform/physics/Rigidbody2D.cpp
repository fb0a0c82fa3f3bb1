/*
 * Holds a body's settings and passes them to its Box2D body while there is one, so they can be set
 * before that body exists. Getters for simulated values prefer the live body and fall back to the
 * stored fields or the transform. Angles are in degrees here and in radians in Box2D. Forces act
 * on the body directly, while moves only leave a target in state_.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {
b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
}  // namespace

// Copies the settings only. state_ and both velocities are left out, so a copy never shares the
// Box2D body of its source.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      bodyType_(other.bodyType_),
      simulated_(other.simulated_),
      gravityScale_(other.gravityScale_),
      mass_(other.mass_),
      useAutoMass_(other.useAutoMass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      freezeRotation_(other.freezeRotation_) {}

Rigidbody2D::~Rigidbody2D() {
    // Safety net for a body freed without the lifecycle.
    if (state_.body || state_.index >= 0)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveBody(this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Instance().AddBody(this); }

void Rigidbody2D::OnDisable() {
    // Existing, unlike Instance, makes no world, so teardown cannot create one just to remove a
    // body from it.
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveBody(this);
}

void Rigidbody2D::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveBody(this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == bodyType_) return;
    // Stored before the call, because BodyTypeChanged receives only the component and not the new
    // type.
    bodyType_ = type;
    if (state_.body) PhysicsWorld::Instance().BodyTypeChanged(this);
}

void Rigidbody2D::SetSimulated(bool value) {
    if (value == simulated_) return;
    simulated_ = value;
    if (!state_.body) return;
    state_.body->SetEnabled(value);
    // A body that fell asleep earlier would otherwise stay frozen in place after being enabled
    // again.
    if (value && state_.body->GetType() != b2_staticBody) state_.body->SetAwake(true);
}

// The solver changes the body's velocity, so velocity_ answers only while there is no body.
Vector2 Rigidbody2D::velocity() const {
    if (!state_.body) return velocity_;
    const b2Vec2& v = state_.body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 value) {
    velocity_ = value;
    if (state_.body) state_.body->SetLinearVelocity(ToB2(value));
}

float Rigidbody2D::angularVelocity() const {
    return state_.body ? state_.body->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    // 180 degrees per second reaches Box2D as about 3.14 radians per second.
    if (state_.body) state_.body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::SetGravityScale(float value) {
    gravityScale_ = value;
    if (state_.body) {
        state_.body->SetGravityScale(value);
        // Box2D does not apply gravity to sleeping bodies, so a resting body would ignore the new
        // scale until something else woke it.
        if (state_.body->GetType() == b2_dynamicBody) state_.body->SetAwake(true);
    }
}

float Rigidbody2D::mass() const {
    // Limited to dynamic bodies, because Box2D reports a mass of 0 for the other types.
    if (useAutoMass_ && state_.body && state_.body->GetType() == b2_dynamicBody) return state_.body->GetMass();
    return mass_;
}

void Rigidbody2D::SetMass(float value) {
    // Zero and negative values become 0.0001, which keeps the inverse mass finite.
    mass_ = std::max(1e-4f, value);
    if (state_.body) PhysicsWorld::Instance().UpdateMass(this);
}

void Rigidbody2D::SetUseAutoMass(bool value) {
    useAutoMass_ = value;
    if (state_.body) PhysicsWorld::Instance().UpdateMass(this);
}

void Rigidbody2D::SetDrag(float value) {
    // Negative damping would speed the body up, so it is raised to 0.
    drag_ = std::max(0.0f, value);
    if (state_.body) state_.body->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float value) {
    angularDrag_ = std::max(0.0f, value);
    if (state_.body) state_.body->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool value) {
    freezeRotation_ = value;
    if (state_.body) {
        state_.body->SetFixedRotation(value);
        // Must come after SetFixedRotation, which makes Box2D recompute the mass from the fixtures
        // and so discards a mass set by hand.
        PhysicsWorld::Instance().UpdateMass(this);
    }
}

Vector2 Rigidbody2D::position() const {
    if (state_.body) return {state_.body->GetPosition().x, state_.body->GetPosition().y};
    return transform() ? transform()->position().xy() : Vector2{};
}

float Rigidbody2D::rotation() const {
    if (state_.body) return state_.body->GetAngle() * kRad2Deg;
    if (!transform()) return 0;
    Vector3 x = transform()->rotation() * Vector3::right();
    // Takes the angle of the turned x axis, so the result lies between -180 and 180. The body's
    // own angle above is not wrapped: one and a half turns read as 540.
    return std::atan2(x.y, x.x) * kRad2Deg;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    b2Body* b = state_.body;
    if (!b || b->GetType() != b2_dynamicBody) return;
    // A pending mass change has to reach the body first, as an impulse is divided by the mass at
    // once: 10 on a mass of 2 adds 5 to the speed. A force is instead gathered until the next
    // step.
    if (state_.massDirty) PhysicsWorld::Instance().UpdateMass(this);
    if (mode == ForceMode2D::Impulse) b->ApplyLinearImpulseToCenter(ToB2(force), true);
    else b->ApplyForceToCenter(ToB2(force), true);
}

// The position is a world point. Off the centre of mass, the push also turns the body.
void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode) {
    b2Body* b = state_.body;
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (state_.massDirty) PhysicsWorld::Instance().UpdateMass(this);
    if (mode == ForceMode2D::Impulse) b->ApplyLinearImpulse(ToB2(force), ToB2(position), true);
    else b->ApplyForce(ToB2(force), ToB2(position), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* b = state_.body;
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (state_.massDirty) PhysicsWorld::Instance().UpdateMass(this);
    if (mode == ForceMode2D::Impulse) b->ApplyAngularImpulse(torque, true);
    else b->ApplyTorque(torque, true);
}

// With a non-static body this only records a target; a later call before it is consumed replaces
// it. Otherwise the transform moves at once and keeps its z.
void Rigidbody2D::MovePosition(Vector2 position) {
    if (!state_.body || bodyType_ == RigidbodyType2D::Static) {
        // Nothing to push: the body (if any) follows its transform.
        if (Transform* t = transform()) t->SetPosition({position.x, position.y, t->position().z});
        return;
    }
    state_.hasMove = true;
    state_.moveX = position.x, state_.moveY = position.y;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!state_.body || bodyType_ == RigidbodyType2D::Static) {
        // Sets the whole rotation, so any tilt around x or y is lost.
        if (Transform* t = transform()) t->SetRotation(Quaternion::Euler(0, 0, degrees));
        return;
    }
    state_.hasRotate = true;
    state_.moveAngle = degrees * kDeg2Rad;
}

bool Rigidbody2D::IsSleeping() const {
    // Static bodies are never awake in Box2D, so without the type check they would all count as
    // sleeping.
    return state_.body && state_.body->GetType() != b2_staticBody && !state_.body->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (state_.body) state_.body->SetAwake(true);
}

// Box2D clears the velocities and gathered forces of a body put to sleep, so waking it does not
// resume its motion.
void Rigidbody2D::Sleep() {
    if (state_.body) state_.body->SetAwake(false);
}

void Rigidbody2D::DumpState(nlohmann::json& out) const {
    Vector2 v = velocity();
    out["velocity"] = {v.x, v.y};
}

}  // namespace engine
