#pragma once
// Physics2D: the game's view of the 2D physics world (Box2D 2.4, world units, fixed step 0.02 s):
// gravity and the solver settings, the 32 layers with their names and collision matrix, and the
// queries. Every query first pushes moved transforms into the world, so it sees the scene as it
// is at the moment of the call, also between physics steps. One world exists per engine.
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"  // hits hold a Ref<Collider2D>, used as hit.collider->...

namespace engine {

class Rigidbody2D;
class Transform;

// Global solver settings, one record per world (Physics2D::settings()).
// Applied at run time, read at every step or query: velocityIterations, positionIterations,
// gravity, velocityThreshold, allowSleeping, queriesHitTriggers, queriesStartInColliders.
// Fixed by the Box2D build (its compile-time constants in b2_common.h): every field below
// "Fixed". They are kept so that game code can set and read them, and their defaults are the
// values the solver really uses, but writing them changes nothing in the simulation.
struct PhysicsSettings {
    int velocityIterations = 8;
    int positionIterations = 3;
    Vector2 gravity{0, -9.81f};
    float velocityThreshold = 1;        // relative speed (units/s) below which nothing bounces
    bool allowSleeping = true;
    bool queriesHitTriggers = true;     // queries report trigger colliders
    bool queriesStartInColliders = true;  // a ray starting inside a collider reports it at distance 0
    bool autoSyncTransforms = true;     // recorded only: transforms are always synced before steps and queries

    // Fixed.
    float defaultContactOffset = 0.01f;   // the skin around polygons (2 x b2_linearSlop)
    float baumgarteScale = 0.2f;
    float baumgarteTOIScale = 0.75f;
    float linearSleepTolerance = 0.01f;   // units/s
    float angularSleepTolerance = 2;      // degrees/s
    float timeToSleep = 0.5f;             // seconds
    float maxLinearCorrection = 0.2f;     // units per step
    float maxAngularCorrection = 8;       // degrees per step
    float maxTranslationSpeed = 100;      // units/s at the 0.02 s step (2 units per step)
    float maxRotationSpeed = 4500;        // degrees/s at the 0.02 s step (90 degrees per step)
};

// One hit of a ray cast.
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vector2 point;        // where the ray enters the collider; the origin for a zero direction
    Vector2 normal;       // surface normal at point; zero for a zero direction
    float distance = 0;   // from the origin, world units
    float fraction = 0;   // distance / cast length

    Rigidbody2D* rigidbody() const;
    Transform* transform() const;
    explicit operator bool() const { return collider.get() != nullptr; }
};

class Physics2D {
public:
    static constexpr int kAllLayers = -1;
    static constexpr int kIgnoreRaycastLayer = 1 << 2;
    static constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The settings record of the current engine's world (see PhysicsSettings for what applies).
    static PhysicsSettings& settings();
    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);

    // Layers 0-31 (an object's layer outside that range counts as 0). Built-in names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
    // 4 "Water", 5 "UI"; scenes name the others ("Physics#1"). Unnamed or out of range: "".
    static std::string LayerToName(int layer);
    // The layer with that name, or -1.
    static int NameToLayer(std::string_view name);
    static void SetLayerName(int layer, std::string name);
    // The mask of the named layers; unknown names are logged and left out.
    static int GetMask(std::initializer_list<std::string_view> names);

    // The collision matrix: whether colliders on layers a and b collide (and trigger). All pairs
    // collide by default. Out-of-range layers are logged and ignored.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static int GetLayerCollisionMask(int layer);
    static void SetLayerCollisionMask(int layer, int mask);

    // Pushes moved transforms and changed colliders into the world now (queries do it themselves).
    static void SyncTransforms();

    // Casts a ray from origin along direction (any length; normalised here) over distance world
    // units against the layers in layerMask. Hits fill results front to back; results.size() is
    // the buffer's capacity (an empty vector is grown to hold every hit); entries past the
    // returned count are left as they were. A zero direction (an orthographic camera's ray seen
    // in 2D) reports every collider under origin, in no particular order.
    static int Raycast(Vector2 origin, Vector2 direction, std::vector<RaycastHit2D>& results,
                       float distance = kInfinity, int layerMask = kDefaultRaycastLayers);
    // The nearest hit, or an empty hit.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                int layerMask = kDefaultRaycastLayers);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                                int layerMask = kDefaultRaycastLayers);

    // Colliders containing point (edges contain nothing). The single forms return one of them or null.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = kDefaultRaycastLayers);
    // Colliders overlapping the axis-aligned box with corners a and b.
    static Collider2D* OverlapArea(Vector2 a, Vector2 b, int layerMask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapAreaAll(Vector2 a, Vector2 b, int layerMask = kDefaultRaycastLayers);
    // Colliders overlapping a box of size around center, turned by angle degrees.
    static Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle,
                                                  int layerMask = kDefaultRaycastLayers);
    static Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = kDefaultRaycastLayers);
};

}  // namespace engine
