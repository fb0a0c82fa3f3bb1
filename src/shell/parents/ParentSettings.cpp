/*
 * Lets grown-ups set the sound and the language, and keeps on-screen labels and places in step
 * with the language in force. Choices go through Settings, so they are there at the next start;
 * the state in use lives in the audio listener and in Localization, which the components read back
 * instead of keeping copies. Choosing a language calls Localization::SetLanguage, and the
 * components that subscribed to OnLanguageChanged when they were enabled then redo their text,
 * colour, size or position. Each of them also applies the current state on being enabled, since it
 * hears no changes while disabled. A separate component slides its rectangle into place.
 */
#include "shell/parents/ParentSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/services/Localization.h"
#include "platform/core/Log.h"
#include "platform/services/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "platform/render/Assets.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextScript.h"
#include "shell/flow/GameTexts.h"
#include "shell/flow/StringExtensions.h"

using engine::Localization;
using engine::Settings;

// --- SoundOnOff ---

void SoundOnOff::Initialize() {
    // With nothing stored the sound is on. A stored 0.3 becomes 1, a negative value 0.
    float volume = Settings::GetFloat("sound_volume", 1);
    // The switch only ever stores 0 or 1; anything else in the file is read as on or off.
    volume = volume > 0 ? 1.0f : 0.0f;
    engine::AudioListener::SetVolume(volume);
}

// The listener's volume decides, not the stored setting, so the switch flips what is really in
// force.
void SoundOnOff::Toggle() {
    const float volume = engine::AudioListener::volume() > 0 ? 0.0f : 1.0f;
    engine::AudioListener::SetVolume(volume);
    // Must follow SetVolume: the picture is picked from the listener's volume.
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
        {"en", "English"}, {"sv", "Swedish"}, {"no", "Norwegian"}, {"nb", "Norwegian Bokmål"}, {"nn", "Norwegian Nynorsk"},
        {"da", "Danish"}, {"fi", "Finnish"}, {"de", "German"}, {"fr", "French"}, {"es", "Spanish"},
        {"it", "Italian"}, {"nl", "Dutch"}, {"pl", "Polish"}, {"pt", "Portuguese"}, {"pt_BR", "Portuguese (Brazil)"},
        {"ru", "Russian"}, {"ja", "Japanese"}, {"zh", "Chinese"}, {"zh_CN", "Chinese (Simplified)"},
        {"ko", "Korean"}, {"ar", "Arabic"}, {"hi", "Hindi"},
    };
    const std::string full = Localization::NormaliseCode(code);
    const std::string shortCode = Localization::LanguagePart(full);
    // The whole table is searched for the full code before the language part is tried, so an entry
    // for a region wins over the one for its plain language.
    for (const std::string& wanted : {full, shortCode})
        for (const auto& [c, name] : kNames)
            if (wanted == c) return name;
    return {};
}

std::string LanguangeSelector::NativeName(const std::string& code) {
    if (Localization::IsTranslated(code, GameTexts::kLanguageNameKey))
        return Localization::GetTextIn(code, GameTexts::kLanguageNameKey);
    // Names are asked for again at each grid build and language change; insert() reports true only
    // the first time, so each code is warned about once per run.
    static std::set<std::string> reported;
    const std::string english = EnglishName(code);
    if (reported.insert(code).second)
        engine::Log::Warning("No " + code + " text for " + GameTexts::kLanguageNameKey + ", the language is listed as " +
                             (english.empty() ? code : english));
    return english.empty() ? code : english;
}

