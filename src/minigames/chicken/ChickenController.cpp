/*
 * Runs the chicken coop minigame: it turns hen selections into reactions and switches the music
 * together with the dances. Selections arrive through the shared selector event, and each one
 * starts a routine that follows the finger and ends in an egg or a randomly drawn effect. The play
 * button is polled in the game step instead. An egg's fall is a tween whose completion fills the
 * nest and clears the hen's entry in chickenIsEgging, the map that stops a second egg while the
 * first is falling.
 */
#include "minigames/chicken/ChickenController.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "services/audio/AudioManager.h"
#include "services/hints/Helper.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;

void ChickenController::Awake() {
    GameController::Awake();
    InputSelector<CharacterNormal>::OnSelect.Add(this, [this](CharacterNormal* c) { OnChickenClick(c); });
}

void ChickenController::OnDestroy() {
    GameController::OnDestroy();
    // The event outlives this controller and its listener captures this, so a listener left behind
    // would be called on a destroyed object.
    InputSelector<CharacterNormal>::OnSelect.Remove(this);
}

void ChickenController::OnApplicationPause(bool paused) {
    // Only the return to the foreground matters, and only when the beat was playing.
    if (paused) return;
    if (!audioMainBeat || !audioMainBeat->isPlaying()) return;
    try {
        AudioManager::ReinitializeAudio(std::vector<AudioSource*>{audioMainBeat.get()});
    } catch (const std::runtime_error& e) {
        // Without an audio manager the beat simply goes on as the device left it.
        Log::Warning(e.what());
    }
}

bool ChickenController::RunGame() {
    // The input manager tests the lift point afresh, so a finger that slid off the button before
    // lifting toggles nothing.
    if (InputManager::TouchUp() && playButton && InputManager::CheckCollision(playButton.get())) ToggleMusic();
    GameController::RunGame();
    return true;
}

void ChickenController::ToggleMusic() {
    helpController.Complete(static_cast<int>(EHelp::PlayButton), true);
    CharacterAnimator* wolfAnimator = wolf ? wolf->Animator() : nullptr;
    // Read once before the source is touched, because isPlaying changes below while the visuals,
    // wolf and hens all need the same answer.
    const bool stop = audioMainBeat && audioMainBeat->isPlaying();
    if (stop) {
        audioMainBeat->Stop();
    } else if (audioMainBeat) {
        audioMainBeat->Play();
    }
    if (playVisuals) playVisuals->SetActive(stop);
    if (stopVisuals) stopVisuals->SetActive(!stop);
    if (wolfAnimator)
        wolfAnimator->PlayAnimation(stop ? CharacterAnimator::EAnimation::Idle : CharacterAnimator::EAnimation::Dance, 1);
    for (auto& chicken : chickens)
        if (chicken) chicken->PlayDance(!stop);
}

void ChickenController::OnChickenClick(CharacterNormal* chicken) {
    if (!chicken) return;
    helpController.Complete(static_cast<int>(EHelp::Chicken), true);
    StartRoutine(ChickenInteractRoutine(Ref<CharacterNormal>(chicken)));
}

// Follows one press from selection to its outcome. The cast ends it for characters that are not
// hens.
Routine ChickenController::ChickenInteractRoutine(Ref<CharacterNormal> character) {
    Ref<CharacterChicken> chicken = dynamic_cast<CharacterChicken*>(character.get());
    if (!chicken) co_return;
    // Without an animator the length stays -1, so the hold loop breaks on its first pass.
    float length = -1;
    if (CharacterAnimator* animator = chicken->Animator()) {
        animator->PlayAnimation(CharacterAnimator::EAnimation::Special, 1);
        length = animator->GetAnimationLength(CharacterAnimator::EAnimation::Special);
    }
    float holdTime = 0;
    const float startY = InputManager::GetWorldPosition().y;
    // Waits until the finger lifts or the special animation's length has passed, so a drag has to
    // cover its distance within that time.
    while (InputManager::TouchDown() || InputManager::TouchHold()) {
        holdTime += Time::deltaTime();
        if (holdTime >= length) break;
        co_await Wait::EndOfFrame();
        // The hen may have been destroyed while the routine was suspended.
        if (!chicken) co_return;
    }
    // On the lift frame the current input still holds the lift position, so the drag can be
    // measured after the loop. A press at y 2.0 that ends at 0.5 has moved down 1.5 and lays an
    // egg; one ending at 0.6 gets a random effect, as does any drag on a hen whose egg is still
    // falling.
    if (!chickenIsEgging.contains(chicken.get()) && startY - InputManager::GetWorldPosition().y >= kEggDragDistance) {
        DoEffectEgg(chicken.get());
        co_return;
    }
    ChickenRandom* entry = randomSource.Check(Random::Range(0.0f, 1.0f));
    if (!entry) {
        Log::Error("Failed to get effect from random!");
        co_return;
    }
    DoEffect(chicken.get(), entry->Choose());
}

