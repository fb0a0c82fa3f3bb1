/*
 * Forwards each request to a shared table of callbacks, skipping slots that are empty.
 */
#include "shell/flow/GameFlowServices.h"

GameFlowServices::Handlers& GameFlowServices::handlers() {
    // Built on first use, so a handler can be plugged in from another file's static initialiser.
    static Handlers handlers;
    return handlers;
}

void GameFlowServices::ApplyStoredSoundVolume() {
    if (auto& f = handlers().applyStoredSoundVolume) f();
}

void GameFlowServices::SetMusicVolumeScale(float scale, bool applyToCurrent) {
    if (auto& f = handlers().setMusicVolumeScale) f(scale, applyToCurrent);
}

void GameFlowServices::FadeOutCurrentMusic() {
    if (auto& f = handlers().fadeOutCurrentMusic) f();
}

void GameFlowServices::PlayMainTheme() {
    if (auto& f = handlers().playMainTheme) f();
}
