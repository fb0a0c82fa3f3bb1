/*
 * Drives a Box2D world from scene objects and carries the results back. Bodies, colliders and
 * joints register in plain lists; Sync then creates or updates their Box2D counterparts by
 * comparing current transforms with the matrices remembered in each object's state. FixedStep runs
 * the cycle in a fixed order: sync, step, write the moved poses back, then deliver callbacks.
 * Contact callbacks arrive while Box2D is stepping or destroying things, so they only count
 * touches per collider pair and queue events, which Dispatch hands out once the world may be
 * changed again. Particle sweeps and point tests at the end read the same fixtures.
 */
#include "platform/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/WheelJoint2D.h"

namespace engine {

namespace {

// The 2D part of a world matrix: columns (a, b) and (c, d), translation (tx, ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Map(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

// The matrix is stored by columns: elements 0 and 1 are the x axis, 4 and 5 the y axis, 12 and 13
// the translation. Depth is dropped.
Affine2 FromMatrix(const Matrix4x4& m) { return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]}; }

void Store(const Affine2& m, float out[6]) {
    out[0] = m.a, out[1] = m.b, out[2] = m.c, out[3] = m.d, out[4] = m.tx, out[5] = m.ty;
}

// Bit for bit, with no tolerance: it answers whether anything wrote to the transform since the
// matrix was stored, however small the change.
bool SameExact(const Affine2& m, const float s[6]) {
    return m.a == s[0] && m.b == s[1] && m.c == s[2] && m.d == s[3] && m.tx == s[4] && m.ty == s[5];
}

// The tolerance grows with the values: around 0 it is 1e-5, while for two values near 100 it is
// 1e-5 * 201, about 0.002. This absorbs float rounding far from the origin.
bool Close(float x, float y) { return std::abs(x - y) <= 1e-5f * (1 + std::abs(x) + std::abs(y)); }

bool Near(const Affine2& m, const float s[6]) {
    return Close(m.a, s[0]) && Close(m.b, s[1]) && Close(m.c, s[2]) && Close(m.d, s[3]) && Close(m.tx, s[4]) &&
           Close(m.ty, s[5]);
}

// Whether m differs from the stored matrix by a turn and a move only (the shape is the same).
bool SameShape(const Affine2& m, const float s[6]) {
    // Axis lengths, their dot product and the determinant stay the same under any turn. The
    // determinant is needed as well because a mirrored matrix passes the first three tests but has
    // the opposite sign here.
    return Close(m.a * m.a + m.b * m.b, s[0] * s[0] + s[1] * s[1]) &&
           Close(m.c * m.c + m.d * m.d, s[2] * s[2] + s[3] * s[3]) &&
           Close(m.a * m.c + m.b * m.d, s[0] * s[2] + s[1] * s[3]) &&
           Close(m.a * m.d - m.b * m.c, s[0] * s[3] - s[1] * s[2]);
}

// m seen from a rigid frame (position, cos and sin of its angle).
Affine2 RelativeTo(float fx, float fy, float fc, float fs, const Affine2& m) {
    // Applies the inverse of the frame: subtract its position, then turn back by its angle. With a
    // frame at (2, 0) turned by 90 degrees (cos 0, sin 1), a point at (2, 3) gives dx = 0, dy = 3
    // and so lands at (3, 0). Scale and skew of m survive in a to d.
    Affine2 r;
    r.a = fc * m.a + fs * m.b;
    r.b = -fs * m.a + fc * m.b;
    r.c = fc * m.c + fs * m.d;
    r.d = -fs * m.c + fc * m.d;
    float dx = m.tx - fx, dy = m.ty - fy;
    r.tx = fc * dx + fs * dy;
    r.ty = -fs * dx + fc * dy;
    return r;
}

// The z angle of a rotation in radians: where it turns the x axis.
float ZAngle(Quaternion q) {
    // Only the part of the turned axis lying in the xy plane counts, so a tilt about x or y does
    // not break the result.
    Vector3 v = q * Vector3::right();
    return std::atan2(v.y, v.x);
}

// Layers index a 32-entry mask and are used as shift counts, so a value outside 0 to 31 falls back
// to layer 0 instead of causing an undefined shift.
int ValidLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

Vector2 ToVector(const b2Vec2& v) { return {v.x, v.y}; }

// The key depends on the order, so callers put the collider with the lower instance ID first. IDs
// 3 and 7 give 3 in the upper half and 7 in the lower. The casts through uint32_t keep a negative
// ID from spreading its sign bits over the other half.
uint64_t PairKey(const Collider2D* a, const Collider2D* b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a->GetInstanceID())) << 32) |
           static_cast<uint32_t>(b->GetInstanceID());
}

// Box2D turns a degenerate outline into a 1 x 1 box; only outlines with an area reach it.
bool MakePolygon(const b2Vec2* in, int count, b2PolygonShape& shape) {
    b2Vec2 v[b2_maxPolygonVertices];
    int n = 0;
    // Points closer than half the linear slop count as one, so repeated or nearly repeated corners
    // do not use up the limited vertex slots.
    const float weld = 0.5f * b2_linearSlop;
    for (int i = 0; i < count && n < b2_maxPolygonVertices; ++i) {
        bool unique = true;
        for (int k = 0; k < n && unique; ++k) unique = b2DistanceSquared(in[i], v[k]) > weld * weld;
        if (unique) v[n++] = in[i];
    }
    if (n < 3) return false;
    // Shoelace sum over the corners in the order given; half of it is the area. The triangle
    // (0,0), (1,0), (0,1) sums to 1, an area of 0.5. The absolute value accepts both winding
    // directions, and corners lying on one line sum to about 0 and are refused.
    float area = 0;
    for (int i = 0; i < n; ++i) area += b2Cross(v[i], v[(i + 1) % n]);
    if (std::abs(area) * 0.5f < 1e-5f) return false;
    shape.Set(v, n);
    return shape.m_count >= 3;
}

// Rounding beyond Box2D's own skin (polygons and edges carry b2_polygonRadius).
float ExtraRadius(const b2Shape* shape) {
    // A circle's radius is its whole shape, so all of it counts. For the others this recovers the
    // part radius that Rebuild added on top of the skin.
    if (shape->GetType() == b2Shape::e_circle) return shape->m_radius;
    return std::max(0.0f, shape->m_radius - b2_polygonRadius);
}

// Speed of the body the collider hangs on, or zero for a collider without one.
Vector2 VelocityOf(const Collider2D* c) {
    Rigidbody2D* rb = PhysicsWorld::FindAttached(c);
    return rb ? rb->velocity() : Vector2{};
}

}  // namespace

// --- Box2D callbacks: they only record --------------------------------------------------------

