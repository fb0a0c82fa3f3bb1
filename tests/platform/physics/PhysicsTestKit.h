/*
 * Builds small physics scenes and records the contacts they produce. The placing functions create
 * named objects, give them colliders and bodies, and return plain pointers to the part a test
 * works on. Contacts puts a log on an object at the first call and returns that same log
 * afterwards, so a test calls it once before stepping and again to read the result. The physics
 * callbacks feed the log during the steps.
 */
#pragma once
// Small scene pieces shared by the physics tests.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace physics_test {

using namespace engine;

// Records the physics callbacks its object receives; react, when set, runs inside each one.
class ContactLog : public Component {
public:
    struct Entry {
        std::string what;    // "CollisionEnter", "CollisionExit", "TriggerEnter", "TriggerStay", "TriggerExit"
        std::string other;   // the other collider's object
        Collision2D collision;  // collisions only; its pointers are only good while the test's objects live
    };
    std::vector<Entry> entries;
    std::function<void(const std::string& what, Collider2D* other)> react;

    int Count(const std::string& what) const {
        int n = 0;
        for (auto& e : entries) n += e.what == what ? 1 : 0;
        return n;
    }
    // Null when there is no such entry. The pointer leads into entries, so it is good only until
    // the next callback adds to the vector.
    const Entry* First(const std::string& what) const {
        for (auto& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }

    void OnCollisionEnter2D(const Collision2D& c) override { Add("CollisionEnter", c.collider, &c); }
    void OnCollisionExit2D(const Collision2D& c) override { Add("CollisionExit", c.collider, &c); }
    void OnTriggerEnter2D(Collider2D* other) override { Add("TriggerEnter", other, nullptr); }
    void OnTriggerStay2D(Collider2D* other) override { Add("TriggerStay", other, nullptr); }
    void OnTriggerExit2D(Collider2D* other) override { Add("TriggerExit", other, nullptr); }

private:
    void Add(const std::string& what, Collider2D* other, const Collision2D* c) {
        // The name is copied as text and the entry stored before react runs, so the record is
        // already complete when react destroys or disables something. Trigger callbacks pass no
        // collision and store an empty one.
        entries.push_back({what, other ? other->name() : "<null>", c ? *c : Collision2D{}});
        if (react) react(what, other);
    }
};

inline GameObject* Place(const std::string& name, Vector3 position, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    // This sets a world position, for a child as well, because the parent is already in place.
    go->transform()->SetPosition(position);
    return go;
}

// A box collider without a body: static, it follows its transform.
inline BoxCollider2D* StaticBox(const std::string& name, Vector3 center, Vector2 size, GameObject* parent = nullptr) {
    auto* box = Place(name, center, parent)->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    return box;
}

inline Rigidbody2D* Ball(const std::string& name, Vector3 center, float radius = 0.5f,
                         RigidbodyType2D type = RigidbodyType2D::Dynamic) {
    GameObject* go = Place(name, center);
    go->AddComponent<CircleCollider2D>()->SetRadius(radius);
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetBodyType(type);
    return rb;
}

inline ContactLog* Contacts(GameObject* go) {
    if (auto* log = go->GetComponent<ContactLog>()) return log;
    return go->AddComponent<ContactLog>();
}
inline ContactLog* Contacts(Component* c) { return Contacts(c->gameObject()); }

inline std::vector<std::string> Names(const std::vector<Collider2D*>& colliders) {
    std::vector<std::string> out;
    for (auto* c : colliders) out.push_back(c->name());
    // Sorted so that a test can compare names without depending on the order a query returns.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace physics_test
