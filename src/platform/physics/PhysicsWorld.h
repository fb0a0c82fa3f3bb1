#pragma once
// PhysicsWorld: the Box2D world of one engine, an engine module made by the first physics
// component or query and dropped with its engine. Game code uses Physics2D and the components;
// this is their shared back end.
//
// Each fixed step: push moved transforms and changed shapes into Box2D (Sync), step Box2D, write
// the dynamic and kinematic bodies back into their transforms, then call the collision and
// trigger callbacks recorded during the step. Box2D's listener only records; nothing of the
// game runs inside Box2D, so callbacks may destroy or disable anything.
//
// Callbacks go to the enabled components of active objects: those of each collider's object and
// of its body's object when that is another. A destroyed collider counts as none: neither side
// hears of a pair once one of them is destroyed. Exits caused by disabling or deactivating come
// with the next step's callbacks.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/physics/Physics2D.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2Joint;
class b2World;

namespace engine {

class Collider2D;
class Component;
class GameObject;
class Rigidbody2D;
struct ParticleCollisionEvent;
class WheelJoint2D;

class PhysicsWorld final : public EngineModule {
public:
    // The live engine's world, made on first use; the engine owns it and drops it with itself.
    static PhysicsWorld& Instance() { return Engine::Get().Module<PhysicsWorld>(); }
    // The live engine's world, or null when nothing made one yet.
    static PhysicsWorld* Existing() { return Engine::FindCurrentModule<PhysicsWorld>(); }

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;

    PhysicsSettings settings;
    std::array<std::string, 32> layerNames;
    std::array<uint32_t, 32> layerMasks;  // bit b of layerMasks[a]: layers a and b collide
    // Contacts are filtered again after a change of the matrix.
    void LayerMatrixChanged();

    // Makes Box2D match the scene: bodies whose transform moved are placed, shapes whose field,
    // scale or placement changed are rebuilt, joints are made. full also finds again which body
    // each collider belongs to (after re-parenting); steps do that, queries need not.
    void Sync(bool full);
    // The same for one collider and its body only (the collider's own queries).
    void SyncCollider(Collider2D* collider);

    b2World& world() { return *world_; }
    // The collider of a Box2D fixture.
    static Collider2D* ColliderOf(const b2Fixture* fixture);
    // Whether a query with layerMask sees collider (layer, triggers setting).
    bool QuerySees(const Collider2D* collider, int layerMask) const;
    bool IsTouching(const Collider2D* a, const Collider2D* b) const;

    // Component hooks.
    void AddBody(Rigidbody2D* body);
    void RemoveBody(Rigidbody2D* body);
    void AddCollider(Collider2D* collider);
    void RemoveCollider(Collider2D* collider);
    void AddJoint(WheelJoint2D* joint);
    void RemoveJoint(WheelJoint2D* joint);
    void BodyTypeChanged(Rigidbody2D* body);
    void UpdateMass(Rigidbody2D* body);
    // Drops the joint's Box2D joint; it is made again at the next sync.
    void RemakeJoint(WheelJoint2D* joint);
    // The nearest enabled Rigidbody2D on the collider's object or above.
    static Rigidbody2D* FindAttached(const Collider2D* collider);

    // The particle systems' collision test: the first non-trigger collider on layerMask that a
    // circle of radius moving from one point to the other meets; hit gets the circle's centre at
    // impact, the surface normal and the collider. Installed when a world is made.
    static bool ParticleQuery(Vector2 from, Vector2 to, float radius, int layerMask, ParticleCollisionEvent& hit);

    // Shape tests on one fixture, in world units. Rounded corners count as part of the shape.
    static bool FixtureContains(const b2Fixture* fixture, Vector2 point);
    // Distance from point to the fixture's shape (0 inside), and the nearest point of the shape.
    static float FixtureDistance(const b2Fixture* fixture, Vector2 point, Vector2* nearest);

private:
    class Listener;
    enum class Callback { Enter, Stay, Exit };

    // Two colliders that touch; a has the lower instance id.
    struct Pair {
        Ref<Collider2D> a, b;
        int touching = 0;          // Box2D contacts between their fixtures
        bool trigger = false;
        bool fresh = true;         // entered during this step: no stay call yet
        bool pendingExit = false;  // lost its last contact in a rebuild: exit unless it touches again by the next step
    };

    // A recorded enter or exit, delivered after the step.
    struct ContactEvent {
        Callback kind = Callback::Enter;
        bool trigger = false;
        Ref<Collider2D> a, b;
        Vector2 velocityA, velocityB;
        Vector2 normal;  // from a towards b
        int pointCount = 0;
        Vector2 points[2];
        float separations[2] = {0, 0};
    };

    void SyncBody(Rigidbody2D* body);
    void SyncShape(Collider2D* collider, Rigidbody2D* attached);
    void Rebuild(Collider2D* collider, Rigidbody2D* attached, bool keepContacts);
    void DestroyFixtures(Collider2D* collider, bool keepContacts);
    void SyncJoint(WheelJoint2D* joint);
    void DestroyJoint(WheelJoint2D* joint);
    void WakeAround(b2Body* body);
    void WakeTouching(b2Body* body);
    void PullBodies();
    void ApplyMoves(float dt, bool before);
    void ResolvePendingExits();
    void Dispatch();
    void Deliver(const ContactEvent& e, Callback kind);
    void DeliverSide(const ContactEvent& e, Callback kind, bool selfIsA);
    b2Body* AnchorBody();

    // Box2D listener entry points.
    void OnBegin(b2Fixture* a, b2Fixture* b, b2Contact* contact);
    void OnEnd(b2Fixture* a, b2Fixture* b);
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) const;
    void OnJointGone(b2Joint* joint);

    std::unique_ptr<Listener> listener_;
    std::unique_ptr<b2World> world_;
    b2Body* anchorBody_ = nullptr;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<WheelJoint2D*> joints_;
    bool attachmentsDirty_ = true;
    int keepContacts_ = 0;  // > 0 while fixtures are rebuilt: a lost contact waits before its exit
    float appliedVelocityThreshold_ = 1;
    int particleSyncFrame_ = -1;  // particles ask many times a frame; one sync serves them all

    std::map<uint64_t, Pair> pairs_;  // touching collider pairs, by their instance ids
    int triggerPairs_ = 0;            // of pairs_, the triggers (only they get stay calls)
    bool pendingExits_ = false;       // some pair waits for its exit
    std::vector<ContactEvent> events_;
    // Scratch lists, kept for their storage.
    std::vector<std::pair<int, Rigidbody2D*>> pullOrder_;
    std::vector<Ref<Component>> receivers_;
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> stays_;
};

}  // namespace engine
