// The parents' page: the sum gate, the page's texts and links, the sound switch and the language.
#include <gtest/gtest.h>

#include <optional>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include <fmt/format.h>
#include <unistd.h>

#include "platform/audio/AudioListener.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/services/Localization.h"
#include "platform/services/Settings.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/flow/GameFlowServices.h"
#include "shell/parents/ParentInfo.h"
#include "shell/parents/ParentSettings.h"
#include "shell/flow/StringExtensions.h"
#include "support/Catalogue.h"
#include "support/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace hayloft::test {
namespace {

// A seed whose first three draws of 1..9 are a, b, c.
uint64_t SeedFor(int a, int b, int c) {
    // Range leaves out its upper end, so the draws are 1 to 9. Each triple has a chance of 1 in
    // 729 and is usually found after some hundred seeds. The loop has no limit: a number outside 1
    // to 9 would keep it running for ever.
    for (uint64_t seed = 1;; ++seed) {
        Random::InitState(seed);
        if (Random::Range(1, 10) == a && Random::Range(1, 10) == b && Random::Range(1, 10) == c) return seed;
    }
}

// Both pointers belong to the scene that BuildGate makes and are good only as long as that scene
// is.
struct Gate {
    ParentInfoLock* lock;
    GameObject* panel;
};

// Builds a gate with just the parts that the lock uses and opens it with a known seed, so a test
// knows the sum beforehand. For example, SeedFor(9, 9, 9) gives a gate that asks for 27.
Gate BuildGate(Harness& h, uint64_t seed) {
    Gate gate{};
    h.BuildScene("Gate", [&](Scene&) {
        GameObject* root = GameObject::CreateUI("Lock");
        // The root stays inactive while the fields are filled in, because enabling the lock draws
        // a question and writes it to the labels.
        root->SetActive(false);
        gate.panel = GameObject::CreateUI("Panel", root);
        gate.lock = root->AddComponent<ParentInfoLock>();
        gate.lock->content = gate.panel->transform();
        gate.lock->questionText = GameObject::CreateUI("Question", root)->AddComponent<TextLabel>();
        gate.lock->answerText = GameObject::CreateUI("Answer", root)->AddComponent<TextLabel>();
        gate.lock->keys = GameObject::CreateUI("Keys", gate.panel)->AddComponent<CanvasGroup>();
        gate.lock->prompt = GameObject::CreateUI("Prompt", gate.panel);
        gate.lock->waitText = GameObject::CreateUI("WaitNote", gate.panel)->AddComponent<TextLabel>();
    });
    // Seeded directly before the gate is enabled, so that its three numbers are the first draws.
    // SeedFor leaves the generator in a used state, and a draw in between would change the sum.
    Random::InitState(seed);
    gate.lock->gameObject()->SetActive(true);
    return gate;
}

TEST(ParentInfoLockTest, SumsAreDecidedDigitByDigit) {
    struct Case {
        int a, b, c;
        std::vector<int> digits;
        bool unlocked;
    };
    // 9 + 9 + 9 is 27, so 2 then 8 fails on the second digit. 1 + 1 + 8 is 10, and 0 then 1 shows
    // that the right digits in the wrong order do not count.
    const Case cases[] = {
        {9, 9, 9, {2, 7}, true}, {9, 9, 9, {2, 8}, false}, {1, 1, 8, {1, 0}, true}, {1, 1, 8, {0, 1}, false},
    };
    for (const Case& c : cases) {
        Harness h;
        Gate gate = BuildGate(h, SeedFor(c.a, c.b, c.c));
        SCOPED_TRACE(fmt::format("{} + {} + {} with {} digits", c.a, c.b, c.c, c.digits.size()));
        EXPECT_EQ(gate.lock->questionText->text(), fmt::format("{0} + {1} + {2} =", c.a, c.b, c.c));
        EXPECT_EQ(gate.lock->answerText->text(), "?");
        // Enters all digits but the last. Writing i + 1 < size rather than i < size - 1 avoids
        // wrapping below zero for an empty list.
        for (size_t i = 0; i + 1 < c.digits.size(); ++i) {
            gate.lock->AddNumber(c.digits[i]);
            EXPECT_FALSE(gate.lock->isInTransition) << "a shorter, different answer waits for more";
            EXPECT_EQ(gate.lock->answerText->text(), std::to_string(c.digits[i]));
        }
        gate.lock->AddNumber(c.digits.back());
        // The last digit decides inside the call, without a frame in between. Unlocking means that
        // the lock switches its own object off, which is what the page around it waits for.
        EXPECT_EQ(gate.lock->gameObject()->activeSelf(), !c.unlocked);
        if (c.unlocked) continue;

        const std::string question = gate.lock->questionText->text();
        // Half a second lands in the middle of the shake, where the panel is about one and a half
        // times its size.
        h.StepSeconds(0.5);
        EXPECT_NEAR(gate.panel->transform()->localScale().x, 1.5f, 0.05f) << "the panel shakes out";
        ASSERT_TRUE(h.RunUntil([&] { return !gate.lock->isInTransition; }, 60));
        EXPECT_NEAR(gate.panel->transform()->localScale().x, 1, 1e-4f);
        EXPECT_EQ(gate.lock->answerText->text(), "?");
        EXPECT_EQ(gate.lock->enteredAnswer, "");
        EXPECT_EQ(gate.lock->questionText->text(), question) << "the same question stays";
    }
}

TEST(ParentInfoLockTest, EverySumHasTwoDigits) {
    Harness h;
    // 1 + 1 + 1 is 3, which one key press could answer, so the lock has to reject this draw.
    Gate gate = BuildGate(h, SeedFor(1, 1, 1));
    EXPECT_NE(gate.lock->questionText->text(), "1 + 1 + 1 =") << "a one-digit sum is drawn again";
    std::set<int> sums;
    // Each reopening draws a new sum. 27 comes only from 9 + 9 + 9, one of the 645 triples that
    // reach 10, so 3000 rounds give it between four and five times on average. The fixed seed
    // makes the outcome the same on each run.
    for (int i = 0; i < 3000; ++i) {
        gate.lock->gameObject()->SetActive(false);
        gate.lock->gameObject()->SetActive(true);
        sums.insert(std::stoi(gate.lock->correctAnswer));
    }
    // The set is sorted, so its first and last entries are the smallest and largest sums. With 10
    // and 27 as the ends, 18 entries leave no gap.
    EXPECT_EQ(*sums.begin(), ParentInfoLock::kSmallestSum);
    EXPECT_EQ(*sums.rbegin(), 27);
    EXPECT_EQ(sums.size(), 18u) << "every sum from 10 to 27 comes up";
}

TEST(ParentInfoLockTest, AfterAWrongAnswerDigitsWaitAndATapAddsToTheWait) {
    Harness h;
    Gate gate = BuildGate(h, SeedFor(9, 9, 9));
    ParentInfoLock* lock = gate.lock;
    // The right answer is 27, so 11 is wrong and starts the shake and the wait together. The shake
    // is the shorter of the two.
    lock->AddNumber(1);
    lock->AddNumber(1);
    ASSERT_TRUE(lock->isInTransition);
    EXPECT_EQ(lock->CurrentWait(), ParentInfoLock::kFirstWait);
    // Still inside the shake, so both digits of the right answer have to be dropped, and the label
    // goes on showing the wrong 11.
    h.StepSeconds(0.2);
    lock->AddNumber(2);
    lock->AddNumber(7);
    EXPECT_TRUE(lock->gameObject()->activeSelf()) << "the right answer typed while shaking does not unlock";
    EXPECT_EQ(lock->answerText->text(), "11");
    ASSERT_TRUE(h.RunUntil([&] { return !lock->isInTransition; }, 60));
    EXPECT_TRUE(lock->IsWaiting()) << "the shake is over, the wait goes on";
    EXPECT_FLOAT_EQ(lock->keys->alpha(), ParentInfoLock::kWaitingKeysAlpha) << "the keys look asleep";

    // A tap while waiting is not taken, nudges the panel and adds the first wait's length,
    // which here is the whole wait: it starts over.
    h.StepSeconds(1);
    lock->AddNumber(2);
    EXPECT_EQ(lock->enteredAnswer, "");
    // Just long enough after the tap to catch the nudge while the panel is larger than normal.
    h.StepSeconds(0.08);
    EXPECT_GT(gate.panel->transform()->localScale().x, 1.05f) << "the nudge shows the tap was not taken";
    // The tap started the 3 s wait over. 0.08 s and 2.8 s make 2.88 s, so the gate still waits;
    // the 0.2 s further down lead to 3.08 s, just past the end.
    h.StepSeconds(ParentInfoLock::kFirstWait - 0.2);
    EXPECT_TRUE(lock->IsWaiting());
    EXPECT_FLOAT_EQ(gate.panel->transform()->localScale().x, 1);
    h.StepSeconds(0.2);
    EXPECT_FALSE(lock->IsWaiting());
    // The keys' look follows the wait frame by frame, so it needs one more step after the wait is
    // over.
    h.Step();
    EXPECT_FLOAT_EQ(lock->keys->alpha(), 1);
    lock->AddNumber(2);
    lock->AddNumber(7);
    EXPECT_FALSE(lock->gameObject()->activeSelf()) << "the right answer after the wait opens at once";
    EXPECT_EQ(lock->wrongAnswers, 0);
}

// The note in the prompt's place says why the keys sleep and counts down; a grown-up's tap
// during a long wait costs a few seconds, which the count shows, and a burst keeps it whole.
TEST(ParentInfoLockTest, WhileTheGateWaitsANoteCountsDownAndTapsAddALittle) {
    Harness h;
    Localization::Load();
    Localization::SetLanguage("en");
    Gate gate = BuildGate(h, SeedFor(9, 9, 9));
    ParentInfoLock* lock = gate.lock;
    // The note and the prompt share one place, so both have to be switched: one shown and the
    // other hidden.
    auto shown = [&] { return lock->waitText->gameObject()->activeSelf() && !lock->prompt->activeSelf(); };
    h.Step();
    EXPECT_FALSE(lock->waitText->gameObject()->activeSelf());
    EXPECT_TRUE(lock->prompt->activeSelf()) << "asking: the prompt, no note";

    // Sets the count directly instead of sitting through the waits of 3 s and 12 s before it.
    lock->wrongAnswers = 2;  // the next wrong answer waits 48 s
    lock->AddNumber(1);
    lock->AddNumber(1);
    EXPECT_TRUE(shown()) << "at once with the wrong answer";
    EXPECT_EQ(lock->waitText->text(), "Not quite. Try again in 48 s.\nA tap while you wait adds a little time.");
    // 48 s less 10.5 s leaves 37.5 s, and the count rounds up to 38. The tap below adds 3 s, which
    // makes 40.5 s and shows as 41.
    h.StepSeconds(10.5);
    EXPECT_TRUE(shown());
    EXPECT_EQ(lock->SecondsLeft(), 38);
    EXPECT_NE(lock->waitText->text().find("38 s"), std::string::npos) << lock->waitText->text();

    lock->AddNumber(5);
    EXPECT_EQ(lock->SecondsLeft(), 41) << "one tap: three seconds more, not the whole wait again";
    EXPECT_NE(lock->waitText->text().find("41 s"), std::string::npos) << "the count shows it at once";
    // Each tap adds 3 s while 0.25 s pass. Starting from 40.5 s, the third tap would exceed 48 s
    // and is held there, so after the last step 47.75 s are left.
    for (int i = 0; i < 40; ++i) {
        lock->AddNumber(i % 10);
        h.StepSeconds(0.25);
    }
    EXPECT_GE(lock->SecondsLeft(), 47) << "a burst keeps the whole wait";
    EXPECT_LE(lock->SecondsLeft(), 48) << "never longer than the whole wait";

    // The language changes during the wait, so the note has to be written anew and not just
    // recounted.
    Localization::SetLanguage("sv");
    h.Step();
    // rfind with position 0 tests whether the text starts with these words; the number of seconds
    // after them is left open.
    EXPECT_EQ(lock->waitText->text().rfind("Inte riktigt. Försök igen om ", 0), 0u) << lock->waitText->text();
    Localization::SetLanguage("en");

    // The limit is 3600 frames, a minute at 60 frames a second, which is more than the 48 s that
    // can be left.
    ASSERT_TRUE(h.RunUntil([&] { return !lock->IsWaiting(); }, 60 * 60));
    h.Step();
    EXPECT_FALSE(lock->waitText->gameObject()->activeSelf());
    EXPECT_TRUE(lock->prompt->activeSelf()) << "asking again";
    EXPECT_EQ(lock->SecondsLeft(), 0);
}

TEST(ParentInfoLockTest, TheWaitGrowsWithEveryWrongAnswerUpToAMinute) {
    struct Case {
        int wrongAnswers;
        float wait;
    };
    Harness h;
    Gate gate = BuildGate(h, SeedFor(9, 9, 9));
    // The wait is four times the one before, from 3 s up to a ceiling of 60 s: 3, 12, 48, and then
    // 60 where 192 would follow. The case of 40 makes sure that a long row of wrong answers still
    // gives the ceiling.
    for (Case c : {Case{0, 0}, Case{1, 3}, Case{2, 12}, Case{3, 48}, Case{4, 60}, Case{40, 60}}) {
        gate.lock->wrongAnswers = c.wrongAnswers;
        EXPECT_EQ(gate.lock->CurrentWait(), c.wait) << c.wrongAnswers;
    }

    // Three wrong answers in a row, each after the wait before it: a grown-up who slips once
    // waits three seconds.
    gate.lock->wrongAnswers = 0;
    for (float wait : {3.0f, 12.0f, 48.0f}) {
        // Sums start at 10, so 0 and 0 is wrong for whatever question is shown.
        gate.lock->AddNumber(0);
        gate.lock->AddNumber(0);
        EXPECT_EQ(gate.lock->CurrentWait(), wait);
        // Looks 0.1 s before and 0.1 s after the expected end, which pins the wait's length
        // without depending on one exact frame.
        h.StepSeconds(wait - 0.1);
        EXPECT_TRUE(gate.lock->IsWaiting());
        h.StepSeconds(0.2);
        EXPECT_FALSE(gate.lock->IsWaiting());
    }
    // Opened again, the gate takes digits at once, but the next wrong answer waits long.
    gate.lock->AddNumber(0);
    gate.lock->AddNumber(0);
    // Closing the gate during the fourth wait ends that wait but keeps the count of wrong answers,
    // so reopening is no way back to short waits: the fifth wrong answer costs 60 s.
    gate.lock->gameObject()->SetActive(false);
    gate.lock->gameObject()->SetActive(true);
    EXPECT_FALSE(gate.lock->IsWaiting());
    gate.lock->AddNumber(0);
    gate.lock->AddNumber(0);
    EXPECT_EQ(gate.lock->CurrentWait(), 60);
}

// A toddler at the gate: digits in bursts, a short rest now and then.
TEST(ParentInfoLockTest, TenMinutesOfMashingNeverOpenTheGateAndTheRightAnswerThenDoes) {
    // Five seeds give five different questions and five different tapping rhythms; each one
    // failing alone is named by the trace.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        Harness h;
        Gate gate = BuildGate(h, seed);
        ParentInfoLock* lock = gate.lock;
        // The child has its own generator, so its taps do not use up draws from the engine's
        // Random, which the gate takes its numbers from.
        std::mt19937 child(seed);
        std::uniform_real_distribution<double> gap(0.1, 0.8), rest(2, 12), chance(0, 1);
        std::uniform_int_distribution<int> digit(0, 9);
        int taps = 0;
        double t = 0;
        // Stops early if the gate opens, so that the failure message can tell after how many
        // seconds and taps.
        while (t < 600 && lock->gameObject()->activeSelf()) {
            // A gap of 0.1 to 0.8 s, and in one tap out of twenty a rest of 2 to 12 s on top. That
            // averages about 0.8 s, or some 750 taps in 600 s, well above the 500 checked below.
            double next = gap(child) + (chance(child) < 0.05 ? rest(child) : 0);
            h.StepSeconds(next);
            t += next;
            lock->AddNumber(digit(child));
            ++taps;
        }
        EXPECT_TRUE(lock->gameObject()->activeSelf()) << "opened after " << t << " s and " << taps << " taps";
        EXPECT_GT(taps, 500);
        // Waits of 3, 12, 48 and then 60 s would by themselves leave room for about a dozen wrong
        // answers in 600 s. The taps that lengthen each wait bring this down to 6 at most.
        EXPECT_LE(lock->wrongAnswers, 6) << "the waits leave a masher few tries";

        // The grown-up opens the gate again and types the sum: in at the first try.
        lock->gameObject()->SetActive(false);
        lock->gameObject()->SetActive(true);
        for (char d : lock->correctAnswer) lock->AddNumber(d - '0');
        EXPECT_FALSE(lock->gameObject()->activeSelf());
    }
}

