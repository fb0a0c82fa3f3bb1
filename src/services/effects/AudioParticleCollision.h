#pragma once
// AudioParticleCollision: a sound when the particles beside it land (a splash, a patter). Hits
// while the sound still plays are let pass, so a shower of drops stays one sound.
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "services/queues/FloatRange.h"
#include "services/effects/ParticleTrigger.h"

class AudioParticleCollision : public ParticleTrigger {
public:
    engine::Ref<engine::AudioSource> audioSource;
    FloatRange pitchRange{1, 1};  // both ends included

    void OnCollision(engine::GameObject* other, int count) override;
};
