#pragma once
// Intro: the greeting of the start-up scene. It slides its panel in, fades the camera's background
// (and the backdrop art with it), types the greeting letter by letter, lets the character do its
// special move, slides the panel away and meanwhile loads the main scene, switching to it once the
// panel is gone.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/TextLabel.h"
#include "services/characters/CharacterNormalUI.h"

class Intro : public engine::Component {
public:
    static constexpr const char* kGreetingKey = "Intro.ToChildren";
    static constexpr const char* kNextScene = "Main";

    engine::Ref<CharacterNormalUI> character;
    engine::Ref<engine::RectTransform> content;  // the panel that slides in and out
    engine::Ref<engine::TextLabel> label;        // shows the greeting
    // Optional: the morning art behind the panel, faded in with the background, and its meadow,
    // which leaves downwards with the panel.
    engine::Ref<engine::CanvasGroup> backdrop;
    engine::Ref<engine::RectTransform> meadow;
    engine::Color startColor = engine::Color::white();  // camera background at the start
    engine::Color endColor = engine::Color::white();    // ... and after the fade
    engine::Ease easeType = engine::Ease::OutBack;      // slide-in curve
    float duration = 1;                // slide-in, seconds
    float fadeDuration = 0.75f;        // background fade, seconds
    float perCharacterDuration = 0.05f;  // typing time per character, seconds
    float idleDuration = 1;            // pause after typing, seconds
    float endDuration = 0.75f;         // slide-out, seconds
    engine::Ease endEaseType = engine::Ease::InBack;  // slide-out curve

    // The background load of the main scene, once started (held at 0.9 until the panel is gone).
    const engine::AsyncOperation& loadOperation() const { return loadOperation_; }

    void Start() override;
    void DumpState(nlohmann::json& out) const override;

    // Shows text in label one character (not byte) at a time, totalTime seconds for all of it.
    engine::Routine TextRoutine(std::string text, float totalTime);
    // Characters of UTF-8 text (code points), the unit the greeting is typed in.
    static size_t CharacterCount(const std::string& text);

private:
    engine::Routine StartUp();
    engine::AsyncOperation loadOperation_;
};
