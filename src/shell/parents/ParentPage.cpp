#include "shell/parents/ParentPage.h"

#include <fmt/format.h>

#include "input/InputLock.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/RectTransform.h"
#include "platform/render/Assets.h"
#include "platform/services/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TextLabel.h"
#include "shell/parents/ParentInfo.h"
#include "shell/parents/ParentSettings.h"

using engine::GameObject;
using engine::RectTransform;
using engine::TextLabel;
using engine::Vector2;

namespace {

constexpr engine::Color kInk{0.353f, 0.227f, 0.133f, 1};  // the outline brown
constexpr engine::Color kLinkBlue{0, 0, 1, 1};

// Holds for objects made with GameObject::CreateUI, as they are here; the cast itself checks
// nothing.
RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// size is measured against the anchors: with both anchors at one point it is the box's own size,
// with stretched ones it is added to the parent's. The viewport's {-240, -300} in a 1700 by 1300
// panel so gives 1460 by 1000.
GameObject* Box(const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                Vector2 size, Vector2 pos) {
    GameObject* go = GameObject::CreateUI(name, parent);
    RectTransform* r = Rect(go);
    r->SetAnchors(anchorMin, anchorMax);
    r->SetPivot(pivot);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(pos);
    return go;
}

GameObject* Centered(const char* name, GameObject* parent, Vector2 size, Vector2 pos) {
    return Box(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
}

void Fill(GameObject* go) {
    Rect(go)->SetAnchors({0, 0}, {1, 1});
    Rect(go)->SetSizeDelta({0, 0});
    Rect(go)->SetAnchoredPosition({0, 0});
}

engine::Image* Art(GameObject* go, const std::string& file) {
    auto* image = go->AddComponent<engine::Image>();
    image->SetSprite(engine::Assets::LoadSprite("art/parents/" + file));
    return image;
}

TextLabel* Label(GameObject* go, float size, engine::EAlignment alignment, bool bold = false) {
    auto* label = go->AddComponent<TextLabel>();
    label->SetFontSize(size);
    label->SetAlignment(alignment);
    label->SetBold(bold);
    // Callers that want another colour set it afterwards, as the white captions do.
    label->SetColor(kInk);
    return label;
}

// A one-line label's text from key, set smaller where a language's text would not fit its box.
void Translated(GameObject* go, const char* key) {
    auto* translate = go->AddComponent<TextTranslate>();
    translate->key = key;
    translate->shrinkToFit = true;
}

// A round button with a text in the middle.
engine::Button* KeyButton(const char* name, GameObject* parent, Vector2 size, Vector2 pos, const std::string& text,
                          const std::string& art = "key.svg") {
    GameObject* key = Centered(name, parent, size, pos);
    Art(key, art);
    if (!text.empty()) {
        GameObject* caption = GameObject::CreateUI("Label", key);
        Fill(caption);
        TextLabel* label = Label(caption, size.y * 0.5f, engine::EAlignment::MiddleCenter, true);
        label->SetText(text);
        label->SetLanguage("zxx");  // digits
    }
    return key->AddComponent<engine::Button>();
}

void BuildLock(GameObject* page, ParentInfo* info) {
    GameObject* lockObject = GameObject::CreateUI("Lock", page);
    Fill(lockObject);
    auto* lock = lockObject->AddComponent<ParentInfoLock>();

    GameObject* panel = Centered("Panel", lockObject, {1300, 860}, {0, -20});
    Art(panel, "panel.svg");

    GameObject* prompt = Centered("Prompt", panel, {1180, 110}, {0, 330});
    Label(prompt, 44, engine::EAlignment::MiddleCenter)->SetWrap(false);
    Translated(prompt, "ParentInfo.Question");
    lock->prompt = prompt;
    // In the prompt's place while the gate waits after a wrong answer: why, and for how long.
    GameObject* waitNote = Centered("WaitNote", panel, {1180, 130}, {0, 325});
    lock->waitText = Label(waitNote, 40, engine::EAlignment::MiddleCenter, true);
    lock->waitText->SetWrap(true);
    waitNote->SetActive(false);

    // The sum ends at x = 250 and the answer starts a wide space after it, as wide as the
    // spaces around its plus signs.
    GameObject* question = Centered("Question", panel, {760, 150}, {-130, 170});
    lock->questionText = Label(question, 110, engine::EAlignment::MiddleRight, true);
    lock->questionText->SetWrap(false);
    lock->questionText->SetLanguage("zxx");  // a sum reads left to right in every language
    GameObject* answer = Centered("Answer", panel, {300, 150}, {445, 170});
    lock->answerText = Label(answer, 110, engine::EAlignment::MiddleLeft, true);
    lock->answerText->SetWrap(false);
    lock->answerText->SetLanguage("zxx");

    // Digits in two rows of five: 1-5, then 6-9 and 0, as on a phone's number row; dimmed
    // together while the gate waits after a wrong answer.
    GameObject* keys = GameObject::CreateUI("Keys", panel);
    Fill(keys);
    lock->keys = keys->AddComponent<engine::CanvasGroup>();
    for (int i = 0; i < 10; ++i) {
        const int digit = (i + 1) % 10;
        const float x = -440.0f + 220.0f * static_cast<float>(i % 5);
        const float y = i < 5 ? -60.0f : -270.0f;
        auto* button = KeyButton("Digit", keys, {180, 180}, {x, y}, std::to_string(digit));
        button->gameObject()->SetName(fmt::format("Digit{0}", digit));
        engine::Ref<ParentInfoLock> target = lock;
        button->onClick().Add(lock, [target, digit] {
            if (target) target->AddNumber(digit);
        });
    }

    auto* deny = lockObject->AddComponent<engine::AudioSource>();
    deny->clip = engine::AudioClip::Load("deny");
    lock->audioDeny = deny;
    lock->content = panel->transform();
    info->lockObject = lockObject;
}

void BuildInfo(GameObject* page, ParentInfo* info) {
    GameObject* appInfo = GameObject::CreateUI("AppInfo", page);
    Fill(appInfo);

    GameObject* panel = Centered("Panel", appInfo, {1700, 1300}, {0, -30});
    Art(panel, "panel.svg");

    // The scrolling column of texts, inset 120 from the panel's sides and 110 from its top, so
    // the heading keeps clear of the rounded corners; the settings bar is below it.
    GameObject* view = Box("Viewport", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-240, -300}, {0, 40});
    view->AddComponent<engine::RectMask>();
    // Clear, but it takes touches: a drag anywhere in the column scrolls it, between texts too.
    view->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0});
    GameObject* column = Box("Column", view, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->SetContent(Rect(column));
    scroll->SetHorizontal(false);

    auto* builder = appInfo->AddComponent<ParentInfoBuilder>();
    builder->keys = {"1", "2", "3"};
    builder->parent = Rect(column);
    builder->linkColor = kLinkBlue;

    auto makeTemplate = [&](const char* name, float size, bool bold, float y) {
        GameObject* go = Box(name, view, {0, 1}, {1, 1}, {0.5f, 1}, {0, size * 1.4f}, {0, y});
        TextLabel* label = Label(go, size, engine::EAlignment::UpperLeft, bold);
        label->SetWrap(true);
        label->SetRichText(true);
        go->SetActive(false);
        return label;
    };
    builder->mainHeaderTemplate = makeTemplate("MainHeaderTemplate", 72, true, -10);
    builder->headerTemplate = makeTemplate("HeaderTemplate", 52, true, 0);
    // Headers too take the height their lines need: a longer translation wraps to a second line,
    // and some scripts' lines are taller than the Latin ones.
    builder->headerTemplate->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
        engine::ContentSizeFitter::EFit::PreferredSize);
    TextLabel* body = makeTemplate("BodyTemplate", 40, false, 0);
    body->SetLineSpacing(1.15f);
    builder->bodyTemplate = body;
    body->gameObject()->AddComponent<LinkTapHandler>();

    auto* links = appInfo->AddComponent<HyperTextLinkOpen>();
    links->mappings = {
        {"sdl", "https://www.libsdl.org/"},
        {"box2d", "https://box2d.org/"},
        {"json", "https://github.com/nlohmann/json"},
        {"fmt", "https://fmt.dev/"},
        {"harfbuzz", "https://harfbuzz.github.io/"},
        {"fribidi", "https://github.com/fribidi/fribidi"},
        {"dejavu", "https://dejavu-fonts.github.io/"},
        {"noto", "https://fonts.google.com/noto"},
    };

    // Every language, in its own name, last in the column: the column scrolls, so the list holds
    // as many as there are.
    GameObject* languages = Box("Languages", column, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    languages->AddComponent<LanguageGrid>();
    builder->languageChoice = Rect(languages);

    // The bottom bar: the sound switch at the start of the line; at its end the language shown,
    // which scrolls the column down to the list. Both swap sides for a right-to-left language.
    GameObject* bar = Box("Settings", panel, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {1500, 170}, {0, 30});
    auto* soundButton = KeyButton("Sound", bar, {150, 150}, {-660, 0}, "", "sound_on.svg");
    soundButton->gameObject()->AddComponent<MirrorInRightToLeft>();
    auto* sound = soundButton->gameObject()->AddComponent<SoundOnOff>();
    sound->image = soundButton->gameObject()->GetComponent<engine::Image>();
    sound->spriteOn = engine::Assets::LoadSprite("art/parents/sound_on.svg");
    sound->spriteOff = engine::Assets::LoadSprite("art/parents/sound_off.svg");
    soundButton->onClick().Add(sound, [ref = engine::Ref<SoundOnOff>(sound)] {
        if (ref) ref->Toggle();
    });
    GameObject* soundCaption = Centered("SoundCaption", bar, {300, 100}, {-405, 0});
    Label(soundCaption, 44, engine::EAlignment::MiddleLeft, true)->SetWrap(false);
    Translated(soundCaption, "ParentInfo.Sound");
    soundCaption->AddComponent<MirrorInRightToLeft>();

    GameObject* languageCaption = Centered("LanguageCaption", bar, {330, 100}, {85, 0});
    Label(languageCaption, 44, engine::EAlignment::MiddleRight, true)->SetWrap(false);
    Translated(languageCaption, "ParentInfo.Language");
    languageCaption->AddComponent<MirrorInRightToLeft>();
    auto* current = KeyButton("CurrentLanguage", bar, {440, 120}, {510, 0}, "", "tab.svg");
    current->gameObject()->AddComponent<MirrorInRightToLeft>();
    GameObject* currentCaption = GameObject::CreateUI("Label", current->gameObject());
    Fill(currentCaption);
    auto* currentLabel = Label(currentCaption, 40, engine::EAlignment::MiddleCenter, true);
    currentLabel->SetColor({1, 1, 1, 1});
    currentLabel->SetWrap(false);
    currentCaption->AddComponent<CurrentLanguageLabel>()->text = currentLabel;
    current->onClick().Add(scroll, [ref = engine::Ref<engine::ScrollRect>(scroll)] {
        if (ref) ref->SetVerticalNormalizedPosition(0);  // the end of the column: the list
    });
    // The way out for grown-ups, only behind the gate, in the corner opposite the close button;
    // kiosk runs leave it off.
    if (engine::Application::quitOffered()) {
        auto* quit = KeyButton("Quit", appInfo, {280, 110}, {0, 0}, "", "tab.svg");
        RectTransform* quitRect = Rect(quit->gameObject());
        quitRect->SetAnchors({0, 1}, {0, 1});
        quitRect->SetPivot({0, 1});
        quitRect->SetAnchoredPosition({60, -50});
        quit->gameObject()->AddComponent<MirrorInRightToLeft>();
        GameObject* quitCaption = GameObject::CreateUI("Label", quit->gameObject());
        Fill(quitCaption);
        auto* quitLabel = Label(quitCaption, 44, engine::EAlignment::MiddleCenter, true);
        quitLabel->SetColor({1, 1, 1, 1});
        quitLabel->SetWrap(false);
        Translated(quitCaption, "ParentInfo.Quit");
        quit->onClick().Add(appInfo, [] { engine::Application::Quit(); });
    }
    info->appInfo = appInfo;
}

}  // namespace