class PhysicsWorld::Listener final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
public:
    // Keeps a reference to its owner, so it must not outlive the PhysicsWorld that holds it.
    explicit Listener(PhysicsWorld& world) : world_(world) {}
    void BeginContact(b2Contact* contact) override {
        world_.OnBegin(contact->GetFixtureA(), contact->GetFixtureB(), contact);
    }
    void EndContact(b2Contact* contact) override { world_.OnEnd(contact->GetFixtureA(), contact->GetFixtureB()); }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return world_.ShouldCollide(a, b); }
    void SayGoodbye(b2Joint* joint) override { world_.OnJointGone(joint); }
    // Nothing to do for fixtures: DestroyFixtures clears the collider's list itself, and
    // RemoveBody runs it for the attached colliders before the body goes.
    void SayGoodbye(b2Fixture*) override {}

private:
    PhysicsWorld& world_;
};

// --- the module ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : listener_(std::make_unique<Listener>(*this)), world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    world_->SetDestructionListener(listener_.get());
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
    // Every layer collides with every other until a mask is changed.
    layerMasks.fill(0xffffffffu);
    // Remembers which threshold the fixtures carry, so that FixedStep only walks over all of them
    // when the setting changes.
    appliedVelocityThreshold_ = settings.velocityThreshold;
    ParticleSystem::SetCollisionQuery(&PhysicsWorld::ParticleQuery);
}

PhysicsWorld::~PhysicsWorld() {
    // Scenes die before their engine's modules, so nothing should be left; whatever is forgets
    // its Box2D state rather than point into a freed world.
    for (Rigidbody2D* rb : bodies_) {
        // A null body makes later calls such as SyncBody and UpdateMass return early, and an index
        // of -1 tells the remove functions that there is no list slot to give back.
        rb->state_.body = nullptr;
        rb->state_.index = -1;
    }
    for (Collider2D* c : colliders_) {
        c->state_.ownBody = nullptr;
        c->state_.fixtures.clear();
        c->state_.attached = nullptr;
        c->state_.index = -1;
        c->state_.built = false;
    }
    for (WheelJoint2D* j : joints_) {
        j->handle_.joint = nullptr;
        j->handle_.index = -1;
    }
    // Freed here by hand so that the world goes while listener_, which it points to, still exists,
    // whatever order the members are declared in.
    world_.reset();
}

// Rebuild stores the collider's address in each fixture's user data; this reads it back. The
// callers treat a null result as a fixture without a collider.
Collider2D* PhysicsWorld::ColliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

// The layer must be in the mask, and a trigger is seen only when the settings let queries hit
// triggers.
bool PhysicsWorld::QuerySees(const Collider2D* collider, int layerMask) const {
    int layer = ValidLayer(collider->gameObject()->layer());
    if ((static_cast<uint32_t>(layerMask) & (1u << layer)) == 0) return false;
    return settings.queriesHitTriggers || !collider->isTrigger();
}

// Order of the arguments does not matter, since they are swapped into key order. A pair waiting in
// pendingExit still counts as touching: its shape was just rebuilt, and whether it really left is
// only known after the next step.
bool PhysicsWorld::IsTouching(const Collider2D* a, const Collider2D* b) const {
    if (!a || !b || a == b) return false;
    if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
    auto it = pairs_.find(PairKey(a, b));
    return it != pairs_.end() && (it->second.touching > 0 || it->second.pendingExit);
}

// Box2D caches its filter decisions per contact. Refilter marks them for a new ShouldCollide call,
// without which pairs already in contact would go on under the old matrix.
void PhysicsWorld::LayerMatrixChanged() {
    for (Collider2D* c : colliders_)
        for (b2Fixture* f : c->state_.fixtures) f->Refilter();
}

// Reads one row of the matrix, that of a's layer. Box2D decides which fixture comes first, so the
// bits for (la, lb) and (lb, la) have to agree for a steady answer.
bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) const {
    const Collider2D* a = ColliderOf(fa);
    const Collider2D* b = ColliderOf(fb);
    if (!a || !b) return true;
    int la = ValidLayer(a->gameObject()->layer()), lb = ValidLayer(b->gameObject()->layer());
    return (layerMasks[static_cast<size_t>(la)] >> lb) & 1u;
}

// --- registration -----------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody2D* rb) {
    auto& s = rb->state_;
    // Adding twice is harmless: an existing body is kept. The list slot is checked separately
    // further down.
    if (s.body) return;
    Transform* t = rb->transform();
    Affine2 m = FromMatrix(t->localToWorldMatrix());
    float angle = ZAngle(t->rotation());
    b2BodyDef def;
    def.type = ToBox2D(rb->bodyType_);
    def.position.Set(m.tx, m.ty);
    def.angle = angle;
    if (rb->bodyType_ != RigidbodyType2D::Static) {
        def.linearVelocity.Set(rb->velocity_.x, rb->velocity_.y);
        // Components hold angular velocity in degrees per second, Box2D in radians.
        def.angularVelocity = rb->angularVelocity_ * kDeg2Rad;
    }
    def.linearDamping = rb->drag_;
    def.angularDamping = rb->angularDrag_;
    def.gravityScale = rb->gravityScale_;
    def.fixedRotation = rb->freezeRotation_;
    def.enabled = rb->simulated_;
    s.body = world_->CreateBody(&def);
    // Three records of the same pose serve different checks. The matrix tells SyncBody whether the
    // game moved the object, the frame is what collider shapes are measured from, and the pulled
    // values tell PullBodies whether Box2D moved the body.
    Store(m, s.matrix);
    s.frameX = m.tx, s.frameY = m.ty, s.frameCos = std::cos(angle), s.frameSin = std::sin(angle);
    s.pulledX = m.tx, s.pulledY = m.ty, s.pulledAngle = angle;
    // The body has no fixtures yet, so its mass can only be worked out after the colliders are
    // synced.
    s.massDirty = true;
    s.hasMove = s.hasRotate = false;
    if (s.index < 0) {
        s.index = static_cast<int>(bodies_.size());
        bodies_.push_back(rb);
    }
    // Colliders below this object may now belong to this body instead of one higher up, so the
    // next Sync has to look up every attachment that could have changed.
    attachmentsDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody2D* rb) {
    auto& s = rb->state_;
    if (s.body) {
        // Kept for a later re-enable.
        rb->velocity_ = ToVector(s.body->GetLinearVelocity());
        // Has to be read before DestroyBody below. AddBody feeds both velocities into the next
        // body.
        rb->angularVelocity_ = s.body->GetAngularVelocity() * kRad2Deg;
        // Its colliders move elsewhere (a parent's body, or their own static one) at the next sync.
        for (Collider2D* c : colliders_)
            if (c->state_.attached == rb) {
                // Must run while the body still exists, as the fixtures are destroyed through it.
                // Contacts are kept, so a shape that touches the same partner again from its new
                // body causes neither Exit nor Enter.
                DestroyFixtures(c, true);
                c->state_.attached = nullptr;
                c->state_.dirty = true;
            }
        world_->DestroyBody(s.body);  // its joints say goodbye and are made again later
        s.body = nullptr;
    }
    if (s.index >= 0) {
        // Removes in constant time by moving the last entry into the freed slot and correcting its
        // index. If rb is itself the last entry it is written onto itself, which is why its own
        // index is set to -1 only after the pop.
        Rigidbody2D* last = bodies_.back();
        bodies_[static_cast<size_t>(s.index)] = last;
        last->state_.index = s.index;
        bodies_.pop_back();
        s.index = -1;
    }
    attachmentsDirty_ = true;
}

