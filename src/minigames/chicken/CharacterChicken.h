#pragma once
// CharacterChicken: a hen of the coop, with her cluck, fart and special sounds, her fart puff,
// her nest and her dance.
#include "minigames/chicken/ChickenDance.h"
#include "minigames/chicken/ChickenNest.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"
#include "services/audio/AudioGroupPlayer.h"
#include "services/characters/CharacterNormal.h"

class CharacterChicken : public CharacterNormal {
public:
    engine::Ref<AudioGroupPlayer> audioEffect;
    engine::Ref<engine::AudioSource> audioEffectSpecial;
    engine::Ref<AudioGroupPlayer> audioFart;
    engine::Ref<engine::ParticleSystem> fartSystem;
    engine::Ref<ChickenNest> nest;
    // Found on the hen's own object at creation.
    engine::Ref<ChickenDance> dance;

    void Awake() override;

    // The special sound when playSpecial, else the next cluck.
    void PlayAudio(bool playSpecial);
    void PlayFart();
    void PlayDance(bool play);
    ChickenNest* GetNest() { return nest.get(); }

    // Animation events: "PlayAudio" (int 1: special), "PlayFart", "PlayDance" (int 0/1).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
