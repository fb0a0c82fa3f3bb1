#include "shell/parents/ParentSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/services/Localization.h"
#include "platform/services/Settings.h"
#include "platform/tween/Tweens.h"
#include "shell/flow/StringExtensions.h"

using engine::Localization;
using engine::Settings;

// --- SoundOnOff ---

void SoundOnOff::Initialize() {
    float volume = Settings::GetFloat("sound_volume", 1);
    // The switch only ever stores 0 or 1; anything else in the file is read as on or off.
    volume = volume > 0 ? 1.0f : 0.0f;
    engine::AudioListener::SetVolume(volume);
}

void SoundOnOff::Toggle() {
    const float volume = engine::AudioListener::volume() > 0 ? 0.0f : 1.0f;
    engine::AudioListener::SetVolume(volume);
    UpdateImage();
    Settings::SetFloat("sound_volume", volume);
}

void SoundOnOff::OnEnable() { UpdateImage(); }

void SoundOnOff::UpdateImage() {
    if (image) image->SetSprite(engine::AudioListener::volume() > 0 ? spriteOn : spriteOff);
}

void SoundOnOff::DumpState(nlohmann::json& out) const { out["on"] = engine::AudioListener::volume() > 0; }

// --- LanguangeSelector ---

std::string LanguangeSelector::EnglishName(const std::string& code) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"en", "English"}, {"sv", "Swedish"}, {"no", "Norwegian"}, {"nb", "Norwegian"}, {"da", "Danish"},
        {"fi", "Finnish"}, {"de", "German"},  {"fr", "French"},    {"es", "Spanish"},   {"it", "Italian"},
        {"nl", "Dutch"},   {"pl", "Polish"},  {"pt", "Portuguese"}, {"ru", "Russian"},  {"ja", "Japanese"},
        {"zh", "Chinese"}, {"ko", "Korean"},
    };
    const std::string shortCode = Localization::NormaliseCode(code);
    for (const auto& [c, name] : kNames)
        if (shortCode == c) return name;
    return {};
}

void LanguangeSelector::SelectStartLanguage() {
    const std::string stored = Settings::GetString(kLanguageKey);
    if (!stored.empty() && Localization::IsSupported(stored)) {
        Localization::SetLanguage(stored);
        return;
    }
    const std::string device = Localization::deviceLanguage();
    if (auto match = Localization::FindSupported(device)) {
        Localization::SetLanguage(*match);
        return;
    }
    std::string name = EnglishName(device);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    Localization::SetLanguage(name == "swedish" ? "sv-SE" : Localization::kDefaultLanguage);
}

void LanguangeSelector::Awake() { SelectStartLanguage(); }

void LanguangeSelector::Choose(const std::string& language) {
    if (!Localization::SetLanguage(language)) return;  // refused with its warning; nothing stored
    Settings::SetString(kLanguageKey, Localization::currentLanguage());
}

// --- TextTranslate ---

void LanguageButton::OnEnable() {
    Refresh();
    Localization::OnLanguageChanged().Add(this, [this](const std::string&) { Refresh(); });
}

void LanguageButton::OnDisable() { Localization::OnLanguageChanged().Remove(this); }

void LanguageButton::Refresh() {
    if (!image) return;
    engine::Color face = image->color();
    face.a = language == Localization::currentLanguage() ? 1 : kOtherAlpha;
    image->SetColor(face);
}

void TextTranslate::Start() { Apply(); }

void TextTranslate::OnEnable() {
    // The language may have changed while this label was hidden.
    Apply();
    Localization::OnLanguageChanged().Add(this, [this](const std::string&) { Apply(); });
}

void TextTranslate::OnDisable() { Localization::OnLanguageChanged().Remove(this); }

void TextTranslate::Apply() {
    if (!text) text = gameObject()->GetComponent<engine::TextLabel>();
    if (text) text->SetText(StringExtensions::Localize(key));
}

// --- TabShower ---

void TabShower::Awake() {
    if (!rectTransform) rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    if (rectTransform) endPos = rectTransform->anchoredPosition();
}

void TabShower::OnEnable() {
    if (!rectTransform) return;
    rectTransform->SetAnchoredPosition(endPos - engine::Vector2{0, startOffset});
    tween = engine::tween::Vector2(rectTransform.get(), "anchoredPosition", endPos, duration)
                ->SetEase(easeType)
                ->SetDelay(delay)
                ->SetUpdate(engine::UpdateType::Fixed);
}

void TabShower::OnDisable() { tween.Kill(); }