// Only takes a list slot. The fixtures are made by the next Sync or SyncCollider, when the
// transform and the attached body can be read.
void PhysicsWorld::AddCollider(Collider2D* c) {
    auto& s = c->state_;
    if (s.index >= 0) return;
    s.index = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    s.built = false;
    s.dirty = true;
}

void PhysicsWorld::RemoveCollider(Collider2D* c) {
    auto& s = c->state_;
    // Contacts are not kept here: the collider is leaving, so each pair it touches gets its Exit
    // event at once. The destroying relies on s.attached and therefore comes before that is
    // cleared.
    DestroyFixtures(c, false);
    s.attached = nullptr;
    s.built = false;
    if (s.index >= 0) {
        Collider2D* last = colliders_.back();
        colliders_[static_cast<size_t>(s.index)] = last;
        last->state_.index = s.index;
        colliders_.pop_back();
        s.index = -1;
    }
}

// The Box2D joint itself is made in SyncJoint, once the bodies it needs exist.
void PhysicsWorld::AddJoint(WheelJoint2D* j) {
    if (j->handle_.index >= 0) return;
    j->handle_.index = static_cast<int>(joints_.size());
    joints_.push_back(j);
}

void PhysicsWorld::RemoveJoint(WheelJoint2D* j) {
    DestroyJoint(j);
    auto& h = j->handle_;
    if (h.index >= 0) {
        WheelJoint2D* last = joints_.back();
        joints_[static_cast<size_t>(h.index)] = last;
        last->handle_.index = h.index;
        joints_.pop_back();
        h.index = -1;
    }
}

// Destroying is enough, because SyncJoint makes a new joint from the current settings whenever the
// handle is empty.
void PhysicsWorld::RemakeJoint(WheelJoint2D* j) { DestroyJoint(j); }

void PhysicsWorld::DestroyJoint(WheelJoint2D* j) {
    if (j->handle_.joint) {
        world_->DestroyJoint(j->handle_.joint);
        // Box2D says goodbye only to joints that fall with a body, not to those destroyed by hand,
        // so the handle is cleared here.
        j->handle_.joint = nullptr;
    }
}

void PhysicsWorld::OnJointGone(b2Joint* joint) {
    // A body of the joint is going; the joint is made again once both bodies exist.
    if (auto* j = reinterpret_cast<WheelJoint2D*>(joint->GetUserData().pointer)) j->handle_.joint = nullptr;
}

// Climbs from the collider's own object towards the root and takes the first Rigidbody2D that has
// a live Box2D body. One without a body is passed over, so a collider under a disabled body ends
// up on the next one above, or gets null and becomes static.
Rigidbody2D* PhysicsWorld::FindAttached(const Collider2D* c) {
    for (const GameObject* go = c->gameObject(); go; go = go->parent())
        for (const auto& comp : go->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->state_.body) return rb;
    return nullptr;
}

void PhysicsWorld::BodyTypeChanged(Rigidbody2D* rb) {
    b2Body* b = rb->state_.body;
    if (!b) return;
    // Box2D drops the body's contacts; those that still touch after the next step are kept.
    ++keepContacts_;
    // While keepContacts_ is above zero, OnEnd marks a pair as a pending exit instead of queueing
    // an Exit.
    b->SetType(ToBox2D(rb->bodyType_));
    --keepContacts_;
    // SetType recomputes the mass from the fixtures, so a mass set by hand has to be applied
    // again.
    UpdateMass(rb);
}

void PhysicsWorld::UpdateMass(Rigidbody2D* rb) {
    auto& s = rb->state_;
    s.massDirty = false;
    b2Body* b = s.body;
    if (!b || b->GetType() != b2_dynamicBody) return;
    // Starts again from the fixtures, so that a target mass applied earlier is not scaled a second
    // time.
    b->ResetMassData();
    if (rb->useAutoMass_) return;
    // The mass is set; the colliders only say how it is spread (centre and inertia).
    float fromShapes = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData fm;
        f->GetMassData(&fm);
        fromShapes += fm.mass;
    }
    b2MassData md;
    b->GetMassData(&md);
    // A dynamic body needs a mass above zero, so zero and negative settings are raised to a tiny
    // value.
    float target = std::max(rb->mass_, 1e-4f);
    if (fromShapes > 0) {
        // Inertia grows in proportion to mass when the shape stays the same. Shapes with mass 4
        // and inertia 2 and a set mass of 2 give a factor of 0.5, so inertia 1. The line must come
        // before md.mass is overwritten.
        md.I *= target / md.mass;
        md.mass = target;
    } else {
        md.mass = target;
        md.center.SetZero();
        // Without shapes nothing says how the mass is spread. With zero inertia Box2D keeps the
        // inverse inertia at zero, so contacts and joints do not turn the body.
        md.I = 0;
    }
    b->SetMassData(&md);
}

// One shared body for all joints that connect to the world instead of to another body. A default
// definition is static, at the origin and unturned, so its local points equal world points. The
// world owns it.
b2Body* PhysicsWorld::AnchorBody() {
    if (!anchorBody_) {
        b2BodyDef def;
        anchorBody_ = world_->CreateBody(&def);
    }
    return anchorBody_;
}

// --- sync: the scene into Box2D ----------------------------------------------------------------

void PhysicsWorld::Sync(bool full) {
    bool resolve = full || attachmentsDirty_;
    attachmentsDirty_ = false;
    // Bodies go first because collider shapes are measured against the body frames refreshed here.
    // Masses follow once the fixtures are settled, and joints come last, since their anchors are
    // taken from the bodies' current poses.
    for (Rigidbody2D* rb : bodies_) SyncBody(rb);
    for (size_t i = 0; i < colliders_.size();) {
        Collider2D* c = colliders_[i];
        if (!c->isActiveAndEnabled()) {  // registered early by a query, then never enabled
            // RemoveCollider moves the last collider into slot i, so the loop goes round again
            // without advancing; otherwise that one would be skipped.
            RemoveCollider(c);
            continue;
        }
        auto& s = c->state_;
        Rigidbody2D* rb = s.attached;
        // A body on the collider's own object is always the nearest; otherwise look again after
        // any change, since re-parenting may have moved the collider under another body.
        bool own = rb && rb->state_.body && rb->gameObject() == c->gameObject();
        // The search climbs the hierarchy and tests every component, so it runs only when the
        // result can have changed. Otherwise the known attachment is used.
        if (!own && (resolve || !s.built || s.dirty)) rb = FindAttached(c);
        SyncShape(c, rb);
        ++i;
    }
    // Done once per body after the loop, however many of its colliders were rebuilt.
    for (Rigidbody2D* rb : bodies_)
        if (rb->state_.massDirty) UpdateMass(rb);
    for (WheelJoint2D* j : joints_) SyncJoint(j);
}

