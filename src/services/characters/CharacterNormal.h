#pragma once
// CharacterNormal: an animal or figure of the 2D world. On its own it blinks, plays its start
// animation after a delay, switches its touch feedback with itself and reports taps through the
// shared selection event of InputSelector<CharacterNormal> (one event for every character type
// derived from it). Controllers reach its animations through Animator().
#include <string>
#include <string_view>

#include "input/InputSelector.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "services/characters/CharacterAnimator.h"

class CharacterNormal : public InputSelector<CharacterNormal> {
public:
    using EAnimation = CharacterAnimator::EAnimation;

    // The body drawing; defaults to the sprite renderer on the character's own object.
    engine::Ref<engine::SpriteRenderer> mainSprite;
    // Closed-eyes drawing over the body, shown only while the eyes are closed; may be none.
    engine::Ref<engine::SpriteRenderer> blinkSprite;
    // Played animationDelay seconds after creation (and each enabling with
    // triggerAnimationOnEnable); None plays nothing.
    EAnimation startAnimation = EAnimation::Idle;
    bool triggerAnimationOnEnable = false;
    float animationDelay = 0;
    // Seconds the eyes stay open, drawn anew for every open phase.
    float eyesOpenTimeMin = 1, eyesOpenTimeMax = 1.5f;
    // Twice the seconds the eyes stay closed.
    float eyesClosedTime = 0.25f;
    bool autoStartBlink = true;
    // Taps on this character are not reported.
    bool ignoreClick = false;
    // Sorting layer name of mainSprite, captured at creation (ResetRendering goes back to it).
    std::string startLayer;
    engine::Ref<CharacterAnimator> charAnimator;
    // Blink routines keep running while true.
    bool doBlink = false;

    // The character's CharacterAnimator (looked up on its object when not known yet); may be null.
    CharacterAnimator* Animator();
    // The character's own collider, for hit tests by controllers; may be null.
    engine::Collider2D* collider2D() const { return collider2D_.get(); }

    // Starts another blink routine when there is a blinkSprite (each call adds one).
    void StartBlink();
    // The running blink routines hide blinkSprite at their next step and end.
    void StopBlink();
    // Every renderer of the character and its active children: that sorting layer, and its sorting
    // order moved by orderChange.
    void ChangeRendering(std::string_view layerName, int orderChange);
    // Every such renderer back on startLayer; sorting orders stay as they are.
    void ResetRendering();

    // Derived characters extend these; call the base first.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    bool HandleSelect() override { return !ignoreClick; }
    CharacterNormal* GetObject() override { return this; }

private:
    void TriggerStartAnimation();
    // The optional touch feedback of the input layer on the same object.
    void RefreshInteraction(bool enable);

    engine::Ref<engine::Collider2D> collider2D_;
};
