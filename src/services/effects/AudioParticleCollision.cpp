/*
 * Answers accepted particle hits with a randomly pitched sound.
 */
#include "services/effects/AudioParticleCollision.h"

void AudioParticleCollision::OnCollision(engine::GameObject*, int) {
    // Without a source, hits stay silent.
    if (!audioSource || audioSource->isPlaying()) return;
    audioSource->pitch = pitchRange.Random();
    audioSource->Play();
}
