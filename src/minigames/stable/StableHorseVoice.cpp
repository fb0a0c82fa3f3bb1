/*
 * Plays neighs on request and, by comparing game time with a drawn deadline, on its own.
 */
#include "minigames/stable/StableHorseVoice.h"

#include "platform/core/Time.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;

void StableHorseVoice::Awake() {
    nextNeighAutoSoundTime_ = Time::time() + 3 + ExtensionMethods::Random(autoNeighAudioRange);
}

void StableHorseVoice::Neigh() {
    if (audioNeigh) audioNeigh->Play();
}

void StableHorseVoice::NeighIfQuiet() {
    if (!IsNeighing()) Neigh();
}

void StableHorseVoice::Run() {
    if (Time::time() < nextNeighAutoSoundTime_) return;
    NeighIfQuiet();
    // Drawn again even when a playing neigh kept this one silent, so a missed turn is not made up.
    nextNeighAutoSoundTime_ = Time::time() + ExtensionMethods::Random(autoNeighAudioRange);
}
