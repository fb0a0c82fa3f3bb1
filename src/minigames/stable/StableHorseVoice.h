#pragma once
// StableHorseVoice: the horse's neighs. It neighs on its own now and then (the first time no
// sooner than three seconds after the scene starts), and when brushed or patted.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "services/audio/AudioGroupPlayer.h"

class StableHorseVoice {
public:
    // Tuned.
    engine::Ref<AudioGroupPlayer> audioNeigh;
    engine::Vector2 autoNeighAudioRange{1, 1};  // seconds between neighs on its own

    // Draws the time of the first neigh on its own; called on the horse's creation.
    void Awake();
    // The neigh on its own, once its time has come; every frame.
    void Run();

    bool IsNeighing() const { return audioNeigh && audioNeigh->IsPlaying(); }
    // A neigh now, even over one that is playing.
    void Neigh();
    // A neigh unless one is playing.
    void NeighIfQuiet();

    // Game time (seconds) of the next neigh on its own.
    float nextNeighAutoSoundTime() const { return nextNeighAutoSoundTime_; }

private:
    float nextNeighAutoSoundTime_ = 0;
};
