// The greeting: typing letter by letter, and the whole start-up show ending in the world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/services/Localization.h"
#include "platform/ui/TextLabel.h"
#include "platform/services/Settings.h"
#include "services/audio/AudioManager.h"
#include "services/TempStore.h"
#include "shell/front/Intro.h"
#include "shell/parents/ParentSettings.h"
#include "support/Harness.h"

using namespace engine;

namespace hayloft::test {
namespace {

// The text ends with a whole letter: its last lead byte has all its continuation bytes.
bool EndsWithWholeLetter(const std::string& text) {
    // Ends up one past the last lead byte: the loop steps back over continuation bytes, whose top
    // two bits are 10.
    size_t lead = text.size();
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
    // Without a lead byte the text is either empty, which counts as whole, or nothing but
    // continuation bytes, which does not.
    if (lead == 0) return text.empty();
    const auto c = static_cast<unsigned char>(text[lead - 1]);
    // The lead byte tells the letter's length. For "å", bytes C3 A5, lead stops at 1, want is 2
    // and the size minus 0 is 2, so it is whole; C3 alone gives 1 and fails.
    const size_t want = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    return text.size() - (lead - 1) == want;
}

// Puts a label and an Intro on one object, with the Intro disabled so that its own show stays out
// of the way. Tests start TextRoutine by hand and step h. The two pointers do not own anything;
// they point into the scene that h runs.
struct Typist {
    Harness h;
    Intro* intro = nullptr;
    TextLabel* label = nullptr;
    Typist() {
        h.BuildScene("Typing", [this](Scene&) {
            GameObject* go = GameObject::CreateUI("Greeting");
            label = go->AddComponent<TextLabel>();
            intro = go->AddComponent<Intro>();
            intro->label = label;
            intro->SetEnabled(false);  // only the typing, not the whole show
        });
    }
};

TEST(Intro, FortyLettersTypeInTwoSecondsOneWholeLetterAtATime) {
    // Swedish letters are two bytes each: the label must never show half of one.
    const std::string text = "Hej! Välkommen till gården, små vänner.";
    // The sentence has 39 characters, and the added mark makes 40. Four of them take two bytes, so
    // the string is 44 bytes long and counting bytes would give the wrong number.
    const std::string fortyLetters = text + "!";
    ASSERT_EQ(Intro::CharacterCount(fortyLetters), 40u);
    ASSERT_GT(fortyLetters.size(), 40u);

    Typist t;
    bool done = false;
    // Awaits the typing and then raises a flag, which is how the test learns that it ended. The
    // values come in as parameters because a coroutine keeps its parameters in its own frame,
    // whereas the captures of a temporary lambda would be gone after the first suspension. The
    // flag must outlive the routine.
    struct Runner {
        static Routine Type(Intro* intro, std::string s, float total, bool* flag) {
            co_await intro->TextRoutine(std::move(s), total);
            *flag = true;
        }
    };
    t.intro->StartRoutine(Runner::Type(t.intro, fortyLetters, 0.05f * 40, &done));
    EXPECT_EQ(t.label->text(), "H") << "the first letter shows at once";

    std::vector<size_t> counts;
    auto frames = t.h.RunUntil([&] {
        // The condition runs once per frame, so it also serves as the recorder of what the label
        // showed on the way.
        counts.push_back(Intro::CharacterCount(t.label->text()));
        EXPECT_TRUE(EndsWithWholeLetter(t.label->text())) << t.label->text();
        return done;
    }, 200);
    ASSERT_TRUE(frames);
    EXPECT_NEAR(*frames / 60.0, 2.0, 2.5 / 60) << "40 letters x 0.05 s";
    EXPECT_EQ(t.label->text(), fortyLetters);
    // The counts are unsigned: a label that lost a letter would wrap round to a huge difference
    // and fail as well.
    for (size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i] - counts[i - 1], 1u) << "one letter per step";
    EXPECT_EQ(t.label->text().substr(0, text.size()), text);
}

TEST(Intro, TheGreetingSpeaksTheLanguageTheParentsChose) {
    TempStore store;
    Settings::SetString(LanguangeSelector::kLanguageKey, "sv");
    // The current language differs from the stored one on purpose, so only reading the stored
    // choice while the scene loads can make it Swedish.
    Localization::SetLanguage("en");
    Harness h;
    ASSERT_NE(h.LoadScene("Intro"), nullptr);
    EXPECT_EQ(Localization::currentLanguage(), "sv");
    EXPECT_NE(Localization::GetText(Intro::kGreetingKey).find("Hej"), std::string::npos)
        << Localization::GetText(Intro::kGreetingKey);
    Localization::SetLanguage("en");
}

TEST(Intro, EmptyGreetingLeavesTheLabelEmpty) {
    Typist t;
    // Old text goes in first, so an empty label afterwards shows that the routine cleared it.
    t.label->SetText("old");
    t.intro->StartRoutine(t.intro->TextRoutine("", 1));
    t.h.Step();
    EXPECT_EQ(t.label->text(), "");
}

// The real start-up scene, as `hayloft` starts it.
TEST(Intro, ShowTypesTheGreetingHoldsTheWorldBackAndSwitchesAtTheEnd) {
    Harness h;
    ASSERT_NE(h.LoadScene("Intro"), nullptr);
    Intro* intro = nullptr;
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
        if (!intro) intro = root->GetComponent<Intro>();
    ASSERT_NE(intro, nullptr);
    // The raw pointer is good only while the scene lives. This reference turns false when the
    // Intro is destroyed, and the end of the test relies on that.
    Ref<Intro> alive(intro);
    const Vector3 startPoint = intro->content->position();
    ASSERT_GT(startPoint.y, 5) << "the panel waits above the screen";

    h.Step();
    EXPECT_EQ(intro->label->text(), "");
    EXPECT_EQ(Camera::main()->backgroundColor(), intro->startColor);
    ASSERT_TRUE(intro->backdrop && intro->meadow);
    EXPECT_EQ(intro->backdrop->alpha(), 0) << "the morning art waits for the fade: the show opens white";
    const Vector3 meadowAt = intro->meadow->localPosition();
    EXPECT_EQ(Time::targetFrameRate(), 60);
    ASSERT_TRUE(AudioManager::instance);
    EXPECT_TRUE(AudioManager::GetMusicSource(AudioManager::EMusic::MainTheme)->isPlaying());

    h.StepSeconds(1.05);
    EXPECT_NEAR(intro->content->localPosition().y, 0, 1e-3) << "slid into place";

    // Mid-typing: a part of the localised greeting, the background on its way to the end colour.
    const std::string greeting = Localization::GetText(Intro::kGreetingKey);
    // A very short greeting could be finished by now, and the check for a partly typed text would
    // then fail.
    ASSERT_GT(Intro::CharacterCount(greeting), 30u);
    h.StepSeconds(1.0);
    const std::string shown = intro->label->text();
    EXPECT_GT(shown.size(), 10u);
    EXPECT_LT(shown.size(), greeting.size());
    EXPECT_EQ(greeting.substr(0, shown.size()), shown);
    EXPECT_EQ(Camera::main()->backgroundColor(), intro->endColor);
    EXPECT_EQ(intro->backdrop->alpha(), 1) << "faded in with the background";
    EXPECT_EQ(intro->meadow->localPosition(), meadowAt) << "the meadow stays while the greeting is read";

    // The world loads meanwhile but waits.
    EXPECT_FALSE(intro->loadOperation().isDone());
    // Progress rests at 0.9 while the loaded world is held back; isDone stays false for as long as
    // the greeting goes on.
    EXPECT_NEAR(intro->loadOperation().progress(), 0.9f, 1e-6);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Intro");

    // The hen's special animation marks the end of the reading time. It is due after the slide-in,
    // the typing of all characters and the idle time, added up and counted from the scene's load.
    const float typing = intro->perCharacterDuration * static_cast<float>(Intro::CharacterCount(greeting));
    CharacterAnimator* hen = intro->character->Animator();
    ASSERT_NE(hen, nullptr);
    auto special = h.RunUntil([&] { return hen->IsAnimationPlaying(CharacterAnimator::EAnimation::Special); }, 1200);
    ASSERT_TRUE(special);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), intro->duration + typing + intro->idleDuration, 0.1);
    EXPECT_EQ(intro->label->text(), greeting);

    h.StepSeconds(1.4);
    EXPECT_LT(intro->label->color().a, 0.01f) << "the greeting fades away before the panel leaves";
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Intro");

    float lastY = intro->content->position().y;
    float meadowY = meadowAt.y;
    ASSERT_TRUE(h.RunUntil([&] {
        // The Intro disappears together with its scene, so the positions are saved on each frame
        // it is still there. What remains afterwards is the last place seen before the switch.
        if (alive) lastY = alive->content->position().y;
        if (alive) meadowY = alive->meadow->localPosition().y;
        return SceneManager::GetActiveScene()->name() == "Main";
    }, 120));
    EXPECT_NEAR(lastY, -startPoint.y, 0.05) << "left on the side opposite to where it came from";
    EXPECT_LT(meadowY, meadowAt.y - 2000) << "the meadow went down with the panel, leaving the front picture's sky";
    EXPECT_FALSE(alive) << "the greeting went with its scene";
    EXPECT_EQ(h.CountLogs("ONLY ONE AUDIOMANAGER!"), 0) << "the world keeps the greeting's music";
    EXPECT_TRUE(AudioManager::instance);
    for (const LogLine& line : h.logs()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace hayloft::test