TEST(ParentInfoLockTest, ReopenedDuringTheShakeAsksAfreshAndKeepsNewDigits) {
    Harness h;
    Gate gate = BuildGate(h, SeedFor(9, 9, 9));
    gate.lock->AddNumber(1);
    gate.lock->AddNumber(1);
    h.StepSeconds(0.2);
    // Closing has to stop the shake and put the panel back to its own size. Otherwise the reopened
    // gate would start enlarged and still refuse digits.
    gate.lock->gameObject()->SetActive(false);  // the page closed mid-shake
    gate.lock->gameObject()->SetActive(true);
    EXPECT_FALSE(gate.lock->isInTransition);
    EXPECT_EQ(gate.panel->transform()->localScale().x, 1);
    // The single digit stays unanswered for a second, so an end left over from the old shake would
    // have time to wipe it.
    gate.lock->AddNumber(1);
    h.StepSeconds(1);
    EXPECT_EQ(gate.lock->enteredAnswer, "1") << "the old shake's end clears nothing";
}

// The lock here is a plain object without a ParentInfoLock. The page just watches whether it is
// active, so switching it off stands for a solved sum.
TEST(ParentInfoLockTest, ShowWaitsForTheGateThenShowsTheInformation) {
    Harness h;
    ParentInfo* info = nullptr;
    h.BuildScene("Page", [&](Scene&) {
        GameObject* root = GameObject::Create("ParentInfo");
        info = root->AddComponent<ParentInfo>();
        info->content = GameObject::Create("Content", root);
        info->appInfo = GameObject::Create("AppInfo", info->content);
        info->lockObject = GameObject::Create("Lock", info->content);
        info->content->SetActive(false);
    });
    info->Show();
    // Several frames pass with the lock still active, to show that the page keeps waiting and does
    // not merely start with the information hidden.
    h.Step(3);
    EXPECT_TRUE(info->content->activeSelf());
    EXPECT_FALSE(info->appInfo->activeSelf());
    info->lockObject->SetActive(false);
    h.Step(2);
    EXPECT_TRUE(info->appInfo->activeSelf());
}