// Nothing is stored here, only in Choose. Until a grown-up has chosen, each start therefore
// follows the device's languages afresh.
void LanguangeSelector::SelectStartLanguage() {
    const std::string stored = Settings::GetString(kLanguageKey);
    // A stored code that is not supported is passed over, and the device's languages decide
    // instead.
    if (!stored.empty() && Localization::IsSupported(stored)) {
        Localization::SetLanguage(stored);
        return;
    }
    // The first of the device's languages the game speaks ("LANGUAGE=gd:de" gives German).
    const std::vector<std::string> device = Localization::deviceLanguages();
    for (const std::string& language : device)
        if (auto match = Localization::FindSupported(language)) {
            Localization::SetLanguage(*match);
            return;
        }
    // Reached only when none of the device's languages found a match; just the first of them is
    // looked at here.
    std::string name = EnglishName(device.empty() ? std::string() : device.front());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    Localization::SetLanguage(name == "swedish" ? "sv-SE" : Localization::kDefaultLanguage);
}

void LanguangeSelector::Awake() { SelectStartLanguage(); }

void LanguangeSelector::Choose(const std::string& language) {
    if (!Localization::SetLanguage(language)) return;  // refused with its warning; nothing stored
    // Stores the code Localization now reports, not the argument, so the setting holds the
    // language really in force.
    Settings::SetString(kLanguageKey, Localization::currentLanguage());
}

// --- TextTranslate ---

void LanguageButton::Start() { Refresh(); }

void LanguageButton::OnEnable() {
    Refresh();
    Localization::OnLanguageChanged().Add(this, [this](const std::string&) { Refresh(); });
}

void LanguageButton::OnDisable() { Localization::OnLanguageChanged().Remove(this); }

void LanguageButton::Refresh() {
    // A plain string comparison, so language has to be spelled as Localization reports it; the
    // grid hands over codes from supportedLanguages().
    const bool chosen = language == Localization::currentLanguage();
    if (image) {
        engine::Color face = image->color();
        // Only the alpha changes; the image keeps its own tint.
        face.a = chosen ? 1 : kOtherAlpha;
        image->SetColor(face);
    }
    if (caption) caption->SetColor(chosen ? kChosenName : kOtherName);
}

// --- LanguageGrid ---

void LanguageGrid::OnEnable() {
    Build();
    // The cells can stay, as each name is written in its own language; only the direction may
    // change. No real width is near -1, so the next LateUpdate arranges again.
    Localization::OnLanguageChanged().Add(this, [this](const std::string&) { arrangedWidth_ = -1; });
}

void LanguageGrid::OnDisable() { Localization::OnLanguageChanged().Remove(this); }

void LanguageGrid::Build() {
    // OnEnable builds every time, so the cells of the previous build go first, or the list would
    // show twice.
    for (auto& cell : cells_)
        if (cell) engine::DestroyImmediate(cell->gameObject());
    cells_.clear();
    // Listed by their own names: Latin letters first, then the other scripts.
    std::vector<std::pair<std::string, std::string>> languages;
    for (const std::string& code : Localization::supportedLanguages()) languages.push_back({LanguangeSelector::NativeName(code), code});
    // Pairs compare by name and then by code, and each code travels with its name through the
    // sort.
    std::sort(languages.begin(), languages.end());
    float widest = 0;
    std::vector<engine::TextLabel*> labels;
    for (const auto& [name, code] : languages) {
        auto* cell = engine::GameObject::CreateUI(("Language." + code).c_str(), gameObject());
        auto* rect = static_cast<engine::RectTransform*>(cell->transform());
        rect->SetAnchors({0, 1}, {0, 1});
        rect->SetPivot({0, 1});
        auto* image = cell->AddComponent<engine::Image>();
        image->SetSprite(engine::Assets::LoadSprite("art/parents/tab.svg"));
        auto* button = cell->AddComponent<engine::Button>();
        auto* choice = cell->AddComponent<LanguageButton>();
        choice->language = code;
        choice->image = image;
        button->onClick().Add(choice, [ref = engine::Ref<LanguageButton>(choice)] {
            if (ref) ref->Choose();
        });
        auto* caption = engine::GameObject::CreateUI("Label", cell);
        auto* captionRect = static_cast<engine::RectTransform*>(caption->transform());
        captionRect->SetAnchors({0, 0}, {1, 1});
        captionRect->SetSizeDelta({0, 0});
        auto* label = caption->AddComponent<engine::TextLabel>();
        label->SetLanguage(code);  // its own faces and direction, whatever the page is in
        label->SetText(name);
        label->SetFontSize(fontSize);
        label->SetBold(true);
        label->SetWrap(false);
        label->SetAlignment(engine::EAlignment::MiddleCenter);
        choice->caption = label;
        labels.push_back(label);
        cells_.emplace_back(rect);
    }
    // Measured once size, weight and wrapping are set, as these decide the width. All cells share
    // the widest name's width: with a widest of 300 and a padding of 60, cells are 360 wide unless
    // minCellWidth is more.
    for (const engine::TextLabel* label : labels) widest = std::max(widest, label->preferredWidth());
    cellWidth_ = std::max(minCellWidth, widest + padding);
    arrangedWidth_ = -1;
    Arrange();
}