// Brings a single collider up to date, along with the body it hangs on, without the cost of a
// whole Sync. Does nothing for a collider that is not registered, and drops one that is not
// active.
void PhysicsWorld::SyncCollider(Collider2D* c) {
    if (c->state_.index < 0) return;
    if (!c->isActiveAndEnabled()) {
        RemoveCollider(c);
        return;
    }
    Rigidbody2D* rb = FindAttached(c);
    if (rb) SyncBody(rb);
    SyncShape(c, rb);
    if (rb && rb->state_.massDirty) UpdateMass(rb);
}

void PhysicsWorld::SyncBody(Rigidbody2D* rb) {
    auto& s = rb->state_;
    b2Body* b = s.body;
    if (!b) return;
    Transform* t = rb->transform();
    Affine2 m = FromMatrix(t->localToWorldMatrix());
    // An exact comparison works because PullBodies stores the matrix it reads back after writing a
    // pose. Any difference therefore comes from outside the simulation.
    if (SameExact(m, s.matrix)) return;
    // Moved by the game (or with a parent): teleport, keeping the velocity.
    Store(m, s.matrix);
    float angle = ZAngle(t->rotation());
    s.frameX = m.tx, s.frameY = m.ty, s.frameCos = std::cos(angle), s.frameSin = std::sin(angle);
    // Must happen before the move: the contact list still names what touches the old place.
    // Sleeping partners left there would otherwise hang where the body used to be.
    if (b->GetType() != b2_dynamicBody) WakeTouching(b);
    b->SetTransform(b2Vec2(m.tx, m.ty), angle);
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
    else WakeAround(b);
    // Marks the new pose as already known, so that PullBodies does not write it back unless the
    // step moves the body further.
    s.pulledX = m.tx, s.pulledY = m.ty, s.pulledAngle = angle;
}

void PhysicsWorld::WakeTouching(b2Body* body) {
    // A sleeping body would keep touching a static shape moved away from it.
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next)
        if (edge->other->GetType() != b2_staticBody) edge->other->SetAwake(true);
}

void PhysicsWorld::WakeAround(b2Body* body) {
    // Box2D only looks at contacts of awake bodies: a sleeping ball would never notice a static
    // shape (or trigger) moved or rebuilt onto it.
    struct Waker final : b2QueryCallback {
        b2Body* self;
        explicit Waker(b2Body* b) : self(b) {}
        // Always returns true so that the query goes on to the next fixture. Static bodies cannot
        // be woken, and those already awake are left alone.
        bool ReportFixture(b2Fixture* f) override {
            b2Body* other = f->GetBody();
            if (other != self && other->GetType() != b2_staticBody && !other->IsAwake()) other->SetAwake(true);
            return true;
        }
    } waker(body);
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        // Child index 0 covers the whole shape, because Rebuild makes only polygons, circles and
        // single edges, which have one child each.
        f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        world_->QueryAABB(&waker, box);
    }
}

void PhysicsWorld::SyncShape(Collider2D* c, Rigidbody2D* rb) {
    auto& s = c->state_;
    // The first reasons need no look at the transform: never built, marked dirty, or now under
    // another body. After that only the matrix can call for a rebuild.
    bool rebuild = !s.built || s.dirty || s.hardDirty || rb != s.attached;
    if (!rebuild) {
        Affine2 m = FromMatrix(c->transform()->localToWorldMatrix());
        if (rb) {
            const auto& f = rb->state_;
            // Compared with a tolerance, unlike the static case: the relative matrix is computed
            // anew from a moving frame, and its rounding would otherwise force a rebuild nearly
            // every time the body moved.
            if (!Near(RelativeTo(f.frameX, f.frameY, f.frameCos, f.frameSin, m), s.rel)) rebuild = true;
        } else if (!SameExact(m, s.matrix)) {
            // Compared with the matrix the fixtures were built from, not the latest one, so that
            // many tiny changes of shape cannot add up unnoticed.
            if (SameShape(m, s.builtMatrix)) {
                Store(m, s.matrix);
                // A collider whose parts gave no usable shape has no body to move; storing the
                // matrix is all it needs.
                if (s.ownBody) {
                    WakeTouching(s.ownBody);
                    // The angle has to be derived from the x axis exactly as Rebuild does it,
                    // because the fixture points were laid down in that frame.
                    s.ownBody->SetTransform(b2Vec2(m.tx, m.ty), std::atan2(m.b, m.a));
                    WakeAround(s.ownBody);
                }
            } else {
                rebuild = true;
            }
        }
    }
    if (rebuild) {
        // A collider marked hardDirty gives up its contacts: its pairs end with an Exit, and
        // touching again is a new Enter with the trigger flag read afresh. In all other cases the
        // pairs live on through the rebuild.
        Rebuild(c, rb, !s.hardDirty);
        return;
    }
    int layer = c->gameObject()->layer();
    if (layer != s.layer) {
        s.layer = layer;
        // A layer change alters only the filtering, so the fixtures stay and just have their
        // contacts judged again.
        for (b2Fixture* f : s.fixtures) f->Refilter();
    }
}