// A locale folder of our own, restored to the game's afterwards.
class LocaleTest : public ::testing::Test {
protected:
    // The process id in the name keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / fmt::format("hayloft_parents_{}", ::getpid());
    void SetUp() override { fs::create_directories(dir); }
    // Language and settings are shared by the process, so both are pointed away from the folder
    // before it is deleted.
    void TearDown() override {
        Localization::OverrideDeviceLanguages({});
        Localization::Load();
        Settings::Open("");
        fs::remove_all(dir);
    }
    // Binary mode keeps the bytes of a catalogue as they are; text mode may change line ends on
    // some platforms.
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir / file, std::ios::binary) << text; }
    // English texts for the test in place of the game's, restored afterwards.
    std::optional<SourceTextsGuard> source;
    // The guard is a member, so the replaced texts last through the test body and TearDown and are
    // restored when the fixture is destroyed.
    void Source(std::vector<Localization::SourceText> texts) { source.emplace(std::move(texts)); }
};

// Section 1 is complete, section 2 has no texts at all and section 3 has a body without a header,
// which gives four blocks from three keys.
TEST_F(LocaleTest, BuilderColoursLinksAndSkipsSectionsWithoutBody) {
    Source({{"ParentInfo.MainHeader", "Main"},
            {"ParentInfo.Header1", "One"},
            {"ParentInfo.Body1", "Read <link=\"a\">this</link> now."},
            {"ParentInfo.Body3", "Three"}});
    Localization::OverrideDeviceLanguages({"en"});
    Localization::Load(dir.string());
    Harness h;
    ParentInfoBuilder* builder = nullptr;
    h.BuildScene("Page", [&](Scene&) {
        GameObject* root = GameObject::CreateUI("Info");
        // Enabling the builder makes it build the page, so it stays off until the keys, the column
        // and the templates are set.
        root->SetActive(false);
        GameObject* column = GameObject::CreateUI("Column", root);
        auto makeTemplate = [&](const char* name) {
            GameObject* go = GameObject::CreateUI(name, root);
            // The templates are inactive, so the blocks that the builder makes have to be switched
            // on to be seen.
            go->SetActive(false);
            return go->AddComponent<TextLabel>();
        };
        builder = root->AddComponent<ParentInfoBuilder>();
        builder->keys = {"1", "2", "3"};
        builder->parent = static_cast<RectTransform*>(column->transform());
        builder->mainHeaderTemplate = makeTemplate("Main");
        builder->headerTemplate = makeTemplate("Header");
        builder->bodyTemplate = makeTemplate("Body");
    });
    builder->gameObject()->SetActive(true);
    h.Step();

    ASSERT_EQ(builder->texts.size(), 4u) << "main header, header 1, body 1, body 3";
    auto text = [&](size_t i) { return builder->texts[i]->gameObject()->GetComponent<TextLabel>()->text(); };
    EXPECT_EQ(text(0), "Main");
    EXPECT_EQ(text(1), "One");
    EXPECT_EQ(text(2), "Read <color=#0000FF><link=\"a\">this</link></color> now.");
    EXPECT_EQ(text(3), "Three") << "a section without a header still gets its body";
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Failed to get body text from: ParentInfo.Body2"));

    // Blocks stack downwards, spacing apart, and the column is as tall as they are.
    float y = 0;
    // Heights and spacing are added after each block, the last one included. The column's expected
    // height is therefore the four heights plus four spacings, not three.
    for (auto& block : builder->texts) {
        EXPECT_NEAR(block->localPosition().y, y, 1e-3f);
        y -= block->rect().height + builder->spacing;
    }
    EXPECT_NEAR(builder->parent->sizeDelta().y, -y, 1e-3f);

    // Enabled again: rebuilt, not doubled.
    builder->gameObject()->SetActive(false);
    builder->gameObject()->SetActive(true);
    h.Step();
    EXPECT_EQ(builder->texts.size(), 4u);
    EXPECT_EQ(builder->parent->gameObject()->transform()->childCount(), 4);
}