int LanguageGrid::Columns() const {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(transform());
    const float width = rect ? rect->rect().width : 0;
    // n cells need n widths and n - 1 gaps, hence the extra gap added to the width. For width
    // 1460, cells of 340 and a gap of 20, 1480 / 360 gives 4, which take 1420. At least 1, because
    // Arrange divides by the result.
    return std::max(1, static_cast<int>(std::floor((width + gap) / (cellWidth_ + gap))));
}

void LanguageGrid::LateUpdate() {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(transform());
    const bool rtl = engine::TextScript::IsRightToLeft(Localization::currentLanguage());
    // Only width and direction count. Arrange changes the height itself, which must not set off
    // another pass.
    if (rect && (std::abs(rect->rect().width - arrangedWidth_) > 0.5f || rtl != arrangedRightToLeft_)) Arrange();
}

void LanguageGrid::Arrange() {
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    if (!rect) return;
    const float width = rect->rect().width;
    const bool rtl = engine::TextScript::IsRightToLeft(Localization::currentLanguage());
    const int columns = Columns();
    // A cell never wider than the grid: a very narrow page still shows every name in a row of one.
    const float cell = std::min(cellWidth_, width);
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (!cells_[i]) continue;
        // Row by row: with 4 columns, cell 6 lands in column 2 of row 1, both counted from 0.
        const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        float x = static_cast<float>(column) * (cell + gap);
        // With width 1460, cells of 340 and a gap of 20, column 0 starts at 1120 and ends flush
        // right; column 1 starts at 760.
        if (rtl) x = width - cell - x;  // the list reads from the right like the page
        cells_[i]->SetSizeDelta({cell, cellHeight});
        cells_[i]->SetAnchoredPosition({x, -static_cast<float>(row) * (cellHeight + gap)});
    }
    // Rounds up, so a part-filled row counts: 10 cells in 4 columns give 13 / 4 = 3 rows. No cells
    // give no rows, and the height below is then 0 instead of minus one gap.
    const int rows = (static_cast<int>(cells_.size()) + columns - 1) / columns;
    const float height = rows == 0 ? 0 : static_cast<float>(rows) * cellHeight + static_cast<float>(rows - 1) * gap;
    rect->SetSizeDelta({rect->sizeDelta().x, height});
    // Remembering what was laid out keeps LateUpdate idle until one of the two changes.
    arrangedWidth_ = width;
    arrangedRightToLeft_ = rtl;
}

// --- CurrentLanguageLabel, MirrorInRightToLeft ---

void CurrentLanguageLabel::OnEnable() {
    Apply();
    Localization::OnLanguageChanged().Add(this, [this](const std::string&) { Apply(); });
}

void CurrentLanguageLabel::OnDisable() { Localization::OnLanguageChanged().Remove(this); }