void PhysicsWorld::Rebuild(Collider2D* c, Rigidbody2D* rb, bool keepContacts) {
    auto& s = c->state_;
    // Has to come before s.attached is overwritten, since the old fixtures are removed through the
    // body they were made on.
    DestroyFixtures(c, keepContacts);
    s.dirty = s.hardDirty = false;
    s.built = true;
    s.attached = rb;
    s.layer = c->gameObject()->layer();

    Affine2 m = FromMatrix(c->transform()->localToWorldMatrix());
    Store(m, s.matrix);
    Store(m, s.builtMatrix);
    float fx, fy, fc, fs;
    if (rb) {
        const auto& f = rb->state_;
        fx = f.frameX, fy = f.frameY, fc = f.frameCos, fs = f.frameSin;
    } else {
        // Without a rigid body the collider is its own frame: position and x axis angle come from
        // its matrix, so rel keeps only scale and skew.
        float angle = std::atan2(m.b, m.a);
        fx = m.tx, fy = m.ty, fc = std::cos(angle), fs = std::sin(angle);
    }
    Affine2 rel = RelativeTo(fx, fy, fc, fs, m);
    Store(rel, s.rel);

    // Lengths of the two axes, so signs and rotation are gone: columns (0, 2) and (-3, 0) give (2,
    // 3). Points below go through rel, but radii are used just as BuildShape returns them, so it
    // has to work the scale into those itself.
    Vector2 absScale{std::hypot(m.a, m.b), std::hypot(m.c, m.d)};
    s.parts.clear();
    c->BuildShape(absScale, s.parts);

    b2FixtureDef def;
    // Negative values are raised to zero, as Box2D expects density, friction and restitution not
    // to be negative.
    def.density = std::max(0.0f, c->density_);
    def.friction = std::max(0.0f, c->material_.friction);
    def.restitution = std::max(0.0f, c->material_.bounciness);
    def.restitutionThreshold = settings.velocityThreshold;
    def.isSensor = c->isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);
    b2Body* body = rb ? rb->state_.body : nullptr;
    auto add = [&](const b2Shape& shape) {
        // The collider's own static body is made only when the first usable shape turns up, so an
        // empty or degenerate collider leaves no body behind.
        if (!body) {
            b2BodyDef bd;
            bd.position.Set(fx, fy);
            bd.angle = std::atan2(fs, fc);
            body = s.ownBody = world_->CreateBody(&bd);
        }
        // CreateFixture copies the shape, so passing the address of a local one is fine.
        def.shape = &shape;
        s.fixtures.push_back(body->CreateFixture(&def));
    };
    for (const ShapePart& part : s.parts) {
        switch (part.kind) {
            case ShapePart::Kind::Polygon: {
                b2Vec2 v[b2_maxPolygonVertices];
                int n = 0;
                for (Vector2 p : part.points) {
                    // Corners beyond Box2D's limit are dropped.
                    if (n == b2_maxPolygonVertices) break;
                    Vector2 q = rel.Map(p);
                    v[n++].Set(q.x, q.y);
                }
                b2PolygonShape shape;
                if (!MakePolygon(v, n, shape)) break;
                // The part's rounding is laid on top of the usual skin; ExtraRadius takes the skin
                // off again when distances are measured.
                shape.m_radius = b2_polygonRadius + std::max(0.0f, part.radius);
                add(shape);
                break;
            }
            case ShapePart::Kind::Circle: {
                // Written as a negated comparison so that a NaN radius is refused along with zero
                // and negative ones.
                if (!(part.radius > 1e-6f)) break;
                Vector2 q = rel.Map(part.center);
                b2CircleShape shape;
                shape.m_p.Set(q.x, q.y);
                shape.m_radius = part.radius;
                add(shape);
                break;
            }
            case ShapePart::Kind::Edges: {
                // Each neighbouring pair of points becomes its own fixture, so n points give up to
                // n - 1 edges and a single point gives none. The chain is not closed here.
                for (size_t i = 0; i + 1 < part.points.size(); ++i) {
                    Vector2 q0 = rel.Map(part.points[i]), q1 = rel.Map(part.points[i + 1]);
                    // An edge shorter than the linear slop has no reliable direction and is left
                    // out.
                    if ((q1 - q0).sqrMagnitude() < b2_linearSlop * b2_linearSlop) continue;
                    b2EdgeShape shape;
                    shape.SetTwoSided(b2Vec2(q0.x, q0.y), b2Vec2(q1.x, q1.y));
                    shape.m_radius = b2_polygonRadius + std::max(0.0f, part.radius);
                    add(shape);
                }
                break;
            }
        }
    }
    if (rb) rb->state_.massDirty = true;
    // A non-empty list means that body is set, either the rigid body's or the one made in add.
    // Sleeping neighbours have to wake to notice the new shape.
    if (!s.fixtures.empty()) WakeAround(body);
}

void PhysicsWorld::DestroyFixtures(Collider2D* c, bool keepContacts) {
    auto& s = c->state_;
    if (s.fixtures.empty() && !s.ownBody) return;
    // A counter rather than a flag, so that it may be raised inside another section that already
    // keeps contacts.
    if (keepContacts) ++keepContacts_;
    if (s.ownBody) {
        // Destroying the body takes its fixtures with it, so they are not destroyed one by one.
        world_->DestroyBody(s.ownBody);
        s.ownBody = nullptr;
    } else if (s.attached && s.attached->state_.body) {
        b2Body* body = s.attached->state_.body;
        for (b2Fixture* f : s.fixtures) body->DestroyFixture(f);
        // The body has lost part of the shapes its mass was derived from.
        s.attached->state_.massDirty = true;
    }
    s.fixtures.clear();
    if (keepContacts) --keepContacts_;
}

// Makes the Box2D joint if there is none and both ends are ready; an existing joint is left
// untouched. It is called on every Sync, so a joint lost with a body returns by itself, and
// h.warned limits each complaint to one until the setup is valid.
void PhysicsWorld::SyncJoint(WheelJoint2D* j) {
    auto& h = j->handle_;
    if (h.joint) return;
    Rigidbody2D* own = j->GetComponent<Rigidbody2D>();
    if (!own || !own->state_.body) {
        if (!h.warned) Log::Warning("WheelJoint2D on '" + j->name() + "' needs an enabled Rigidbody2D on its object!");
        h.warned = true;
        return;
    }
    Rigidbody2D* other = j->connectedBody_.get();
    // A connected body was named but is gone or disabled. Going on would tie the joint to the
    // world anchor instead, so it waits without a warning.
    if (j->hasConnectedBody_ && (!other || !other->state_.body)) return;  // waits for the wheel
    b2Body* a = own->state_.body;
    b2Body* b = other ? other->state_.body : AnchorBody();
    if (a == b) {
        if (!h.warned) Log::Warning("WheelJoint2D on '" + j->name() + "' cannot connect its body to itself!");
        h.warned = true;
        return;
    }
    h.warned = false;
    Vector2 worldAnchor = j->transform()->TransformPoint(j->anchor_).xy();
    Vector2 worldConnected;
    if (j->autoConfigure_) {
        worldConnected = worldAnchor;
        // Both anchors start at the same world point. The connected one is written back in the
        // other object's local space, or in world space if the joint holds on to the world.
        j->connectedAnchor_ = other ? other->transform()->InverseTransformPoint(worldAnchor).xy() : worldAnchor;
    } else {
        worldConnected = other ? other->transform()->TransformPoint(j->connectedAnchor_).xy() : j->connectedAnchor_;
    }
    float angle = j->suspension_.angle * kDeg2Rad;
    b2WheelJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    // Taken from world points because Box2D's local space knows no scale; the transforms have
    // already worked the scale in.
    def.localAnchorA = a->GetLocalPoint(b2Vec2(worldAnchor.x, worldAnchor.y));
    def.localAnchorB = b->GetLocalPoint(b2Vec2(worldConnected.x, worldConnected.y));
    // The suspension angle is measured against the world axes at the moment the joint is made,
    // then fixed to body a. An angle of 90 degrees on a body itself turned by 90 gives world (0,
    // 1) and local (1, 0).
    def.localAxisA = a->GetLocalVector(b2Vec2(std::cos(angle), std::sin(angle)));
    def.collideConnected = j->enableCollision_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(j);
    h.joint = world_->CreateJoint(&def);
    // The definition above carries no motor or spring values, so they are applied to the finished
    // joint, after the handle has been set.
    j->ApplyMotorAndSpring();
}