TEST(ParentInfoLinksTest, ColourTagsAndLinkOpening) {
    // 0.5 times 255 is 127.5, which rounds to 128 or hexadecimal 80. Alpha is not written to the
    // tag.
    EXPECT_EQ(ParentInfoBuilder::ColorTag({1, 0.5f, 0, 1}), "<color=#FF8000>");
    // The opening tag is passed in and the closing one is fixed. Each link is wrapped by itself,
    // so the comma between them keeps the text's own colour.
    EXPECT_EQ(ParentInfoBuilder::ColorLinks("<link=\"a\">A</link>, <link=\"b\">B</link>", "<c>"),
              "<c><link=\"a\">A</link></color>, <c><link=\"b\">B</link></color>");

    Harness h;
    std::vector<std::string> opened;
    // The opener is global and writes to a local vector here. The previous one is kept and put
    // back at the end, and no browser starts during the test.
    auto previous = Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    HyperTextLinkOpen* links = nullptr;
    h.BuildScene("Links", [&](Scene&) {
        links = GameObject::Create("Links")->AddComponent<HyperTextLinkOpen>();
        links->mappings = {{"sdl", "https://www.libsdl.org/"}, {"bad", "file:///etc/passwd"}};
    });
    // Three outcomes: an id mapped to a web address is opened, an id without a mapping does
    // nothing, and a mapped file address is refused with a warning.
    LinkTapHandler::OnLinkSelection().Raise("sdl");
    LinkTapHandler::OnLinkSelection().Raise("unknown");
    LinkTapHandler::OnLinkSelection().Raise("bad");
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.libsdl.org/"});
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Refusing to open address: file:///etc/passwd"));
    Application::SetUrlOpener(previous);
}

