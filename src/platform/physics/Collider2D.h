#pragma once
// Collider2D: the base of the 2D shapes. A collider belongs to the nearest enabled Rigidbody2D
// on its object or above it; without one it is static and follows its transform. Its Box2D
// fixtures exist while it is enabled on an active object; changing a shape field, the object's
// scale or its placement under the body rebuilds them (without spurious exit and enter calls).
// Scale applies to the shapes (the transform's lossy scale in x and y).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/Collision2D.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;

// Surface properties, mixed with the other collider's as Box2D does (friction: geometric mean,
// bounciness: the larger).
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0;
};

// One convex piece of a collider's shape, in its object's local space. Circle and rounding radii
// are in world units (the shape has applied its scale to them already).
struct ShapePart {
    enum class Kind { Polygon, Circle, Edges };
    Kind kind = Kind::Polygon;
    std::vector<Vector2> points;  // Polygon: convex, at most 8; Edges: an open polyline
    Vector2 center;               // Circle
    float radius = 0;             // Circle: its radius; Polygon, Edges: extra rounding
};

class Collider2D : public Component {
public:
    Collider2D() = default;
    // Copies the settings; the copy makes its own fixtures when it is enabled.
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    // Local offset of the shape from the object's origin (scaled with the object).
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 value);
    // Used for the body's mass only when the body has useAutoMass.
    float density() const { return density_; }
    void SetDensity(float value);
    PhysicsMaterial2D material() const { return material_; }
    void SetMaterial(PhysicsMaterial2D value);

    // The layer of the object (GameObject::SetLayer), which filters contacts and queries.
    int layer() const;
    // The body this collider moves with, or null for a static collider.
    Rigidbody2D* attachedRigidbody() const;

    // World-space box around the shape (z: the object's, zero depth). Disabled or on an
    // inactive object: an empty box at the object's position.
    Bounds bounds() const;
    // Whether the shape contains point (x, y). Always false when disabled, and for edges.
    bool OverlapPoint(Vector2 point) const;
    // The point of the shape nearest to point; point itself when inside, or when disabled.
    Vector2 ClosestPoint(Vector2 point) const;
    // Whether this collider touches other at the last step.
    bool IsTouching(const Collider2D* other) const;
    // The number of Box2D fixtures made for the shape now (0 when disabled or degenerate).
    int shapeCount() const { return static_cast<int>(state_.fixtures.size()); }

    void DumpState(nlohmann::json& out) const override;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

protected:
    // Adds the shape's pieces in local space. absScale is the object's lossy scale in x and y
    // (for radii); points are given unscaled, the transform maps them.
    virtual void BuildShape(Vector2 absScale, std::vector<ShapePart>& out) const = 0;
    // Subclasses call this when a shape field changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    // Box2D state; a copy starts without any.
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
        b2Body* ownBody = nullptr;            // the static body of a collider without a Rigidbody2D
        std::vector<b2Fixture*> fixtures;
        Rigidbody2D* attached = nullptr;      // the body the fixtures are on, when not ownBody
        int index = -1;                       // in the world's collider list
        bool built = false;                   // the caches below describe the current fixtures
        bool dirty = true;                    // rebuild at the next sync, keeping contacts
        bool hardDirty = false;               // rebuild with exit and enter (trigger changed)
        int layer = 0;
        float matrix[6] = {};                 // the object's 2D matrix as last synced (static colliders)
        float builtMatrix[6] = {};            // and when the fixtures were made
        float rel[6] = {};                    // shape-to-body placement when built (attached colliders)
        std::vector<ShapePart> parts;         // scratch, kept to reuse its storage
    };

    bool isTrigger_ = false;
    Vector2 offset_;
    float density_ = 1;
    PhysicsMaterial2D material_;
    mutable State state_;
};

}  // namespace engine