namespace ParentPage {

GameObject* Build() {
    GameObject* root = GameObject::CreateUI("ParentInfo");
    // Over everything, the hint hands too: a hand must not point at the page's buttons.
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetSortingLayerName("UI Overlay");
    canvas->SetSortingOrder(kPageSortingOrder);
    // The remembered choice wins over the device language (the greeting may have picked one already).
    root->AddComponent<LanguangeSelector>();
    auto* info = root->AddComponent<ParentInfo>();

    // The parents' button, slid down into the top-right corner.
    GameObject* corner = Box("ButtonPlace", root, {1, 1}, {1, 1}, {1, 1}, {360, 140}, {-44, -44});
    GameObject* tab = Box("ParentButton", corner, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 260});
    Art(tab, "tab.svg");
    GameObject* caption = GameObject::CreateUI("Label", tab);
    Fill(caption);
    auto* tabLabel = Label(caption, 46, engine::EAlignment::MiddleCenter, true);
    tabLabel->SetColor({1, 1, 1, 1});
    auto* button = tab->AddComponent<ParentInfoButton>();
    button->label = tabLabel;
    button->showDelay = 0.5f;
    tab->AddComponent<engine::Button>()->onClick().Add(info, [ref = engine::Ref<ParentInfo>(info)] {
        if (ref) ref->Show();
    });

    // The page: a dimmed screen over everything. The world reads touches through the input
    // manager, not the page's buttons, so while the page is open that reader is locked: no tap,
    // drag or scroll of the page's own reaches a sign or the camera beneath it.
    GameObject* page = GameObject::CreateUI("Page", root);
    Fill(page);
    page->AddComponent<engine::Image>()->SetColor({0.227f, 0.149f, 0.086f, 0.55f});
    page->AddComponent<Vossa::Core::InputLock>();
    BuildLock(page, info);
    BuildInfo(page, info);
    auto* close = KeyButton("Close", page, {150, 150}, {0, 0}, "", "close.svg");
    RectTransform* closeRect = Rect(close->gameObject());
    closeRect->SetAnchors({1, 1}, {1, 1});
    closeRect->SetPivot({1, 1});
    closeRect->SetAnchoredPosition({-60, -60});
    close->gameObject()->AddComponent<MirrorInRightToLeft>();
    close->onClick().Add(info, [ref = engine::Ref<ParentInfo>(info)] {
        if (ref) ref->Hide();
    });

    info->content = page;
    info->openButton = corner;
    page->SetActive(false);
    return root;
}

}  // namespace ParentPage
