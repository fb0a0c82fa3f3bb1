/*
 * Answers ray and overlap questions about the shared PhysicsWorld, and edits its settings, layer
 * names and layer matrix. A query first syncs the world, then lets Box2D pick candidate fixtures,
 * drops those the layer mask or QuerySees rejects, and tests the rest exactly. Fixtures are turned
 * back into colliders, so one made of several pieces is reported once. Calls that return a single
 * result take the front of the full list: the nearest hit for rays, the first one reported for
 * overlaps.
 */
#include "platform/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Casts of unlimited length stop this far away; the whole game world is much smaller.
constexpr float kFarAway = 100000;

PhysicsWorld& World() { return PhysicsWorld::Instance(); }

// A layer is a bit position in a 32-bit mask, so a number outside this range must not reach a
// shift or an array index.
bool InRange(int layer) { return layer >= 0 && layer < 32; }

bool CheckLayer(const char* what, int layer) {
    if (InRange(layer)) return true;
    Log::Error(std::string("Physics2D.") + what + ": layer " + std::to_string(layer) + " is out of range (0-31)!");
    return false;
}

// Keeps the order of first report; the search is linear, which suits short result lists.
void AddOnce(std::vector<Collider2D*>& out, Collider2D* c) {
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
}

// Every collider seen by layerMask whose shape contains point.
void CollidersAt(PhysicsWorld& world, Vector2 point, int layerMask, std::vector<Collider2D*>& out) {
    struct Query final : b2QueryCallback {
        PhysicsWorld& world;
        Vector2 point;
        int mask;
        std::vector<Collider2D*>& out;
        Query(PhysicsWorld& w, Vector2 p, int m, std::vector<Collider2D*>& o) : world(w), point(p), mask(m), out(o) {}
        // Box2D offers fixtures whose bounding boxes meet the query box, so the exact test is
        // still needed. Returning true continues the search.
        bool ReportFixture(b2Fixture* fixture) override {
            Collider2D* c = PhysicsWorld::ColliderOf(fixture);
            if (c && world.QuerySees(c, mask) && PhysicsWorld::FixtureContains(fixture, point)) AddOnce(out, c);
            return true;
        }
    } query(world, point, layerMask, out);
    // Box2D searches by box, so the point gets a tiny one around it; FixtureContains then decides
    // with the point itself.
    b2AABB box;
    box.lowerBound.Set(point.x - 1e-4f, point.y - 1e-4f);
    box.upperBound.Set(point.x + 1e-4f, point.y + 1e-4f);
    world.world().QueryAABB(&query, box);
}

// Every collider seen by layerMask whose shape overlaps shape placed at xf.
void CollidersOverlapping(PhysicsWorld& world, const b2Shape& shape, int layerMask, std::vector<Collider2D*>& out) {
    b2Transform xf;
    // The callers build their shape in world coordinates already, so it is placed without any move
    // or turn.
    xf.SetIdentity();
    struct Query final : b2QueryCallback {
        PhysicsWorld& world;
        const b2Shape& shape;
        const b2Transform& xf;
        int mask;
        std::vector<Collider2D*>& out;
        Query(PhysicsWorld& w, const b2Shape& s, const b2Transform& x, int m, std::vector<Collider2D*>& o)
            : world(w), shape(s), xf(x), mask(m), out(o) {}
        bool ReportFixture(b2Fixture* fixture) override {
            Collider2D* c = PhysicsWorld::ColliderOf(fixture);
            if (!c || !world.QuerySees(c, mask)) return true;
            if (b2TestOverlap(&shape, 0, fixture->GetShape(), 0, xf, fixture->GetBody()->GetTransform())) AddOnce(out, c);
            return true;
        }
    } query(world, shape, xf, layerMask, out);
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    world.world().QueryAABB(&query, box);
}

