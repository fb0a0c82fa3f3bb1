#pragma once
// The settings on the parents' page (sound switch, language) and the small helpers that every
// screen uses: a translated label and a tab that slides in.
#include <memory>
#include <string>
#include <vector>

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

// Picks the language at start: the parents' remembered choice, else the first of the device's
// languages that the game speaks.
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
    // The language's name in that language ("de" -> "Deutsch"), from its own catalogue; where the
    // catalogue lacks it, the English name (said once in the log), else the code.
    static std::string NativeName(const std::string& code);
};

// A button on the parents' page that chooses one language; its label is the language's own name,
// in that language's faces and direction. The button of the language shown is drawn full with a
// white name; the others are faded, their names in the page's ink so they stay easy to read.
class LanguageButton : public engine::Component {
public:
    static constexpr float kOtherAlpha = 0.45f;
    static constexpr engine::Color kChosenName{1, 1, 1, 1};
    static constexpr engine::Color kOtherName{0.353f, 0.227f, 0.133f, 1};
    std::string language;
    engine::Ref<engine::Image> image;          // the button's face
    engine::Ref<engine::TextLabel> caption;  // the language's name

    void Choose() const { LanguangeSelector::Choose(language); }
    // The fields are set after the component is added (and enabled): the face is set again here.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
};

// The parents' page's list of languages: one LanguageButton per supported language, in rows as
// many as fit its width (from the right for a right-to-left language), every cell as wide as the
// widest name needs; its height follows, so the scrolling column around it holds any number.
class LanguageGrid : public engine::Component {
public:
    float cellHeight = 110;
    float gap = 24;
    float padding = 56;     // room beside the widest name in a cell
    float fontSize = 40;
    float minCellWidth = 260;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Cells per row at the grid's width now.
    int Columns() const;

private:
    void Build();
    void Arrange();
    std::vector<engine::Ref<engine::RectTransform>> cells_;
    float cellWidth_ = 0;
    float arrangedWidth_ = -1;
    bool arrangedRightToLeft_ = false;
};

// A label that shows the current language's own name ("Deutsch"), and follows language changes.
class CurrentLanguageLabel : public engine::Component {
public:
    engine::Ref<engine::TextLabel> text;
    float padding = 40;  // canvas units kept free beside the name; a longer name is set smaller

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
    float fontSize_ = 0;  // as built
};

// Mirrors its rect's place across its parent while the language shown is written from right to
// left (what was 60 units from the left edge is then 60 from the right one), and puts it back
// for the others.
class MirrorInRightToLeft : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
    engine::Vector2 anchorMin_, anchorMax_, pivot_, position_;
    bool known_ = false;
};

// A label that shows the localised text of key, and follows language changes. With shrinkToFit,
// a text that would run past the label's box is set smaller until it fits (a one-line caption
// whose translation is longer, or a script whose lines are taller).
class TextTranslate : public engine::Component {
public:
    std::string key;
    engine::Ref<engine::TextLabel> text;
    bool shrinkToFit = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
    float fontSize_ = 0;  // as built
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