// --- the step -----------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    // Also refuses NaN. ApplyMoves divides by dt, so zero must not get through.
    if (!(dt > 0)) return;
    Sync(true);
    if (settings.velocityThreshold != appliedVelocityThreshold_) {
        appliedVelocityThreshold_ = settings.velocityThreshold;
        // Each fixture holds its own copy of the threshold, so a changed setting has to be written
        // to all of them. New fixtures take it from the settings in Rebuild.
        for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->SetRestitutionThreshold(appliedVelocityThreshold_);
    }
    world_->SetGravity(b2Vec2(settings.gravity.x, settings.gravity.y));
    world_->SetAllowSleeping(settings.allowSleeping);
    ApplyMoves(dt, true);
    // At least one iteration of each kind, whatever the settings say.
    world_->Step(dt, std::max(1, settings.velocityIterations), std::max(1, settings.positionIterations));
    ApplyMoves(dt, false);
    // Poses are written back before callbacks run, so game code sees the transforms as they are
    // after the step. Pending exits are settled in between, because only now is it known which
    // rebuilt shapes touch again.
    PullBodies();
    ResolvePendingExits();
    Dispatch();
}

// Called on both sides of the step. Before it, a requested move or turn is turned into a velocity;
// after it, the earlier velocity is put back, so the move leaves no lasting speed. The request is
// then used up.
void PhysicsWorld::ApplyMoves(float dt, bool before) {
    for (Rigidbody2D* rb : bodies_) {
        auto& s = rb->state_;
        if (!s.hasMove && !s.hasRotate) continue;
        b2Body* b = s.body;
        if (!b) {
            // The body went away after the request was made, so the request is dropped rather than
            // carried out later.
            s.hasMove = s.hasRotate = false;
            continue;
        }
        if (before) {
            // Reach the target in this one step by velocity, so contacts on the way are pushed.
            s.savedVx = b->GetLinearVelocity().x, s.savedVy = b->GetLinearVelocity().y;
            s.savedW = b->GetAngularVelocity();
            b2Vec2 v = b->GetLinearVelocity();
            float w = b->GetAngularVelocity();
            // Going from x = 2 to x = 3 with dt = 0.02 takes a velocity of 50 for this one step.
            if (s.hasMove) v = b2Vec2((s.moveX - b->GetPosition().x) / dt, (s.moveY - b->GetPosition().y) / dt);
            if (s.hasRotate) {
                // Takes the shorter way round. From 3.0 to -3.0 the plain difference is -6, but
                // the remainder by a full turn is about 0.28, a small turn forwards.
                float delta = std::remainder(s.moveAngle - b->GetAngle(), 2 * b2_pi);
                w = delta / dt;
            }
            b->SetLinearVelocity(v);
            b->SetAngularVelocity(w);
            b->SetAwake(true);
        } else {
            // Only the replaced part is restored. If just a turn was asked for, the linear
            // velocity keeps what the step made of it.
            if (s.hasMove) b->SetLinearVelocity(b2Vec2(s.savedVx, s.savedVy));
            if (s.hasRotate) b->SetAngularVelocity(s.savedW);
            s.hasMove = s.hasRotate = false;
        }
    }
}

void PhysicsWorld::PullBodies() {
    pullOrder_.clear();
    bool mixedDepths = false;
    for (Rigidbody2D* rb : bodies_) {
        auto& s = rb->state_;
        b2Body* b = s.body;
        if (!b || b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
        const b2Vec2& p = b->GetPosition();
        // Resting bodies are skipped, which leaves their transforms unwritten. If a parent of such
        // a body moves, its world matrix changes too, and the next SyncBody teleports it along.
        if (p.x == s.pulledX && p.y == s.pulledY && b->GetAngle() == s.pulledAngle) continue;
        int depth = 0;
        for (GameObject* up = rb->gameObject()->parent(); up; up = up->parent()) ++depth;
        // Comparing with the first entry is enough to notice that depths differ; when all are
        // equal, sorting is skipped.
        if (!pullOrder_.empty() && depth != pullOrder_.front().first) mixedDepths = true;
        pullOrder_.emplace_back(depth, rb);
    }
    // Parents first, so that a child body is placed relative to where its parent ends up.
    if (mixedDepths)
        std::stable_sort(pullOrder_.begin(), pullOrder_.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [depth, rb] : pullOrder_) {
        auto& s = rb->state_;
        b2Body* b = s.body;
        const b2Vec2& p = b->GetPosition();
        float angle = b->GetAngle();
        Transform* t = rb->transform();
        // Box2D knows no depth, so the object's own z is kept.
        t->SetPosition({p.x, p.y, t->position().z});
        // Writes a pure z rotation, so a tilt about x or y is lost once the body moves.
        t->SetRotation(Quaternion::Euler(0, 0, angle * kRad2Deg));
        s.pulledX = p.x, s.pulledY = p.y, s.pulledAngle = angle;
    }
    // What the transforms hold now, read back, is what the next sync compares against.
    for (auto& [depth, rb] : pullOrder_) {
        auto& s = rb->state_;
        Transform* t = rb->transform();
        // Going through parent transforms can round the values a little. Storing the Box2D pose
        // instead would make the next SyncBody take that rounding for a move by the game.
        Affine2 m = FromMatrix(t->localToWorldMatrix());
        Store(m, s.matrix);
        float angle = ZAngle(t->rotation());
        s.frameX = m.tx, s.frameY = m.ty, s.frameCos = std::cos(angle), s.frameSin = std::sin(angle);
    }
}

// --- contacts -------------------------------------------------------------------------------------

void PhysicsWorld::OnBegin(b2Fixture* fa, b2Fixture* fb, b2Contact* contact) {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b || a == b) return;
    // Pairs are kept with the lower instance ID as a. The fixtures are swapped along with the
    // colliders so that fa still belongs to a; the manifold is not, which the normal below has to
    // allow for.
    bool swapped = a->GetInstanceID() > b->GetInstanceID();
    if (swapped) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    auto [it, added] = pairs_.try_emplace(PairKey(a, b));
    Pair& p = it->second;
    if (added) {
        p.a = a;
        p.b = b;
        // Fixed when the pair is made and copied into its events, so Enter and Exit of one pair
        // are of the same kind.
        p.trigger = fa->IsSensor() || fb->IsSensor();
        if (p.trigger) ++triggerPairs_;
    }
    // A collider may consist of several fixtures. A box lying across two edges of one collider
    // begins twice, but only the step from 0 to 1 counts as an Enter.
    if (++p.touching > 1) return;
    if (p.pendingExit) {  // a rebuilt shape touches again: it never left
        p.pendingExit = false;
        return;
    }
    // Keeps Dispatch from sending a Stay in the same step as the Enter.
    p.fresh = true;
    ContactEvent e;
    e.kind = Callback::Enter;
    e.trigger = p.trigger;
    e.a = a;
    e.b = b;
    // Taken now, before the solver answers this contact. By the time of Dispatch the bodies would
    // already show their speeds after the bounce.
    e.velocityA = ToVector(fa->GetBody()->GetLinearVelocity());
    e.velocityB = ToVector(fb->GetBody()->GetLinearVelocity());
    if (!p.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.pointCount = std::min(2, contact->GetManifold()->pointCount);
        for (int i = 0; i < e.pointCount; ++i) {
            e.points[i] = ToVector(wm.points[i]);
            e.separations[i] = wm.separations[i];
        }
        // Box2D's normal points from its first fixture to its second. Turning it round after a
        // swap makes it point from a to b at all times, which DeliverSide relies on.
        e.normal = swapped ? -ToVector(wm.normal) : ToVector(wm.normal);
    }
    events_.push_back(std::move(e));
}