void CastRay(Vector2 origin, Vector2 direction, float distance, int layerMask, std::vector<RaycastHit2D>& hits) {
    PhysicsWorld& world = World();
    world.Sync(false);
    hits.clear();
    std::vector<Collider2D*> under;
    // Squared length, so a direction shorter than 1e-6 counts as none and distance plays no part.
    if (direction.sqrMagnitude() < 1e-12f) {
        // An orthographic camera's ray, seen in 2D: whatever lies under the point.
        CollidersAt(world, origin, layerMask, under);
        for (Collider2D* c : under) {
            RaycastHit2D hit;
            hit.collider = c;
            hit.point = origin;
            hits.push_back(std::move(hit));
        }
        return;
    }
    // With a unit direction, distance is in world units: (0, 5) and (0, 1) cast equally far.
    Vector2 dir = direction / direction.magnitude();
    // Infinity and NaN both become kFarAway; a negative distance becomes 0.
    float length = std::isfinite(distance) ? std::max(0.0f, distance) : kFarAway;
    // Box2D needs a ray with some length. At length 0 only the start point test further down can
    // find anything.
    if (length > 0) {
        struct Cast final : b2RayCastCallback {
            PhysicsWorld& world;
            int mask;
            std::vector<RaycastHit2D>& hits;
            Cast(PhysicsWorld& w, int m, std::vector<RaycastHit2D>& h) : world(w), mask(m), hits(h) {}
            // Box2D reports fixtures in no fixed order. Returning -1 skips a fixture, and 1
            // continues with the ray at full length, where returning fraction would cut off
            // everything behind this hit.
            float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
                Collider2D* c = PhysicsWorld::ColliderOf(fixture);
                if (!c || !world.QuerySees(c, mask)) return -1;
                // One hit per collider: its nearest piece.
                for (RaycastHit2D& h : hits)
                    if (h.collider.get() == c) {
                        if (fraction < h.fraction) h.point = {point.x, point.y}, h.normal = {normal.x, normal.y}, h.fraction = fraction;
                        return 1;
                    }
                RaycastHit2D hit;
                hit.collider = c;
                hit.point = {point.x, point.y};
                hit.normal = {normal.x, normal.y};
                hit.fraction = fraction;
                hits.push_back(std::move(hit));
                return 1;  // go on to the end: every hit is wanted
            }
        } cast(world, layerMask, hits);
        Vector2 end = origin + dir * length;
        world.world().RayCast(&cast, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
    }
    if (world.settings.queriesStartInColliders) {
        // Box2D does not see a ray leave a shape it starts in.
        CollidersAt(world, origin, layerMask, under);
        for (Collider2D* c : under) {
            // The cast may have hit another piece of the same collider further on. That hit is
            // overwritten with the start point, so the collider still appears once, at distance 0.
            // There is no surface here, so the normal points back along the ray.
            auto it = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit2D& h) { return h.collider.get() == c; });
            if (it == hits.end()) it = hits.insert(hits.end(), RaycastHit2D{});
            it->collider = c;
            it->point = origin;
            it->normal = -dir;
            it->fraction = 0;
        }
    }
    // Fraction runs from 0 to 1 along the ray: 0.25 of length 10 is 2.5. Sorting comes last,
    // because the start point hits were changed or added after the cast; equal fractions keep
    // their order.
    for (RaycastHit2D& h : hits) h.distance = h.fraction * length;
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
}

Collider2D* First(const std::vector<Collider2D*>& list) { return list.empty() ? nullptr : list.front(); }

}  // namespace

// Gives null when the hit has no collider, so the result of a miss can be asked too.
Rigidbody2D* RaycastHit2D::rigidbody() const {
    Collider2D* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::transform() const {
    Collider2D* c = collider.get();
    return c ? c->transform() : nullptr;
}

PhysicsSettings& Physics2D::settings() { return World().settings; }

Vector2 Physics2D::gravity() { return World().settings.gravity; }

void Physics2D::SetGravity(Vector2 gravity) { World().settings.gravity = gravity; }

std::string Physics2D::LayerToName(int layer) {
    return InRange(layer) ? World().layerNames[static_cast<size_t>(layer)] : std::string();
}

int Physics2D::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first layer that has an empty name. When two
    // layers share a name, the lower number wins.
    if (name.empty()) return -1;
    const auto& names = World().layerNames;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

void Physics2D::SetLayerName(int layer, std::string name) {
    if (!CheckLayer("SetLayerName", layer)) return;
    World().layerNames[static_cast<size_t>(layer)] = std::move(name);
}

// Names of layers 0 and 3 give 1 + 8 = 9. Unknown names are logged and add nothing, so the mask
// can end up 0. Layer 31 takes the top bit and makes the returned int negative.
int Physics2D::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer < 0) Log::Warning("Physics2D.GetMask: no layer is named '" + std::string(name) + "'!");
        else mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!CheckLayer("IgnoreLayerCollision", a) || !CheckLayer("IgnoreLayerCollision", b)) return;
    PhysicsWorld& world = World();
    // A set bit means the two layers collide. Both rows must change to keep the matrix symmetric:
    // ignoring 1 and 3 clears bit 3 in row 1 and bit 1 in row 3.
    auto set = [&](int row, int column) {
        uint32_t bit = 1u << column;
        auto& m = world.layerMasks[static_cast<size_t>(row)];
        m = ignore ? m & ~bit : m | bit;
    };
    set(a, b);
    set(b, a);
    // Called once both rows are written, so the world does not react to a half-changed matrix.
    world.LayerMatrixChanged();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    if (!InRange(a) || !InRange(b)) return false;
    // The stored bit says "collides", so the answer is its opposite. Layers out of range are
    // reported as not ignored, without a log entry.
    return ((World().layerMasks[static_cast<size_t>(a)] >> b) & 1u) == 0;
}

