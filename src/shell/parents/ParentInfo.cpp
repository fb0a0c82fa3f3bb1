/*
 * Runs the parents' page: a sum to solve as a gate, then a page of localized text with links.
 * ShowRoutine polls lockObject and reveals appInfo once it is inactive; ParentInfoLock switches
 * its own object off on the right sum, so lockObject has to be that object. Wrong sums start a
 * wait that grows up to a cap. ParentInfoBuilder copies label templates into blocks, and its
 * Update stacks them. A tapped link goes from LinkTapHandler through one shared event to
 * HyperTextLinkOpen, which opens the address mapped to it.
 */
#include "shell/parents/ParentInfo.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/services/Localization.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/ContentSizeFitter.h"

using engine::Wait;

// --- ParentInfo ---

void ParentInfo::Show() {
    StopAllRoutines();
    StartRoutine(ShowRoutine());
}

void ParentInfo::Hide() {
    // Ends a pending wait on the gate, so nothing can bring appInfo up behind a closed page.
    StopAllRoutines();
    if (content) content->SetActive(false);
    if (openButton) openButton->SetActive(true);
}

engine::Routine ParentInfo::ShowRoutine() {
    if (content) content->SetActive(true);
    if (openButton) openButton->SetActive(false);
    if (appInfo) appInfo->SetActive(false);
    if (lockObject) lockObject->SetActive(true);
    engine::Ref<engine::GameObject> gate = lockObject;
    auto locked = [gate] { return gate && gate->activeSelf(); };
    co_await Wait::While(locked);
    if (appInfo) appInfo->SetActive(true);
}

// --- ParentInfoLock ---

void ParentInfoLock::OnEnable() {
    // A shake left running when the page closed must not clear the new question's digits.
    if (content) {
        engine::tween::KillTweensOf(content.get());
        content->SetLocalScale({1, 1, 1});
    }
    // Killing the shake drops its closing callback too, so the flag it would have cleared is
    // cleared here; left set, the gate would refuse digits.
    isInTransition = false;
    // Opened afresh, the gate takes digits at once; the count of wrong answers stays, so the
    // next wrong one waits long again.
    waitUntil = 0;
    if (answerText) answerText->SetText("?");
    FillQuestion();
    ShowWaiting();
}

void ParentInfoLock::Update() { ShowWaiting(); }

// While the shake runs, the clock may already have reached 0, hence the max below: the note then
// says 1, not 0.
void ParentInfoLock::ShowWaiting() {
    const bool waiting = IsWaiting();
    if (keys) keys->SetAlpha(waiting ? kWaitingKeysAlpha : 1);
    if (prompt) prompt->SetActive(!waiting);
    if (!waitText) return;
    waitText->gameObject()->SetActive(waiting);
    // Asked every frame, so a language chosen meanwhile shows too; the label ignores a text it has.
    if (waiting) waitText->SetText(WaitNote(std::max(1, SecondsLeft())));
}