void PhysicsWorld::OnEnd(b2Fixture* fa, b2Fixture* fb) {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b || a == b) return;
    if (a->GetInstanceID() > b->GetInstanceID()) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    auto it = pairs_.find(PairKey(a, b));
    if (it == pairs_.end()) return;
    Pair& p = it->second;
    // Other fixtures of the two colliders still touch, so the pair has not parted.
    if (--p.touching > 0) return;
    if (keepContacts_ > 0) {
        // The shape is being replaced, not taken away. The entry stays until OnBegin sees it touch
        // again or ResolvePendingExits gives it up.
        p.pendingExit = true;
        pendingExits_ = true;
        return;
    }
    ContactEvent e;
    e.kind = Callback::Exit;
    e.trigger = p.trigger;
    e.a = p.a;
    e.b = p.b;
    // Box2D reports the end before it frees the fixtures, so the bodies can still be read here.
    e.velocityA = ToVector(fa->GetBody()->GetLinearVelocity());
    e.velocityB = ToVector(fb->GetBody()->GetLinearVelocity());
    events_.push_back(std::move(e));
    if (p.trigger) --triggerPairs_;
    pairs_.erase(it);
}

// Runs after the step, when rebuilt shapes have had their chance to touch again. Pairs with a
// count above zero stay; the rest are erased, with an Exit for those that were waiting.
void PhysicsWorld::ResolvePendingExits() {
    if (!pendingExits_) return;
    pendingExits_ = false;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (p.touching > 0) {
            ++it;
            continue;
        }
        if (p.pendingExit) {
            ContactEvent e;
            e.kind = Callback::Exit;
            e.trigger = p.trigger;
            e.a = p.a;
            e.b = p.b;
            // The old fixtures are gone by now, so the speed comes from the body the collider
            // hangs on today. The reference may be empty if the collider was destroyed in the
            // meantime.
            if (Collider2D* a = p.a.get()) e.velocityA = VelocityOf(a);
            if (Collider2D* b = p.b.get()) e.velocityB = VelocityOf(b);
            events_.push_back(std::move(e));
        }
        if (p.trigger) --triggerPairs_;
        it = pairs_.erase(it);
    }
}

void PhysicsWorld::Dispatch() {
    // Callbacks may disable or destroy colliders; the exits that causes are delivered in the
    // next round, still within this step.
    for (int round = 0; round < 8 && !events_.empty(); ++round) {
        // Callbacks can queue new events, so the list is emptied into a local batch first; adding
        // to a vector while walking through it would invalidate the loop. Eight rounds bound the
        // work if callbacks keep causing events, and what remains waits for the next step.
        std::vector<ContactEvent> batch;
        batch.swap(events_);
        for (const ContactEvent& e : batch) Deliver(e, e.kind);
    }
    // Stay is sent for triggers only, and the fresh flag is read for nothing else, so the walk
    // over all pairs can be skipped.
    if (triggerPairs_ == 0) return;
    stays_.clear();
    for (auto& [key, p] : pairs_) {
        // Copied out first, because a callback that removes a collider erases entries from pairs_
        // through OnEnd.
        if (p.trigger && p.touching > 0 && !p.fresh) stays_.emplace_back(p.a, p.b);
        p.fresh = false;
    }
    if (stays_.empty()) return;
    ContactEvent stay;
    stay.kind = Callback::Stay;
    stay.trigger = true;
    for (auto& [a, b] : stays_) {
        stay.a = a;
        stay.b = b;
        Deliver(stay, Callback::Stay);
    }
}

void PhysicsWorld::Deliver(const ContactEvent& e, Callback kind) {
    // A destroyed collider counts as none: neither it nor its partner hear of it.
    if (!e.a || !e.b) return;
    DeliverSide(e, kind, true);
    // Checked again, since callbacks on the first side may have destroyed either collider.
    if (!e.a || !e.b) return;
    DeliverSide(e, kind, false);
}