void ChickenController::DoEffect(CharacterChicken* chicken, EChickenEffect effect) {
    if (!chicken) return;
    switch (effect) {
        case EChickenEffect::Sound:
            if (chicken->audioEffect) chicken->audioEffect->Play();
            return;
        case EChickenEffect::Fart:
            chicken->PlayFart();
            return;
        case EChickenEffect::Special:
            if (chicken->audioEffectSpecial) chicken->audioEffectSpecial->Play();
            return;
    }
    // Reached only by a value outside the three cases, since each of them returns.
    Log::Error("Unsupported type: " + EnumEx::ToString(effect));
}

void ChickenController::DoEffectEgg(CharacterChicken* chicken) {
    helpController.Complete(static_cast<int>(EHelp::Egg), true);
    ChickenNest* nest = chicken ? chicken->GetNest() : nullptr;
    if (!chicken || !nest || !eggTemplate) return;
    // Set before the fall starts and erased when the tween completes.
    chickenIsEgging[chicken] = true;
    GameObject* egg = Instantiate(eggTemplate->gameObject(), nest->gameObject());
    egg->SetActive(true);
    egg->transform()->SetPosition(chicken->transform()->position());
    egg->transform()->SetLocalScale({1, 1, 1});
    if (eggFallAudio) eggFallAudio->PlayDelayed(eggFallAudioDelay);
    const Vector3 from = egg->transform()->position();
    // The duration follows from the height: from y 1.3 to a nest at -4.3 with speed 6 it is 5.6 /
    // 6, about 0.93 seconds.
    const float nestY = nest->transform()->position().y;
    // A speed of 0 or less would never land: the egg then drops at once.
    const float duration = eggFallSpeed > 0 ? (from.y - nestY) / eggFallSpeed : 0;
    // The controller, nest or egg may be gone when the tween completes, so the callback holds Refs
    // and checks each. The hen's pointer serves only as a map key and is never dereferenced there.
    Ref<ChickenController> self = this;
    Ref<ChickenNest> nestRef = nest;
    Ref<GameObject> eggRef = egg;
    const CharacterChicken* key = chicken;
    tween::Move(egg->transform(), Vector3{from.x, nestY, 0}, duration)
        ->SetEase(eggFallEaseType)
        ->OnComplete([self, nestRef, eggRef, key] {
            if (nestRef) nestRef->AddEgg();
            if (eggRef) Destroy(eggRef.get());
            if (self) self->chickenIsEgging.erase(key);
        });
}

CharacterChicken* ChickenController::RandomChicken() {
    std::vector<CharacterChicken*> alive;
    for (auto& c : chickens)
        if (c) alive.push_back(c.get());
    return ExtensionMethods::RandomElement(alive);
}

// Returns true even when the target is missing and no indicator was shown.
bool ChickenController::StartHelp(int key) {
    switch (static_cast<EHelp>(key)) {
        case EHelp::PlayButton:
            if (helpPlayButton)
                Helper::DisplayIndicator({.at = helpPlayButton->position(), .onExpire = ExpireHelpCallback()});
            break;
        case EHelp::Chicken:
            if (CharacterChicken* c = RandomChicken())
                Helper::DisplayIndicator({.at = c->transform()->position() + Vector3{0, 1, 0},
                                          .onExpire = ExpireHelpCallback()});
            break;
        case EHelp::Egg:
            if (CharacterChicken* c = RandomChicken()) {
                const Vector3 at = c->transform()->position();
                // The indicator drags from one unit above the hen to one below, 2 units in all,
                // which is more than the 1.5 an egg needs.
                Helper::DisplayIndicator({.type = TapIndicator::EType::Drag,
                                          .at = at + Vector3{0, 1, 0},
                                          .to = at - Vector3{0, 1, 0},
                                          .onExpire = ExpireHelpCallback()});
            }
            break;
    }
    return true;
}

void ChickenController::DumpState(nlohmann::json& out) const {
    GameController::DumpState(out);
    out["musicPlaying"] = audioMainBeat && audioMainBeat->isPlaying();
    out["egging"] = chickenIsEgging.size();
}
