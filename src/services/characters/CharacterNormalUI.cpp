/*
 * Runs a canvas character: enabling it resets the eyes and may start the blink and the delayed
 * start animation, and Update polls for touches each frame. Awake only looks up components; unlike
 * the world character it neither captures a layer nor plays anything. The blink and sorting work
 * is handed to character_detail, which reads this object's public fields, so the names of those
 * fields must match the ones used there.
 */
#include "services/characters/CharacterNormalUI.h"

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "services/characters/CharacterShared.h"
#include "utilities/RoutineRunner.h"

void CharacterNormalUI::Awake() {
    // Stays null when the object has a plain transform.
    rectTransform_ = dynamic_cast<engine::RectTransform*>(transform());
    collider2D_ = GetComponent<engine::Collider2D>();
    charAnimator = GetComponent<CharacterAnimator>();
}

void CharacterNormalUI::OnEnable() {
    if (mainSprite) mainSprite->SetEnabled(true);
    // The previous blink may have been cut off with the eyes closed, so they are opened here
    // before a new one starts.
    if (blinkSprite) blinkSprite->SetEnabled(false);
    doBlink = false;
    if (autoStartBlink) StartBlink();
    if (triggerAnimationOnEnable) TriggerStartAnimation();
}

void CharacterNormalUI::Update() {
    // The cheap checks come first: an ignored character, or one nobody listens to, skips the touch
    // test.
    if (ignoreClick || !onClick.HasListeners()) return;
    if (InputManager::TouchDown(gameObject())) onClick.Raise(this);
}

CharacterAnimator* CharacterNormalUI::Animator() {
    if (!charAnimator) charAnimator = GetComponent<CharacterAnimator>();
    return charAnimator.get();
}

void CharacterNormalUI::StartBlink() {
    if (blinkSprite) StartRoutine(character_detail::Blink(this));
}

void CharacterNormalUI::StopBlink() { doBlink = false; }

void CharacterNormalUI::ChangeRendering(std::string_view layerName, int orderChange) {
    character_detail::ChangeRendering(gameObject(), layerName, orderChange);
}

// With startLayer left empty, the renderers go to the layer "Default".
void CharacterNormalUI::ResetRendering() { character_detail::ResetRendering(gameObject(), startLayer); }

void CharacterNormalUI::TriggerStartAnimation() {
    CharacterAnimator* animator = Animator();
    if (!animator) return;
    // Held still until the delay is over. The stop disables the animator, which the EAnimation form
    // refuses to play, so the delayed step enables it again before playing: the start animation
    // comes after the delay exactly as for CharacterNormal.
    animator->Stop();
    // None is checked only after the stop, so such a character is still halted and nothing here
    // wakes its animator again.
    if (startAnimation == EAnimation::None) return;
    Pelkin::Utilities::RoutineRunner::StartRoutine(
        character_detail::DelayedStart(charAnimator, animationDelay, startAnimation, true));
}

void CharacterNormalUI::DumpState(nlohmann::json& out) const {
    out["blinking"] = doBlink;
    out["eyesClosed"] = blinkSprite && blinkSprite->enabled();
    out["ignoreClick"] = ignoreClick;
}
