/*
 * Gives a hen her sounds, fart puff and dance. Animation events arrive by name in HandleMessage
 * and end in the same Play methods that code calls directly; a sound or effect that is not set is
 * skipped.
 */
#include "minigames/chicken/CharacterChicken.h"

using namespace engine;

void CharacterChicken::Awake() {
    CharacterNormal::Awake();
    dance = GetComponent<ChickenDance>();
}

void CharacterChicken::PlayAudio(bool playSpecial) {
    if (playSpecial) {
        if (audioEffectSpecial) audioEffectSpecial->Play();
    } else if (audioEffect) {
        audioEffect->Play();
    }
}

void CharacterChicken::PlayFart() {
    if (fartSystem) fartSystem->Play();
    if (audioFart) audioFart->Play();
}

void CharacterChicken::PlayDance(bool play) {
    if (dance) dance->SetEnabled(play);
}

bool CharacterChicken::HandleMessage(std::string_view name, const MessageArg& arg) {
    // An event without an int counts as 0: PlayAudio then clucks and PlayDance stops the dance.
    const int value = std::holds_alternative<int>(arg) ? std::get<int>(arg) : 0;
    if (name == "PlayAudio") return PlayAudio(value != 0), true;
    if (name == "PlayFart") return PlayFart(), true;
    if (name == "PlayDance") return PlayDance(value != 0), true;
    return CharacterNormal::HandleMessage(name, arg);
}
