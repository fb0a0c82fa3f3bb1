/*
 * Runs one routine from Start: wait, play at a random pitch, wait out the clip, remove the
 * component.
 */
#include "services/audio/AudioSourcePlay.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using engine::Wait;

void AudioSourcePlay::Start() { StartRoutine(PlayRoutine()); }

engine::Routine AudioSourcePlay::PlayRoutine() {
    co_await Wait::Seconds(delay);
    float length = 0;
    if (auto* source = GetComponent<engine::AudioSource>()) {
        source->pitch = pitchRange.Random();
        source->Play();
        // The clip's own length, whatever the pitch.
        if (source->clip) length = source->clip->length();
    } else {
        engine::Log::Error("No audio source to play on '" + name() + "'!");
    }
    // Still 0 when the source or its clip is missing, so the component then goes without waiting
    // for a clip.
    co_await Wait::Seconds(length);
    engine::Destroy(this);
}
