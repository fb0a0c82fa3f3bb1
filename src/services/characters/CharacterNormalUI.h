#pragma once
// CharacterNormalUI: a character drawn on the UI canvas (images instead of sprite renderers). It
// blinks like CharacterNormal and reports a touch that begins on it through the static onClick.
// Its start animation plays only when enabled with triggerAnimationOnEnable: the animator is
// stopped at once and the start animation plays animationDelay seconds later.
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/Image.h"
#include "services/characters/CharacterAnimator.h"

class CharacterNormalUI : public engine::Component {
public:
    using EAnimation = CharacterAnimator::EAnimation;

    // Raised with the touched character (every UI character shares it).
    static inline engine::Event<CharacterNormalUI*> onClick;

    // Tuned drawings, shown and hidden by enabling the images; either may be none.
    engine::Ref<engine::Image> mainSprite;
    engine::Ref<engine::Image> blinkSprite;
    EAnimation startAnimation = EAnimation::Idle;
    bool triggerAnimationOnEnable = false;
    float animationDelay = 0;
    float eyesOpenTimeMin = 1, eyesOpenTimeMax = 1.5f;
    float eyesClosedTime = 0.25f;
    bool autoStartBlink = true;
    bool ignoreClick = false;
    // Tuned (nothing is captured for UI characters); ResetRendering goes back to it.
    std::string startLayer;
    engine::Ref<CharacterAnimator> charAnimator;
    bool doBlink = false;

    CharacterAnimator* Animator();
    engine::Collider2D* collider2D() const { return collider2D_.get(); }
    engine::RectTransform* rectTransform() const { return rectTransform_.get(); }

    void StartBlink();
    void StopBlink();
    void ChangeRendering(std::string_view layerName, int orderChange);
    void ResetRendering();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void TriggerStartAnimation();

    engine::Ref<engine::RectTransform> rectTransform_;
    engine::Ref<engine::Collider2D> collider2D_;
};