TEST_F(LocaleTest, SoundOffSurvivesARestart) {
    Settings::Open((dir / "data").string());
    Settings::DeleteAll();
    auto sprite = [] { return std::make_shared<Sprite>(); };
    auto on = sprite(), off = sprite();
    // Builds the switch as a start of the program would: the stored volume is applied before the
    // switch exists, so its picture has to agree with the volume from the beginning.
    auto buildSwitch = [&](Harness& h) {
        SoundOnOff* sound = nullptr;
        h.BuildScene("Sound", [&](Scene&) {
            GameFlowServices::ApplyStoredSoundVolume();  // as the game manager does on creation
            GameObject* go = GameObject::CreateUI("Sound");
            sound = go->AddComponent<SoundOnOff>();
            sound->image = go->AddComponent<Image>();
            sound->spriteOn = on;
            sound->spriteOff = off;
        });
        return sound;
    };
    {
        // The block ends the first run's Harness before the settings are opened again for the
        // second.
        Harness h;
        SoundOnOff* sound = buildSwitch(h);
        EXPECT_EQ(AudioListener::volume(), 1) << "sound is on by default";
        EXPECT_EQ(sound->image->sprite(), on);
        sound->Toggle();
        EXPECT_EQ(AudioListener::volume(), 0);
        EXPECT_EQ(sound->image->sprite(), off);
        h.Step();
    }
    Settings::Open((dir / "data").string());  // a new run reads the file
    // The fallback is 1, so a value that was never stored would read as 1 and fail. The last check
    // uses 0 as its fallback for the same reason.
    EXPECT_EQ(Settings::GetFloat("sound_volume", 1), 0);
    Harness h;
    SoundOnOff* sound = buildSwitch(h);
    EXPECT_EQ(AudioListener::volume(), 0);
    EXPECT_EQ(sound->image->sprite(), off);
    sound->Toggle();
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_EQ(Settings::GetFloat("sound_volume", 0), 1);
}