int Physics2D::GetLayerCollisionMask(int layer) {
    if (!InRange(layer)) return 0;
    return static_cast<int>(World().layerMasks[static_cast<size_t>(layer)]);
}

void Physics2D::SetLayerCollisionMask(int layer, int mask) {
    if (!CheckLayer("SetLayerCollisionMask", layer)) return;
    PhysicsWorld& world = World();
    auto bits = static_cast<uint32_t>(mask);
    // Replaces the whole row: layer 2 with mask 5 collides with layers 0 and 2 and with nothing
    // else. The loop then sets bit 2 in rows 0 and 2 and clears it in the others.
    world.layerMasks[static_cast<size_t>(layer)] = bits;
    // The matrix is symmetric: the other layers' rows follow.
    for (int other = 0; other < 32; ++other) {
        auto& row = world.layerMasks[static_cast<size_t>(other)];
        uint32_t bit = 1u << layer;
        row = ((bits >> other) & 1u) ? row | bit : row & ~bit;
    }
    world.LayerMatrixChanged();
}

void Physics2D::SyncTransforms() { World().Sync(true); }

int Physics2D::Raycast(Vector2 origin, Vector2 direction, std::vector<RaycastHit2D>& results, float distance,
                       int layerMask) {
    static std::vector<RaycastHit2D> hits;  // no game code runs inside a cast, so it is never reentered
    CastRay(origin, direction, distance, layerMask, hits);
    // The size of results is the limit: 3 slots and 5 hits give the 3 nearest. An empty vector
    // grows to fit all hits, and when reused at that size it limits the next call. Entries past
    // the returned count keep their old contents.
    if (results.empty()) results.resize(hits.size());
    size_t count = std::min(results.size(), hits.size());
    std::copy_n(hits.begin(), count, results.begin());
    // Drops the hits now but keeps the storage for the next cast.
    hits.clear();
    return static_cast<int>(count);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    CastRay(origin, direction, distance, layerMask, hits);
    // Hits are sorted by distance, so the front is the nearest; a miss gives a default hit.
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    CastRay(origin, direction, distance, layerMask, hits);
    return hits;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) { return First(OverlapPointAll(point, layerMask)); }

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    PhysicsWorld& world = World();
    world.Sync(false);
    std::vector<Collider2D*> out;
    CollidersAt(world, point, layerMask, out);
    return out;
}

Collider2D* Physics2D::OverlapArea(Vector2 a, Vector2 b, int layerMask) { return First(OverlapAreaAll(a, b, layerMask)); }

std::vector<Collider2D*> Physics2D::OverlapAreaAll(Vector2 a, Vector2 b, int layerMask) {
    // The corners may come in any order: (3, 1) and (1, 5) become a box at (2, 3) of size (2, 4).
    Vector2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    return OverlapBoxAll((lo + hi) * 0.5f, hi - lo, 0, layerMask);
}

Collider2D* Physics2D::OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask) {
    return First(OverlapBoxAll(center, size, angle, layerMask));
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float angle, int layerMask) {
    PhysicsWorld& world = World();
    world.Sync(false);
    b2PolygonShape box;
    // SetAsBox takes half sizes and radians. A negative size counts as positive, and the small
    // minimum keeps a box of zero width or height a valid polygon.
    box.SetAsBox(std::max(1e-6f, std::abs(size.x) * 0.5f), std::max(1e-6f, std::abs(size.y) * 0.5f),
                 b2Vec2(center.x, center.y), angle * kDeg2Rad);
    box.m_radius = 0;  // exactly the box asked for
    std::vector<Collider2D*> out;
    CollidersOverlapping(world, box, layerMask, out);
    return out;
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, int layerMask) {
    return First(OverlapCircleAll(center, radius, layerMask));
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, int layerMask) {
    PhysicsWorld& world = World();
    world.Sync(false);
    b2CircleShape circle;
    circle.m_p.Set(center.x, center.y);
    // A negative radius becomes 0, which asks about the centre point alone.
    circle.m_radius = std::max(0.0f, radius);
    std::vector<Collider2D*> out;
    CollidersOverlapping(world, circle, layerMask, out);
    return out;
}

}  // namespace engine
