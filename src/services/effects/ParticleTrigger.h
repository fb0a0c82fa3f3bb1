#pragma once
// ParticleTrigger: sits beside a particle system and tells code where its particles land (water
// on earth, paint on a body, dye on wool). A hit can also switch the system's sub-emitters off
// for a while, so the splash stops where the particles were meant to stop.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/core/Routine.h"

class ParticleTrigger : public engine::Component {
public:
    // Whether a hit on the object should switch the sub-emitters off (set by code).
    std::function<bool(engine::GameObject*)> OnTriggerCheck;
    // Raised for every accepted hit with the object and its number of collision events.
    std::function<void(engine::GameObject*, int)> OnTrigger;
    // When not empty, only hits on these objects count.
    std::vector<engine::Ref<engine::GameObject>> colliderTargets;
    // Seconds after which switched-off sub-emitters come back; 0 or less: never.
    float reenableSystemInTime = 0;
    engine::Ref<engine::ParticleSystem> particleSystem;  // the system on this object
    std::vector<engine::ParticleCollisionEvent> collisionEvents;  // this hit's events, reused

    void AddColliderTarget(engine::GameObject* target);
    void RemoveColliderTarget(engine::GameObject* target);

    // Called for every accepted hit, after OnTrigger; derived components override it.
    virtual void OnCollision(engine::GameObject* /*other*/, int /*count*/) {}

    void Awake() override;
    void OnParticleCollision(engine::GameObject* other) override;

private:
    engine::Routine ReenableSubEmitters(float seconds);
};
