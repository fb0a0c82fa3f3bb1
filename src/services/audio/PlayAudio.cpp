/*
 * Plays the source on a direct call or a message, both passing through the same null check.
 */
#include "services/audio/PlayAudio.h"

#include "platform/core/Log.h"

void PlayAudio::Play() {
    if (!audio) {
        engine::Log::Error("No audio to play!");
        return;
    }
    audio->Play();
}

bool PlayAudio::HandleMessage(std::string_view name, const engine::MessageArg&) {
    if (name != "Play") return false;
    Play();
    return true;
}
