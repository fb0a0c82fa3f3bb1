#pragma once
// The parents' page: the arithmetic gate that keeps small children out, the button that opens
// the page, the page built from localised texts, and the links on it.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/core/Routine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/TextLabel.h"

// Opens the page: the gate first, the information once the gate lets the grown-up through.
class ParentInfo : public engine::Component {
public:
    engine::Ref<engine::GameObject> content;     // the page's root
    engine::Ref<engine::GameObject> appInfo;     // the information part
    engine::Ref<engine::GameObject> lockObject;  // carries ParentInfoLock
    engine::Ref<engine::GameObject> openButton;  // optional; hidden while the page is open

    // Bound to the parents' button.
    void Show();
    // Closes the page (the page's close button).
    void Hide();

private:
    engine::Routine ShowRoutine();
};

// Three numbers from 1 to 9 to add up, typed digit by digit. The sum always has two digits, and
// after a wrong answer the gate waits before it takes digits again, four times as long after
// each wrong answer in a row. While it waits, a note in place of the prompt says so and counts
// the seconds down. A digit tapped meanwhile is not taken and adds kFirstWait seconds to the
// wait (never more than the whole wait): a child mashing the keys keeps it at its full length
// and so gets very few tries, while a grown-up who taps once or twice sees the count go up a
// little, and gets in at once with the right sum.
class ParentInfoLock : public engine::Component {
public:
    static constexpr int kSmallestSum = 10;       // sums below are drawn again
    static constexpr float kFirstWait = 3;        // seconds after the first wrong answer
    static constexpr float kWaitGrowth = 4;       // each wrong answer in a row waits this much longer
    static constexpr float kLongestWait = 60;
    static constexpr float kWaitingKeysAlpha = 0.4f;
    // The note's localised text; "{0}" stands for the whole seconds left.
    static constexpr const char* kWaitKey = "ParentInfo.Wait";

    engine::Ref<engine::Transform> content;  // the question panel, shaken on a wrong answer
    engine::Ref<engine::TextLabel> questionText;
    engine::Ref<engine::TextLabel> answerText;
    engine::Ref<engine::AudioSource> audioDeny;
    engine::Ref<engine::CanvasGroup> keys;  // optional: the digit buttons, dimmed while the gate waits
    // Optional: the prompt above the sum, hidden while the gate waits, and the note shown then.
    engine::Ref<engine::GameObject> prompt;
    engine::Ref<engine::TextLabel> waitText;
    std::string enteredAnswer;
    std::string correctAnswer;
    bool isInTransition = false;
    // Wrong answers since the gate last opened; a new question keeps the count.
    int wrongAnswers = 0;
    float waitUntil = 0;  // unscaled time

    void OnEnable() override;
    void Update() override;
    // Bound to the digit buttons 0 to 9.
    void AddNumber(int number);
    // Shaking after a wrong answer, or waiting after it.
    bool IsWaiting() const;
    // The wait after the latest wrong answer, seconds.
    float CurrentWait() const;
    // Whole seconds until digits are taken again (0 when they are).
    int SecondsLeft() const;
    // The note for that many seconds, in the current language.
    static std::string WaitNote(int seconds);
    void DumpState(nlohmann::json& out) const override;

private:
    void FillQuestion();
    void Deny();
    void Nudge();
    void ShowWaiting();
};

// The label of the parents' button, slid in after showDelay.
class ParentInfoButton : public engine::Component {
public:
    engine::Ref<engine::TextLabel> label;
    float showDelay = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ShowRoutine(float delay);
};

// Builds the page's column of texts each time it is enabled, and lays it out every frame.
class ParentInfoBuilder : public engine::Component {
public:
    std::vector<std::string> keys;  // section keys, in page order
    engine::Ref<engine::TextLabel> mainHeaderTemplate;
    engine::Ref<engine::TextLabel> headerTemplate;
    engine::Ref<engine::TextLabel> bodyTemplate;
    engine::Ref<engine::RectTransform> parent;  // the scrolling column
    // Optional: the list of languages, laid out last under a "ParentInfo.Language" heading (it
    // stays when the texts are rebuilt).
    engine::Ref<engine::RectTransform> languageChoice;
    float spacing = 32;
    engine::Color linkColor{0, 0, 1, 1};
    std::vector<engine::Ref<engine::RectTransform>> texts;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // "<color=#RRGGBB>" for color (alpha left out).
    static std::string ColorTag(engine::Color color);
    // body with every "<link...>...</link>" wrapped in colorTag ... "</color>".
    static std::string ColorLinks(const std::string& body, const std::string& colorTag);

private:
    void Build();
    engine::RectTransform* AddBlock(const engine::TextLabel* from, const std::string& text, bool fitHeight);
};

// Reports the link under the primary pointer when it goes down on its label.
class LinkTapHandler : public engine::Component {
public:
    engine::Ref<engine::TextLabel> textComponent;
    engine::Ref<engine::Camera> camera;

    static engine::Event<const std::string&>& OnLinkSelection();

    void Awake() override;
    void LateUpdate() override;
};

struct LinkNameMapping {
    std::string key;   // link id
    std::string data;  // the address to open
};

// Opens the address mapped to a tapped link id.
class HyperTextLinkOpen : public engine::Component {
public:
    std::vector<LinkNameMapping> mappings;

    void Awake() override;
    void OnDestroy() override;
    void Open(const std::string& id) const;
};
