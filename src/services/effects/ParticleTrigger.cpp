/*
 * Filters particle collisions and passes the accepted ones on. Each hit goes through the target
 * list and the event count, then OnTriggerCheck, which may switch the sub-emitters off, and last
 * OnTrigger and OnCollision.
 */
#include "services/effects/ParticleTrigger.h"

#include <algorithm>

using engine::GameObject;

void ParticleTrigger::Awake() {
    if (!particleSystem) particleSystem = GetComponent<engine::ParticleSystem>();
}

void ParticleTrigger::AddColliderTarget(GameObject* target) {
    if (target) colliderTargets.emplace_back(target);
}

void ParticleTrigger::RemoveColliderTarget(GameObject* target) {
    // Erases the first match only, so a target added twice must be removed twice.
    auto it = std::find_if(colliderTargets.begin(), colliderTargets.end(),
                           [&](const engine::Ref<GameObject>& t) { return t.get() == target; });
    if (it != colliderTargets.end()) colliderTargets.erase(it);
}

void ParticleTrigger::OnParticleCollision(GameObject* other) {
    if (!other || !particleSystem) return;
    // An empty list accepts every object.
    if (!colliderTargets.empty() &&
        std::none_of(colliderTargets.begin(), colliderTargets.end(),
                     [&](const engine::Ref<GameObject>& t) { return t.get() == other; }))
        return;
    const int count = particleSystem->GetCollisionEvents(other, collisionEvents);
    if (count == 0) return;
    if (OnTriggerCheck && OnTriggerCheck(other)) {
        particleSystem->subEmitters.enabled = false;
        if (reenableSystemInTime > 0) StartRoutine(ReenableSubEmitters(reenableSystemInTime));
    }
    if (OnTrigger) OnTrigger(other, count);
    OnCollision(other, count);
}

engine::Routine ParticleTrigger::ReenableSubEmitters(float seconds) {
    // The particle system may be destroyed during this wait, hence the test after it.
    co_await engine::Wait::Seconds(seconds);
    if (particleSystem) particleSystem->subEmitters.enabled = true;
}
