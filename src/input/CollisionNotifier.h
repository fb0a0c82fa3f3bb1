#pragma once
// CollisionNotifier: tells registered listeners when a collider touches this object's collider,
// so an object can hear about collisions of another object it does not carry code on.
//
//   notifier->RegisterOnEnter(this, [this](const engine::Collision2D& c) { ... });
//   notifier->UnregisterOnEnter(this);  // before the listener dies
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/physics/Collision2D.h"

class CollisionNotifier : public engine::Component {
public:
    using Callback2D = std::function<void(const engine::Collision2D&)>;

    CollisionNotifier() = default;
    // A copy starts with no listeners: they registered with the original.
    CollisionNotifier(const CollisionNotifier& other) : engine::Component(other) {}

    // Adds callback under owner; the collision is valid during the call only.
    void RegisterOnEnter(const void* owner, Callback2D callback) { onEnter2D.Add(owner, std::move(callback)); }
    // Removes every callback of owner.
    void UnregisterOnEnter(const void* owner) { onEnter2D.Remove(owner); }

    void OnCollisionEnter2D(const engine::Collision2D& collision) override { onEnter2D.Raise(collision); }

private:
    engine::Event<const engine::Collision2D&> onEnter2D;
};
