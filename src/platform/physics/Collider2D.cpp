/*
 * Ties a shape's settings and lifecycle to the physics world and answers geometric questions about
 * a single collider. Setters store a value and raise a flag in state_; fixtures stay as they are
 * until the world next syncs the collider. Bounds, point and nearest-point queries force that sync
 * through Ready, then walk state_.fixtures in world space. Teardown goes through
 * PhysicsWorld::Existing, so a collider that dies late does not bring up a new world.
 */
#include "platform/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace engine {

Collider2D::Collider2D(const Collider2D& other) = default;

Collider2D::~Collider2D() {
    // Safety net for a collider freed without the lifecycle.
    if (state_.index >= 0 || state_.ownBody || !state_.fixtures.empty())
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveCollider(this);
}

void Collider2D::OnEnable() { PhysicsWorld::Instance().AddCollider(this); }

void Collider2D::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveCollider(this);
}

void Collider2D::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveCollider(this);
}

void Collider2D::SetIsTrigger(bool value) {
    // Writing the same value must stop here, since hardDirty would end and restart the running
    // contacts.
    if (value == isTrigger_) return;
    isTrigger_ = value;
    // A collision turning into a trigger (or back) ends and begins again.
    state_.hardDirty = true;
}

void Collider2D::SetOffset(Vector2 value) {
    offset_ = value;
    ShapeChanged();
}

void Collider2D::SetDensity(float value) {
    density_ = value;
    ShapeChanged();
}

void Collider2D::SetMaterial(PhysicsMaterial2D value) {
    material_ = value;
    ShapeChanged();
}

// Raises a flag without touching Box2D, so several setters in a row cost one rebuild.
void Collider2D::ShapeChanged() { state_.dirty = true; }

int Collider2D::layer() const { return gameObject() ? gameObject()->layer() : 0; }

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject() ? PhysicsWorld::FindAttached(this) : nullptr; }

namespace {
// Brings the collider's fixtures up to date for its own queries; false when it has none to ask.
// A collider asked before its OnEnable ran (another component's Awake) joins the world early.
bool Ready(Collider2D* c, PhysicsWorld*& world) {
    if (!c->gameObject() || !c->isActiveAndEnabled()) return false;
    world = &PhysicsWorld::Instance();
    // OnEnable will add the collider again later, so AddCollider has to accept one that is already
    // listed.
    world->AddCollider(c);
    world->SyncCollider(c);
    return c->shapeCount() > 0;
}
}  // namespace

Bounds Collider2D::bounds() const {
    Vector3 position = transform() ? transform()->position() : Vector3{};
    auto* self = const_cast<Collider2D*>(this);
    PhysicsWorld* world = nullptr;
    if (!Ready(self, world)) return Bounds(position, Vector3::zero());
    // Starts inverted, so the first point sets both corners: a circle at (2, 3) with radius 0.5
    // gives (1.5, 2.5) to (2.5, 3.5).
    float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float hi[2] = {-lo[0], -lo[1]};
    auto add = [&](b2Vec2 p, float r) {
        lo[0] = std::min(lo[0], p.x - r), lo[1] = std::min(lo[1], p.y - r);
        hi[0] = std::max(hi[0], p.x + r), hi[1] = std::max(hi[1], p.y + r);
    };
    for (const b2Fixture* f : state_.fixtures) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        const b2Shape* shape = f->GetShape();
        switch (shape->GetType()) {
            case b2Shape::e_circle: {
                auto* c = static_cast<const b2CircleShape*>(shape);
                add(b2Mul(xf, c->m_p), c->m_radius);
                break;
            }
            case b2Shape::e_polygon: {
                auto* p = static_cast<const b2PolygonShape*>(shape);
                // Box2D's own polygon skin is part of m_radius; taking it off leaves the rounding
                // the shape asked for, and 0 for a plain polygon.
                float r = std::max(0.0f, p->m_radius - b2_polygonRadius);
                for (int i = 0; i < p->m_count; ++i) add(b2Mul(xf, p->m_vertices[i]), r);
                break;
            }
            case b2Shape::e_edge: {
                auto* e = static_cast<const b2EdgeShape*>(shape);
                float r = std::max(0.0f, e->m_radius - b2_polygonRadius);
                add(b2Mul(xf, e->m_vertex1), r);
                add(b2Mul(xf, e->m_vertex2), r);
                break;
            }
            default: break;
        }
    }
    Bounds out;
    out.SetMinMax({lo[0], lo[1], position.z}, {hi[0], hi[1], position.z});
    return out;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    PhysicsWorld* world = nullptr;
    if (!Ready(const_cast<Collider2D*>(this), world)) return false;
    for (const b2Fixture* f : state_.fixtures)
        if (PhysicsWorld::FixtureContains(f, point)) return true;
    return false;
}

Vector2 Collider2D::ClosestPoint(Vector2 point) const {
    PhysicsWorld* world = nullptr;
    if (!Ready(const_cast<Collider2D*>(this), world)) return point;
    float best = std::numeric_limits<float>::max();
    Vector2 nearest = point;
    for (const b2Fixture* f : state_.fixtures) {
        Vector2 q;
        float d = PhysicsWorld::FixtureDistance(f, point, &q);
        // Zero or less means the point is in or on this piece, so no other piece can be nearer.
        if (d <= 0) return point;
        if (d < best) best = d, nearest = q;
    }
    return nearest;
}

// Reads the contacts as the world has them, with no sync first, so a collider moved since the last
// step still gives the old answer.
bool Collider2D::IsTouching(const Collider2D* other) const {
    PhysicsWorld* world = PhysicsWorld::Existing();
    return world && world->IsTouching(this, other);
}

void Collider2D::DumpState(nlohmann::json& out) const {
    out["trigger"] = isTrigger_;
    out["enabled"] = enabled();
}

}  // namespace engine
