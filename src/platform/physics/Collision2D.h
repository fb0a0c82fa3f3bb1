#pragma once
// What a collision callback receives. The pointers are valid during the callback only; keep a
// Ref to anything needed later.
#include <array>

#include "platform/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
    Vector2 point;           // world units
    Vector2 normal;          // unit length, from the other collider towards this one
    float separation = 0;    // negative while the shapes overlap
};

struct Collision2D {
    Collider2D* collider = nullptr;          // the other collider
    Collider2D* otherCollider = nullptr;     // the collider of the object receiving the callback
    Rigidbody2D* rigidbody = nullptr;        // the other collider's body; null for a static collider
    Rigidbody2D* otherRigidbody = nullptr;   // the receiving collider's body
    GameObject* gameObject = nullptr;        // the other collider's object
    Transform* transform = nullptr;
    // The other body's velocity minus the receiver's, in world units per second, as they first
    // touched (enter) or parted (exit). A ball landing on the floor: the floor sees it negative in y.
    Vector2 relativeVelocity;
    int contactCount = 0;                    // 0 on exit and between triggers
    std::array<ContactPoint2D, 2> contacts{};

    // The contact at index, 0 <= index < contactCount.
    const ContactPoint2D& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace engine