// Rounds up, so 4.2 seconds left show as 5 and the count reaches 0 only when the time is up.
int ParentInfoLock::SecondsLeft() const {
    const float left = waitUntil - engine::Time::unscaledTime();
    return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

std::string ParentInfoLock::WaitNote(int seconds) {
    // Filled in by hand: a translation with a stray brace must not break the gate.
    std::string note = engine::Localization::GetText(kWaitKey);
    const std::string number = std::to_string(seconds);
    for (size_t at = note.find("{0}"); at != std::string::npos; at = note.find("{0}", at + number.size()))
        note.replace(at, 3, number);
    return note;
}

void ParentInfoLock::FillQuestion() {
    int a = 0, b = 0, c = 0;
    // Draws until the sum reaches kSmallestSum, which has to stay within what three draws can
    // give, or the loop never ends.
    do {
        a = engine::Random::Range(1, 10);
        b = engine::Random::Range(1, 10);
        c = engine::Random::Range(1, 10);
    } while (a + b + c < kSmallestSum);
    if (questionText) questionText->SetText(fmt::format("{0} + {1} + {2} =", a, b, c));
    correctAnswer = std::to_string(a + b + c);
    enteredAnswer.clear();
}

bool ParentInfoLock::IsWaiting() const { return isInTransition || engine::Time::unscaledTime() < waitUntil; }

// The first wrong answer costs kFirstWait and each further one multiplies it by kWaitGrowth, so
// the third multiplies twice. The loop stops at the cap, so a large count neither runs long nor
// overflows.
float ParentInfoLock::CurrentWait() const {
    if (wrongAnswers <= 0) return 0;
    float wait = kFirstWait;
    for (int i = 1; i < wrongAnswers && wait < kLongestWait; ++i) wait *= kWaitGrowth;
    return std::min(kLongestWait, wait);
}

void ParentInfoLock::AddNumber(int number) {
    if (IsWaiting()) {
        // Each tap adds a little: a burst of them keeps the whole wait, a single one costs a
        // grown-up a few seconds, which the count shows.
        const float now = engine::Time::unscaledTime();
        // Adds kFirstWait to what is left, but never beyond a full wait from now. Say kFirstWait
        // were 5 and CurrentWait 20: at time 100, with the end at 103, a tap moves the end to 108,
        // and more taps at that moment stop at 120.
        waitUntil = std::min(now + CurrentWait(), std::max(waitUntil, now) + kFirstWait);
        Nudge();
        ShowWaiting();
        return;
    }
    enteredAnswer += std::to_string(number);
    if (answerText) answerText->SetText(enteredAnswer);
    // An answer is judged once it is right or has as many digits as the right one. For 15, a 1
    // waits for more, while 12 is judged wrong.
    if (enteredAnswer != correctAnswer && enteredAnswer.size() < correctAnswer.size()) return;
    isInTransition = true;
    if (enteredAnswer == correctAnswer) {
        wrongAnswers = 0;
        waitUntil = 0;
        // Switching itself off is the gate's whole reply to ShowRoutine. isInTransition stays set
        // until OnEnable clears it.
        gameObject()->SetActive(false);
        return;
    }
    // Counted before CurrentWait is asked, since the length comes from this count; the other way
    // round the first mistake would cost nothing.
    ++wrongAnswers;
    waitUntil = engine::Time::unscaledTime() + CurrentWait();
    Deny();
    ShowWaiting();
}

void ParentInfoLock::Deny() {
    if (audioDeny) audioDeny->Play();
    engine::Ref<ParentInfoLock> self = this;
    // Runs after both scalings, 0.75 seconds later, when the lock may be gone, hence the Ref.
    // Until then the wrong digits stay in view and isInTransition keeps new ones out.
    auto reset = [self] {
        if (!self) return;
        self->enteredAnswer.clear();
        if (self->answerText) self->answerText->SetText("?");
        self->isInTransition = false;
    };
    // Nothing to shake means no callback, so the reset has to run now or isInTransition would stay
    // set.
    if (!content) {
        reset();
        return;
    }
    engine::tween::KillTweensOf(content.get());
    engine::tween::Sequence()
        ->Append(engine::tween::Scale(content.get(), 1.5f, 0.5f)->SetEase(engine::Ease::OutBounce))
        ->Append(engine::tween::Scale(content.get(), 1.0f, 0.25f)->SetEase(engine::Ease::OutSine))
        ->AppendCallback(reset)
        ->SetTarget(content.get());
}

void ParentInfoLock::Nudge() {
    // The wrong answer's own shake is still on: it already says no.
    if (isInTransition || !content) return;
    if (audioDeny) audioDeny->Play();
    engine::tween::KillTweensOf(content.get());
    // A quick second tap stops the last nudge part way, so the scale goes back to 1 before the
    // next begins.
    content->SetLocalScale({1, 1, 1});
    engine::tween::Sequence()
        ->Append(engine::tween::Scale(content.get(), 1.08f, 0.08f)->SetEase(engine::Ease::OutSine))
        ->Append(engine::tween::Scale(content.get(), 1.0f, 0.12f)->SetEase(engine::Ease::InOutSine))
        ->SetTarget(content.get());
}

void ParentInfoLock::DumpState(nlohmann::json& out) const {
    out["enteredAnswer"] = enteredAnswer;
    out["isInTransition"] = isInTransition;
    out["wrongAnswers"] = wrongAnswers;
    out["waiting"] = IsWaiting();
    out["secondsLeft"] = SecondsLeft();
}

// --- ParentInfoButton ---

void ParentInfoButton::OnEnable() { StartRoutine(ShowRoutine(showDelay)); }

void ParentInfoButton::OnDisable() { engine::Localization::OnLanguageChanged().Remove(this); }

engine::Routine ParentInfoButton::ShowRoutine(float delay) {
    co_await Wait::Seconds(delay);
    if (label) label->SetText(engine::Localization::GetText("ParentInfo.Button"));
    // Added after the text is set, so a change during the delay is already in it. OnDisable has to
    // remove it, because it uses this.
    engine::Localization::OnLanguageChanged().Add(this, [this](const std::string&) {
        if (label) label->SetText(engine::Localization::GetText("ParentInfo.Button"));
    });
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    if (!rect) co_return;
    engine::tween::Vector2(rect, "anchoredPosition", {0, 0}, 1)
        ->SetEase(engine::Ease::OutSine)
        ->SetUpdate(engine::UpdateType::Fixed);
}

// --- ParentInfoBuilder ---

std::string ParentInfoBuilder::ColorTag(engine::Color color) {
    // Clamped so that each channel fits two hex digits; 0.5 gives 127.5, rounds to 128 and prints
    // as 80. Alpha is left out.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return fmt::format("<color=#{:02X}{:02X}{:02X}>", byte(color.r), byte(color.g), byte(color.b));
}

std::string ParentInfoBuilder::ColorLinks(const std::string& body, const std::string& colorTag) {
    static constexpr std::string_view kClose = "</color>";
    std::string out = body;
    size_t from = 0;
    for (;;) {
        const size_t open = out.find("<li", from);
        if (open == std::string::npos) break;
        out.insert(open, colorTag);
        const size_t close = out.find("</li", open + colorTag.size());
        // A link left open colours the rest of the body; nothing to close it behind.
        if (close == std::string::npos) break;
        // A body cut off inside its closing tag would put close + 7 past the end, where insert
        // throws; the min keeps it at the end.
        const size_t after = std::min(close + 7, out.size());  // just behind "</link>"
        out.insert(after, kClose);
        // Moves past both closing tags, or the next round would find the same link again and never
        // finish. With after at 37 the search resumes at 37 + 8 = 45.
        from = after + kClose.size();
    }
    return out;
}

void ParentInfoBuilder::OnEnable() {
    Build();
    // A language chosen on the page shows at once.
    engine::Localization::OnLanguageChanged().Add(this, [this](const std::string&) { Build(); });
}

void ParentInfoBuilder::OnDisable() { engine::Localization::OnLanguageChanged().Remove(this); }

engine::RectTransform* ParentInfoBuilder::AddBlock(const engine::TextLabel* from, const std::string& text,
                                                  bool fitHeight) {
    if (!from || !parent) return nullptr;
    auto* label = engine::Instantiate(from, parent->gameObject());
    label->gameObject()->SetActive(true);
    label->transform()->SetLocalScale({1, 1, 1});
    label->SetText(text);
    if (fitHeight) {
        auto* fitter = label->gameObject()->GetComponent<engine::ContentSizeFitter>();
        if (!fitter) fitter = label->gameObject()->AddComponent<engine::ContentSizeFitter>();
        fitter->SetVerticalFit(engine::ContentSizeFitter::EFit::PreferredSize);
    }
    auto* rect = static_cast<engine::RectTransform*>(label->transform());
    texts.emplace_back(rect);
    return rect;
}

void ParentInfoBuilder::Build() {
    for (auto& block : texts)
        if (block) engine::DestroyImmediate(block->gameObject());
    texts.clear();

    using engine::Localization;
    AddBlock(mainHeaderTemplate.get(), Localization::GetText("ParentInfo.MainHeader"), true);
    const std::string tag = ColorTag(linkColor);
    for (const std::string& k : keys) {
        const std::string bodyKey = fmt::format("ParentInfo.Body{0}", k);
        const std::string body = Localization::GetText(bodyKey);
        // Checked before the header is added, so a missing body leaves no header standing alone.
        if (body.empty()) {
            engine::Log::Error("Failed to get body text from: " + bodyKey);
            continue;
        }
        const std::string headerKey = fmt::format("ParentInfo.Header{0}", k);
        if (Localization::HasKey(headerKey)) AddBlock(headerTemplate.get(), Localization::GetText(headerKey), false);
        AddBlock(bodyTemplate.get(), ColorLinks(body, tag), true);
    }
    // Goes last because Update puts languageChoice right under the last block.
    if (languageChoice) AddBlock(headerTemplate.get(), Localization::GetText("ParentInfo.Language"), false);
}

// Stacks the blocks anew each frame, since a fitter can change a height after Build. From a start
// of 0, with spacing 20, heights 100 and 60 and no languageChoice, the blocks lie at 0 and -120
// and parent becomes 200 high.
void ParentInfoBuilder::Update() {
    if (!parent) return;
    float y = mainHeaderTemplate ? -static_cast<engine::RectTransform*>(mainHeaderTemplate->transform())->anchoredPosition().y : 0;
    for (auto& block : texts) {
        if (!block) continue;
        block->SetLocalPosition({0, y, 0});
        y -= block->rect().height + spacing;
    }
    if (languageChoice) {
        languageChoice->SetLocalPosition({0, y, 0});
        y -= languageChoice->rect().height + spacing;
    }
    parent->SetSizeDelta({parent->sizeDelta().x, std::abs(y)});
}

// --- links ---

engine::Event<const std::string&>& LinkTapHandler::OnLinkSelection() {
    static engine::Event<const std::string&> event;
    return event;
}

void LinkTapHandler::Awake() {
    textComponent = gameObject()->GetComponent<engine::TextLabel>();
    camera = engine::Camera::main();
}

void LinkTapHandler::LateUpdate() {
    if (!textComponent || engine::Input::touchCount() == 0) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    // Only the start of a touch counts, so holding or dragging does not open the link again.
    if (touch.phase != engine::TouchPhase::Began) return;
    const std::string id = textComponent->GetLinkAt(touch.position, camera.get());
    if (!id.empty() && OnLinkSelection().HasListeners()) OnLinkSelection().Raise(id);
}

void HyperTextLinkOpen::Awake() {
    LinkTapHandler::OnLinkSelection().Add(this, [this](const std::string& id) { Open(id); });
}

// The listener holds a plain this, so it must be removed before the object is gone.
void HyperTextLinkOpen::OnDestroy() { LinkTapHandler::OnLinkSelection().Remove(this); }

void HyperTextLinkOpen::Open(const std::string& id) const {
    // The first mapping with this id wins; an unknown id opens nothing.
    for (const auto& mapping : mappings)
        if (mapping.key == id) {
            engine::Application::OpenURL(mapping.data);
            return;
        }
}
