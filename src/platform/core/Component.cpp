/*
 * Keeps a component's enabled flag in step with its OnEnable and OnDisable hooks, and passes
 * routine and start requests on to the engine. The hooks run at once only on an active object
 * whose component is already awake; a first enable also queues Start, which the engine runs later.
 * A component without a game object counts as inactive and has an empty name.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"

namespace engine {

// Only enabled_ is carried over; updateSlot_ stays -1, so destroying the copy can't clear the
// original's place in the update list.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() {
    // Safety net for components freed without the lifecycle (engine shutdown).
    if (Engine* e = Engine::Current()) e->Unregister(this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // On an inactive object (or before Awake) the change waits for the next activation.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_ || destroyed_) return;
    if (value && !enableCalled_) {
        // Set before the hook runs, so an OnEnable that disables its own component still gets the
        // matching OnDisable.
        enableCalled_ = true;
        Engine::Guard(name(), [&] { OnEnable(); });
        if (!started_) Engine::Get().QueueStart(this);
    } else if (!value && enableCalled_) {
        enableCalled_ = false;
        Engine::Guard(name(), [&] { OnDisable(); });
    }
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && demangled ? demangled.get() : mangled;
    // In "engine::Transform" the last "::" is at 6, so the text from 8 on, "Transform", is kept.
    size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("Routine couldn't be started because the game object '" + name() + "' is inactive!");
        return {};
    }
    return Engine::Get().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Get().routines().Stop(handle); }

void Component::StopAllRoutines() {
    if (routineCount_ > 0) Engine::Get().routines().StopOwnedBy(this);
}

}  // namespace engine