TEST_F(LocaleTest, StartLanguageFollowsTheStoredChoiceThenTheDevice) {
    Source({{"ParentInfo.Button", "Grown-ups"}});
    // The catalogue holds the key, the English text and the Swedish text. It is the only one in
    // the folder, which makes any language but English and Swedish unavailable.
    Write("sv.mo", MoBytes({{"ParentInfo.Button", "Grown-ups", "Vuxna"}}));
    Settings::Open((dir / "data").string());
    Settings::DeleteAll();
    Localization::OverrideDeviceLanguages({"sv-SE"});
    Localization::Load(dir.string());
    // Starts from English so that the change to "sv" can only come from SelectStartLanguage. The
    // device's "sv-SE" has to match the catalogue named "sv".
    Localization::SetLanguage("en");

    LanguangeSelector::SelectStartLanguage();
    EXPECT_EQ(Localization::currentLanguage(), "sv") << "a Swedish device without a stored choice";

    std::vector<std::string> changes;
    Localization::OnLanguageChanged().Add(&changes, [&](const std::string& l) { changes.push_back(l); });
    LanguangeSelector::Choose("en");
    Localization::OnLanguageChanged().Remove(&changes);
    EXPECT_EQ(changes, std::vector<std::string>{"en"}) << "a choice shows at once";
    // The choice has to be on disk before the settings are opened again as a new run.
    ASSERT_TRUE(Settings::Flush());

    Settings::Open((dir / "data").string());  // restart
    Localization::Load(dir.string());
    // The device still reports Swedish, so a start that ignored the stored choice would follow it
    // to "sv".
    LanguangeSelector::SelectStartLanguage();
    EXPECT_EQ(Localization::currentLanguage(), "en") << "the stored choice wins over the device";

    // There is no Finnish catalogue in this folder. The refusal must come before storing, or the
    // next start would look for a language it cannot show.
    LanguangeSelector::Choose("fi");
    EXPECT_EQ(Settings::GetString(LanguangeSelector::kLanguageKey), "en") << "a refused language is not stored";
    EXPECT_EQ(LanguangeSelector::EnglishName("sv_SE"), "Swedish");
}

