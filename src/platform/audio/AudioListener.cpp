/*
 * Forwards global volume and pause to the AudioSystem. Setters check for a current engine before
 * using Instance(); getters go through Existing() and return the defaults when that is null.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace engine {

void AudioListener::SetVolume(float volume) {
    if (Engine::Current()) AudioSystem::Instance().SetListenerVolume(volume);
}

float AudioListener::volume() {
    AudioSystem* s = AudioSystem::Existing();
    return s ? s->listenerVolume() : 1.0f;
}

void AudioListener::SetPause(bool paused) {
    if (Engine::Current()) AudioSystem::Instance().SetListenerPause(paused);
}

bool AudioListener::pause() {
    AudioSystem* s = AudioSystem::Existing();
    return s && s->listenerPause();
}

}  // namespace engine
