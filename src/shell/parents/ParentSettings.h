#pragma once
// The settings on the parents' page (sound switch, language) and the small helpers that every
// screen uses: a translated label and a tab that slides in.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

class SoundOnOff : public engine::Component {
public:
    engine::Ref<engine::Image> image;
    std::shared_ptr<engine::Sprite> spriteOn;
    std::shared_ptr<engine::Sprite> spriteOff;

    // The global volume from the stored "sound_volume" (default 1). Called when the game starts.
    static void Initialize();
    // Bound to the sound button: off when on, on when off; remembered.
    void Toggle();

    void OnEnable() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void UpdateImage();
};

// Picks the language at start: the parents' remembered choice, else the device's language.
class LanguangeSelector : public engine::Component {
public:
    // Settings key of the language chosen on the parents' page.
    static constexpr const char* kLanguageKey = "language";

    void Awake() override;
    // The choice as done on creation, for callers without an object.
    static void SelectStartLanguage();
    // A choice on the parents' page: takes effect at once and is remembered.
    static void Choose(const std::string& language);
    // English name of a language code ("sv" -> "Swedish"); empty when unknown.
    static std::string EnglishName(const std::string& code);
};

// A button on the parents' page that chooses one language; its label is the language's own name.
// The button of the language shown is drawn full; the others are faded.
class LanguageButton : public engine::Component {
public:
    static constexpr float kOtherAlpha = 0.45f;
    std::string language;
    engine::Ref<engine::Image> image;  // the button's face

    void Choose() const { LanguangeSelector::Choose(language); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
};

// A label that shows the localised text of key, and follows language changes.
class TextTranslate : public engine::Component {
public:
    std::string key;
    engine::Ref<engine::TextLabel> text;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
};

// Slides its rect in from startOffset below its place each time it is enabled.
class TabShower : public engine::Component {
public:
    float delay = 0;
    float startOffset = 0;
    float duration = 1;
    engine::Ease easeType = engine::Ease::OutSine;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vector2 endPos;
    engine::TweenHandle tween;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