TEST_F(LocaleTest, TranslatedLabelsFollowLanguageChanges) {
    Source({{"ParentInfo.Sound", "Sound"}});
    Write("sv.mo", MoBytes({{"ParentInfo.Sound", "Sound", "Ljud"}}));
    Localization::Load(dir.string());
    Localization::SetLanguage("en");
    Harness h;
    TextTranslate* translate = nullptr;
    h.BuildScene("Label", [&](Scene&) {
        GameObject* go = GameObject::CreateUI("Label");
        translate = go->AddComponent<TextTranslate>();
        translate->key = "ParentInfo.Sound";
        translate->text = go->AddComponent<TextLabel>();
    });
    h.Step();
    EXPECT_EQ(translate->text->text(), "Sound");
    EXPECT_EQ(StringExtensions::Localize("ParentInfo.Sound"), "Sound");
    Localization::SetLanguage("sv");
    // No step comes before this check: the label rewrites itself inside the language change.
    EXPECT_EQ(translate->text->text(), "Ljud");

    // A label hidden during a change shows the new language when it comes back.
    translate->gameObject()->SetActive(false);
    Localization::SetLanguage("en");
    translate->gameObject()->SetActive(true);
    EXPECT_EQ(translate->text->text(), "Sound");
}

}  // namespace
}  // namespace hayloft::test