// Tells one side of the pair about the other. Receivers are the components on the collider's own
// object and, if it differs, on the object of the body it hangs on. They are gathered first, so
// callbacks may add or remove components without disturbing the loop.
void PhysicsWorld::DeliverSide(const ContactEvent& e, Callback kind, bool selfIsA) {
    const Ref<Collider2D>& selfRef = selfIsA ? e.a : e.b;
    const Ref<Collider2D>& otherRef = selfIsA ? e.b : e.a;
    Collider2D* self = selfRef.get();
    receivers_.clear();
    auto collect = [&](GameObject* go) {
        if (!go->activeInHierarchy()) return;
        const auto& comps = go->components();
        // Starts at 1, so an object's first component receives no callbacks.
        for (size_t i = 1; i < comps.size(); ++i) receivers_.emplace_back(comps[i].get());
    };
    GameObject* own = self->gameObject();
    collect(own);
    if (Rigidbody2D* rb = FindAttached(self); rb && rb->gameObject() != own) collect(rb->gameObject());

    for (size_t i = 0; i < receivers_.size(); ++i) {
        Component* c = receivers_[i].get();
        // An earlier receiver may have destroyed or disabled this one, so its state is checked
        // right before the call. The two colliders are fetched anew for the same reason.
        if (!c || !c->enabled() || !c->gameObject()->activeInHierarchy()) continue;
        self = selfRef.get();
        Collider2D* other = otherRef.get();
        if (!self || !other) return;
        // A copy, so the name stays valid even if the callback destroys the object.
        const std::string name = c->gameObject()->name();
        if (e.trigger) {
            switch (kind) {
                case Callback::Enter: Engine::Guard(name, [&] { c->OnTriggerEnter2D(other); }); break;
                case Callback::Stay: Engine::Guard(name, [&] { c->OnTriggerStay2D(other); }); break;
                case Callback::Exit: Engine::Guard(name, [&] { c->OnTriggerExit2D(other); }); break;
            }
            continue;
        }
        Collision2D col;
        col.collider = other;
        col.otherCollider = self;
        col.rigidbody = FindAttached(other);
        col.otherRigidbody = FindAttached(self);
        col.gameObject = other->gameObject();
        col.transform = other->transform();
        // Velocity of the other side as seen from self, so both sides get opposite values.
        col.relativeVelocity = selfIsA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
        col.contactCount = e.pointCount;
        // The stored normal points from a to b. Each side gets it pointing from the other collider
        // towards itself.
        Vector2 normal = selfIsA ? -e.normal : e.normal;
        for (int k = 0; k < e.pointCount; ++k)
            col.contacts[static_cast<size_t>(k)] = {e.points[k], normal, e.separations[k]};
        // Stay has no branch here because Dispatch makes Stay events for triggers only.
        if (kind == Callback::Enter) Engine::Guard(name, [&] { c->OnCollisionEnter2D(col); });
        else if (kind == Callback::Exit) Engine::Guard(name, [&] { c->OnCollisionExit2D(col); });
    }
}

// --- shape tests ----------------------------------------------------------------------------------

float PhysicsWorld::FixtureDistance(const b2Fixture* fixture, Vector2 point, Vector2* nearest) {
    const b2Shape* shape = fixture->GetShape();
    b2DistanceProxy proxyA;
    proxyA.Set(shape, 0);
    // Replaces the full radius with only the wanted rounding, so distances run to the outline the
    // collider describes and not to Box2D's skin around it.
    proxyA.m_radius = ExtraRadius(shape);
    b2Vec2 p(point.x, point.y);
    b2DistanceProxy proxyB;
    proxyB.Set(&p, 1, 0);
    b2DistanceInput input;
    input.proxyA = proxyA;
    input.proxyB = proxyB;
    input.transformA = fixture->GetBody()->GetTransform();
    input.transformB.SetIdentity();
    input.useRadii = true;
    b2SimplexCache cache;
    // An empty cache makes b2Distance start from scratch; the count must be set, as the struct
    // does not clear itself.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &input);
    // The distance is never negative: it is 0 for a point inside, and then the point is its own
    // nearest. A point 3 from the centre of a circle of radius 1 gives 2 and a spot on the rim.
    if (nearest) *nearest = out.distance > 0 ? ToVector(out.pointA) : point;
    return out.distance;
}

// Sweeps a circle from one point to the other and reports the first solid collider it meets. It is
// static because the particle system holds it as a plain function, so it looks up the world itself
// and reports no hit if there is none.
bool PhysicsWorld::ParticleQuery(Vector2 from, Vector2 to, float radius, int layerMask, ParticleCollisionEvent& hit) {
    PhysicsWorld* world = Existing();
    if (!world) return false;
    // Many particles ask in one frame, so the scene is synced only on the first query of each
    // frame.
    if (world->particleSyncFrame_ != Time::frameCount()) {
        world->particleSyncFrame_ = Time::frameCount();
        world->Sync(false);
    }
    radius = std::max(0.0f, radius);
    struct Sweep final : b2QueryCallback {
        PhysicsWorld& world;
        int mask;
        b2Vec2 from, move;
        float radius;
        // Cast fractions lie between 0 and 1, so 2 means nothing hit yet and any real hit beats
        // it.
        float best = 2;
        b2ShapeCastOutput out{};
        Collider2D* collider = nullptr;
        Sweep(PhysicsWorld& w, int m, b2Vec2 f, b2Vec2 d, float r) : world(w), mask(m), from(f), move(d), radius(r) {}
        bool ReportFixture(b2Fixture* fixture) override {
            Collider2D* c = ColliderOf(fixture);
            // Triggers are passed through whatever the query settings say.
            if (!c || c->isTrigger() || !world.QuerySees(c, mask)) return true;
            b2ShapeCastInput in;
            in.proxyA.Set(fixture->GetShape(), 0);
            b2Vec2 origin(0, 0);
            in.proxyB.Set(&origin, 1, radius);
            in.transformA = fixture->GetBody()->GetTransform();
            in.transformB.Set(from, 0);
            in.translationB = move;
            b2ShapeCastOutput o;
            // False also when the particle starts inside: it only collides on the way in.
            if (b2ShapeCast(&o, &in) && o.lambda < best) best = o.lambda, out = o, collider = c;
            return true;
        }
    } sweep(*world, layerMask, b2Vec2(from.x, from.y), b2Vec2(to.x - from.x, to.y - from.y), radius);
    b2AABB box;
    // Box around the whole path, widened by the radius, so the broad phase offers every fixture
    // the circle could reach.
    box.lowerBound.Set(std::min(from.x, to.x) - radius, std::min(from.y, to.y) - radius);
    box.upperBound.Set(std::max(from.x, to.x) + radius, std::max(from.y, to.y) + radius);
    world->world_->QueryAABB(&sweep, box);
    if (!sweep.collider || sweep.best > 1) return false;
    // Where the circle's centre is at first touch. Falling from y = 2 to y = 0 with radius 0.5
    // onto a floor at 0, the fraction is about 0.75 and the centre about 0.5.
    Vector2 centre = from + (to - from) * sweep.best;
    Vector2 normal = ToVector(sweep.out.normal);
    if (Vector2::Dot(normal, centre - ToVector(sweep.out.point)) < 0) normal = -normal;  // towards the particle
    hit.intersection = Vector3(centre);
    hit.normal = Vector3(normal.normalized());
    hit.collider = sweep.collider;
    hit.colliderObject = sweep.collider->gameObject();
    return true;
}

bool PhysicsWorld::FixtureContains(const b2Fixture* fixture, Vector2 point) {
    // Box2D's own test ignores the rounding of polygons and finds no point inside an edge, so a
    // miss here is not final.
    if (fixture->TestPoint(b2Vec2(point.x, point.y))) return true;
    const b2Shape* shape = fixture->GetShape();
    // A circle has already been tested in full, and without extra rounding there is nothing more
    // to hit.
    if (shape->GetType() == b2Shape::e_circle || ExtraRadius(shape) <= 0) return false;
    // Inside a rounded corner or a thick edge.
    return FixtureDistance(fixture, point, nullptr) <= 0;
}

}  // namespace engine
