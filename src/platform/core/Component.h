#pragma once
// Component: behaviour attached to a GameObject. The engine calls the lifecycle hooks below in
// the order the frame function documents (frame/Frame.cpp).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Routine;
class Collider2D;
struct Collision2D;

// The optional argument of a named message (SendMessage).
using MessageArg = std::variant<std::monostate, int, float, std::string>;

// A value of a named property that tweens can drive ("volume", "color", "anchoredPosition", ...).
using PropertyValue = std::variant<float, Vector2, Vector3, Color>;

// Identifies a started routine so it can be stopped; 0 is "none".
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Component : public Object {
public:
    Component() = default;
    // Copies the fields of a subclass; the engine state of the copy starts fresh.
    Component(const Component& other);
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Routines run until they end, are stopped, or this object becomes inactive or is destroyed.
    // Disabling only the component does not stop them. Logged and ignored when inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lower runs earlier within a frame step; equal orders run in creation order.
    virtual int executionOrder() const { return 0; }

    // The class name shown in dumps and error lines.
    std::string TypeName() const;
    // Adds what a tester needs to see to a dump of this component (a JSON object).
    virtual void DumpState(nlohmann::json& /*out*/) const {}

    // Named properties: return true when this component has the property (of that value kind).
    virtual bool GetNamedProperty(std::string_view /*name*/, PropertyValue& /*out*/) const { return false; }
    virtual bool SetNamedProperty(std::string_view /*name*/, const PropertyValue& /*value*/) { return false; }

    // Named messages: return true when this component handles the name.
    virtual bool HandleMessage(std::string_view /*name*/, const MessageArg& /*arg*/) { return false; }

    // Lifecycle hooks (see the table in ARCHITECTURE.md).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

    // Physics callbacks, dispatched after the physics step.
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    // A particle system on this object hit other's collider this frame; ask the system for the
    // collision events with other (ParticleSystem::GetCollisionEvents).
    virtual void OnParticleCollision(GameObject* /*other*/) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class RoutineScheduler;
    friend struct Lifecycle;
    using Cloner = Component* (*)(const Component&);

    GameObject* gameObject_ = nullptr;
    Cloner cloner_ = nullptr;
    uint64_t creationSeq_ = 0;
    int updateSlot_ = -1;     // index in the engine's update list, -1 when not listed
    int routineCount_ = 0;    // routines owned, so deactivation can skip the scheduler
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable did not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool isTransform_ = false;
};

}  // namespace engine
