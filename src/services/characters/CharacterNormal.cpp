/*
 * Ties a world character's blinking, start animation, touch feedback and sorting to its enabling
 * and disabling, with the routines themselves in character_detail. Awake comes first, because it
 * finds the renderer and animator and captures the layer that the other methods use. Blinking is
 * steered through doBlink, which a running routine reads between its waits, so StopBlink takes
 * effect a step later.
 */
#include "services/characters/CharacterNormal.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "services/characters/CharacterShared.h"
#include "utilities/RoutineRunner.h"

void CharacterNormal::Awake() {
    if (!mainSprite) mainSprite = GetComponent<engine::SpriteRenderer>();
    collider2D_ = GetComponent<engine::Collider2D>();
    charAnimator = GetComponent<CharacterAnimator>();
    if (mainSprite) startLayer = mainSprite->sortingLayerName();
    TriggerStartAnimation();
}

void CharacterNormal::OnEnable() {
    if (mainSprite) mainSprite->SetEnabled(true);
    // A blink routine cut off by deactivation never reaches its own final hide, so the eyes may
    // still be closed from last time.
    if (blinkSprite) blinkSprite->SetEnabled(false);
    doBlink = false;
    if (autoStartBlink) StartBlink();
    // With this, a character's first showing plays the start animation twice (creation and enable).
    if (triggerAnimationOnEnable) TriggerStartAnimation();
    RefreshInteraction(true);
}

void CharacterNormal::OnDisable() { RefreshInteraction(false); }

// A failed lookup is not remembered: each call searches again until an animator is found.
CharacterAnimator* CharacterNormal::Animator() {
    if (!charAnimator) charAnimator = GetComponent<CharacterAnimator>();
    return charAnimator.get();
}

// With the default times the eyes first stay open for 2 to 3 seconds, then close for 0.125 and
// open for 1 to 1.5 in turn.
void CharacterNormal::StartBlink() {
    if (blinkSprite) StartRoutine(character_detail::Blink(this));
}

void CharacterNormal::StopBlink() { doBlink = false; }

void CharacterNormal::ChangeRendering(std::string_view layerName, int orderChange) {
    character_detail::ChangeRendering(gameObject(), layerName, orderChange);
}

void CharacterNormal::ResetRendering() { character_detail::ResetRendering(gameObject(), startLayer); }

void CharacterNormal::TriggerStartAnimation() {
    if (!charAnimator || startAnimation == EAnimation::None) return;
    // Even with animationDelay 0 the animation comes a frame later, as DelayedStart yields once
    // before it checks the time.
    Pelkin::Utilities::RoutineRunner::StartRoutine(
        character_detail::DelayedStart(charAnimator, animationDelay, startAnimation, false));
}

// Only the first match is switched; without one, nothing happens.
void CharacterNormal::RefreshInteraction(bool enable) {
    // Found by type name: the feedback component is optional and belongs to the input layer.
    for (const auto& c : gameObject()->components())
        if (c.get() != this && c->TypeName() == "InteractionFeedback") {
            c->SetEnabled(enable);
            return;
        }
}

void CharacterNormal::DumpState(nlohmann::json& out) const {
    out["blinking"] = doBlink;
    out["eyesClosed"] = blinkSprite && blinkSprite->enabled();
    out["ignoreClick"] = ignoreClick;
}