void CurrentLanguageLabel::Apply() {
    if (!text) text = gameObject()->GetComponent<engine::TextLabel>();
    if (!text) return;
    // Taken once, before any shrinking. Each pass starts again from this size; otherwise a long
    // name would leave the shorter ones after it small.
    if (fontSize_ <= 0) fontSize_ = text->fontSize();
    text->SetFontSize(fontSize_);
    text->SetText(LanguangeSelector::NativeName(Localization::currentLanguage()));
    const auto* rect = dynamic_cast<const engine::RectTransform*>(text->transform());
    const float room = rect ? rect->rect().width - padding : 0;
    const float width = text->preferredWidth();
    // Width grows with the font size, so a name 500 wide in a room of 400 goes from size 40 to 32.
    // Without a rectangle room is 0 and the size stays.
    if (room > 0 && width > room) text->SetFontSize(fontSize_ * room / width);
}

// Records the left-to-right placing that Apply works from. Anchors, pivot or position set after
// this are overwritten by the next Apply.
void MirrorInRightToLeft::Awake() {
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    if (!rect) return;
    anchorMin_ = rect->anchorMin();
    anchorMax_ = rect->anchorMax();
    pivot_ = rect->pivot();
    position_ = rect->anchoredPosition();
    known_ = true;
}

void MirrorInRightToLeft::OnEnable() {
    Apply();
    Localization::OnLanguageChanged().Add(this, [this](const std::string&) { Apply(); });
}

void MirrorInRightToLeft::OnDisable() { Localization::OnLanguageChanged().Remove(this); }

void MirrorInRightToLeft::Apply() {
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    if (!rect || !known_) return;
    if (!engine::TextScript::IsRightToLeft(Localization::currentLanguage())) {
        rect->SetAnchors(anchorMin_, anchorMax_);
        rect->SetPivot(pivot_);
        rect->SetAnchoredPosition(position_);
        return;
    }
    // Computed from the recorded values, not the present ones, so going from one right-to-left
    // language to another does not flip back. Minimum and maximum trade places to stay in order:
    // anchors 0.2 to 0.5 become 0.5 to 0.8. A pivot at 0 with position 60 becomes pivot 1 with
    // -60.
    rect->SetAnchors({1 - anchorMax_.x, anchorMin_.y}, {1 - anchorMin_.x, anchorMax_.y});
    rect->SetPivot({1 - pivot_.x, pivot_.y});
    rect->SetAnchoredPosition({-position_.x, position_.y});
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
    if (!text) return;
    text->SetText(StringExtensions::Localize(key));
    const auto* rect = dynamic_cast<const engine::RectTransform*>(text->transform());
    if (!shrinkToFit || !rect) return;
    if (fontSize_ <= 0) fontSize_ = text->fontSize();
    // Back to the full size before measuring, so a shorter text in the next language can grow
    // again.
    text->SetFontSize(fontSize_);
    const float width = text->preferredWidth(), height = text->preferredHeight();
    // The tighter side wins: a text 625 by 55 in a box of 500 by 50 gives 0.8 and 0.91, so size 44
    // becomes 44 * 0.8 * 0.97, about 34.
    float scale = 1;
    if (width > rect->rect().width) scale = std::min(scale, rect->rect().width / width);
    if (height > rect->rect().height) scale = std::min(scale, rect->rect().height / height);
    // A little under the exact share: the face is set at whole pixels, which may round it up.
    if (scale < 1) text->SetFontSize(fontSize_ * scale * 0.97f);
}

// --- TabShower ---

void TabShower::Awake() {
    if (!rectTransform) rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    // The resting place is read once, here; a slide cut short by disabling cannot shift it.
    if (rectTransform) endPos = rectTransform->anchoredPosition();
}

void TabShower::OnEnable() {
    if (!rectTransform) return;
    // Moved to the start at once, so the rectangle already waits there during the tween's delay.
    rectTransform->SetAnchoredPosition(endPos - engine::Vector2{0, startOffset});
    tween = engine::tween::Vector2(rectTransform.get(), "anchoredPosition", endPos, duration)
                ->SetEase(easeType)
                ->SetDelay(delay)
                ->SetUpdate(engine::UpdateType::Fixed);
}

// Stops the slide from moving the rectangle on while disabled; the next OnEnable starts it from
// the beginning.
void TabShower::OnDisable() { tween.Kill(); }