namespace hayloft::test {
namespace {

TEST(ParentSlideTest, TabSlidesUpToItsPlaceAndTheButtonInAfterItsDelay) {
    Harness h;
    TabShower* tab = nullptr;
    ParentInfoButton* button = nullptr;
    h.BuildScene("Tabs", [&](Scene&) {
        GameObject* go = GameObject::CreateUI("Tab");
        static_cast<RectTransform*>(go->transform())->SetAnchoredPosition({10, 20});
        // Both objects are inactive while offsets and delays are set, since their slides begin on
        // being enabled.
        go->SetActive(false);
        tab = go->AddComponent<TabShower>();
        tab->startOffset = 300;
        tab->delay = 0.5f;
        GameObject* b = GameObject::CreateUI("ParentButton");
        static_cast<RectTransform*>(b->transform())->SetAnchoredPosition({0, 260});
        b->SetActive(false);
        button = b->AddComponent<ParentInfoButton>();
        button->label = b->AddComponent<TextLabel>();
        button->showDelay = 0.5f;
    });
    auto pos = [](Component* c) { return static_cast<RectTransform*>(c->transform())->anchoredPosition(); };
    tab->gameObject()->SetActive(true);
    button->gameObject()->SetActive(true);
    // The tab moves to its start at once, 20 - 300 = -280, even though the slide itself waits for
    // the delay. The button stays at its own 260 and slides to 0.
    EXPECT_EQ(pos(tab).y, 20 - 300) << "starts below its place";
    // 0.4 s is just short of both delays of 0.5 s. The next 1.2 s bring the total to 1.6 s, which
    // leaves 1.1 s for the slides to finish.
    h.StepSeconds(0.4);
    EXPECT_EQ(pos(tab).y, -280) << "still waiting for its delay";
    EXPECT_EQ(pos(button).y, 260);
    EXPECT_EQ(button->label->text(), "");
    h.StepSeconds(1.2);
    EXPECT_NEAR(pos(tab).y, 20, 1e-3f);
    EXPECT_NEAR(pos(button).y, 0, 1e-3f);
    EXPECT_EQ(button->label->text(), Localization::GetText("ParentInfo.Button"));

    tab->gameObject()->SetActive(false);
    tab->gameObject()->SetActive(true);
    // 0.8 s less the 0.5 s delay puts the tab 0.3 s into its slide when it is disabled.
    h.StepSeconds(0.8);
    tab->gameObject()->SetActive(false);
    const float stopped = pos(tab).y;
    h.StepSeconds(1);
    EXPECT_EQ(pos(tab).y, stopped) << "disabled, the slide stops";
    // Below 20 the tab was still on its way. Without this, a slide that had already finished would
    // pass the check above too.
    EXPECT_LT(stopped, 20);
}

}  // namespace
}  // namespace hayloft::test
