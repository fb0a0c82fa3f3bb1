/*
 * Runs the static Localization service against small JSON tables in a temporary folder, and
 * finally against the tables the game ships. Load reads a folder, skips the tables it cannot use
 * and picks a language from the device's preferred list. GetText and HasKey then answer from the
 * current table until SetLanguage switches it and raises the event. All this state outlives a
 * single test, so the fixture has to put it back, while the Harness collects the log lines that
 * show what was skipped or refused.
 */
#include "platform/services/Localization.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/services/TempFolder.h"
#include "support/Harness.h"

using engine::Localization;
using engine::LogLevel;

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    // The two tables differ on purpose: one key exists just in English, and one Swedish key has an
    // empty text, so a missing key and an empty text can be told apart.
    void SetUp() override {
        locale.Write("en.json", R"({"Greeting": "Hello", "OnlyEnglish": "Tractor"})");
        locale.Write("sv.json", R"({"Greeting": "Hej", "Empty": ""})");
    }
    void TearDown() override {
        // The override goes before Load, since Load picks the language from that list. The
        // listener goes too, because it captures locals of a test body that has already ended.
        Localization::OverrideDeviceLanguages({});
        Localization::OnLanguageChanged().Remove(this);
        Localization::Load();  // the shipped tables again, for whoever comes next
    }
    int WarningsNaming(const std::string& fileName) const {
        int n = 0;
        // The comparison yields 0 or 1 and is added to the count. The name may stand anywhere in
        // the text, but errors and infos are not counted.
        for (auto& l : h.logs()) n += l.level == LogLevel::Warning && l.text.find(fileName) != std::string::npos;
        return n;
    }

    hayloft::test::Harness h;
    hayloft::test::TempFolder locale;
};

TEST_F(LocalizationTest, StartsInTheDeviceLanguageAndFallsBackToTheDefaultForAnUnsupportedOne) {
    struct Case {
        std::vector<std::string> device;
        const char* language;
        const char* greeting;
    };
    // Case, region and character set are stripped before the lookup, so SV_se.UTF-8 becomes sv. A
    // list without a supported entry, such as de-DE and fr, ends at the default, en.
    const Case cases[] = {
        {{"sv"}, "sv", "Hej"},
        {{"sv-SE"}, "sv", "Hej"},
        {{"SV_se.UTF-8"}, "sv", "Hej"},
        {{"en-GB"}, "en", "Hello"},
        {{"de"}, "en", "Hello"},
        {{"de-DE", "fr"}, "en", "Hello"},
        {{"C"}, "en", "Hello"},
        {{"de", "sv"}, "sv", "Hej"},  // the first supported of the preferred list
    };
    for (const Case& c : cases) {
        // Two cases start with de, so the second entry is added to tell them apart in a failure
        // message.
        SCOPED_TRACE(c.device.front() + (c.device.size() > 1 ? ", " + c.device[1] : ""));
        Localization::OverrideDeviceLanguages(c.device);
        Localization::Load(locale.path());
        EXPECT_EQ(Localization::currentLanguage(), c.language);
        EXPECT_EQ(Localization::GetText("Greeting"), c.greeting);
    }
    // The device language is reported without its region even when no table exists for it,
    // independently of the language in use.
    Localization::OverrideDeviceLanguages({"de-AT"});
    EXPECT_EQ(Localization::deviceLanguage(), "de");
    EXPECT_EQ(Localization::supportedLanguages(), (std::vector<std::string>{"en", "sv"}));
    // Falling back to the default is normal and silent: none of the loads above may log anything.
    EXPECT_EQ(h.logs().size(), 0u);
}

TEST_F(LocalizationTest, TheDeviceLanguageComesFromTheSystemsPreferredLocales) {
    // SDL's hint stands in for the system's list.
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "de_CH,sv_SE,en");
    // The system list keeps unsupported entries and its order. Load then passes over de and takes
    // sv, although the default en is also in the list.
    EXPECT_EQ(Localization::deviceLanguages(), (std::vector<std::string>{"de", "sv", "en"}));
    EXPECT_EQ(Localization::deviceLanguage(), "de");
    Localization::Load(locale.path());
    EXPECT_EQ(Localization::currentLanguage(), "sv");
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, nullptr);
}

TEST_F(LocalizationTest, AMalformedLocaleFileIsReportedWithItsNameAndSkipped) {
    // Each file is broken in its own way: cut off after a comma, an array instead of an object, a
    // number as a text, and no content at all.
    locale.Write("fr.json", R"({"Greeting": "Bonjour",)");
    locale.Write("de.json", R"(["Hallo"])");
    locale.Write("nl.json", R"({"Greeting": 3})");
    locale.Write("fi.json", "");
    locale.Write("English.json", R"({"Greeting": "Hi"})");  // not a language code
    locale.Write("notes.txt", "not a table, not reported");
    Localization::OverrideDeviceLanguages({"fr"});
    Localization::Load(locale.path());

    for (const char* name : {"fr.json", "de.json", "nl.json", "fi.json", "English.json"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(WarningsNaming(name), 1);
    }
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Locale file unreadable, skipped: nl.json: the value of \"Greeting\" is not a text"));
    EXPECT_EQ(h.CountLogs("notes.txt"), 0);
    // A skipped table must not be offered as a language, or SetLanguage could switch to one that
    // has no texts.
    EXPECT_EQ(Localization::supportedLanguages(), (std::vector<std::string>{"en", "sv"}));
    EXPECT_EQ(Localization::currentLanguage(), "en");  // the device's French was skipped
    EXPECT_EQ(Localization::GetText("Greeting"), "Hello");
    EXPECT_FALSE(Localization::SetLanguage("fr"));
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Unsupported language: fr"));

    // Without a usable default table the game still gets a language that has one.
    locale.Write("en.json", "{");
    // Neither the device's de nor the default en has a usable table now, so the one that is left,
    // sv, must be chosen.
    Localization::OverrideDeviceLanguages({"de"});
    Localization::Load(locale.path());
    EXPECT_EQ(Localization::currentLanguage(), "sv");
    EXPECT_EQ(Localization::GetText("Greeting"), "Hej");
}

TEST_F(LocalizationTest, ATableWithoutTextsIsNamedAndTheDefaultLanguageServes) {
    // This is valid JSON, but accepting it would make Swedish the current language with every text
    // empty.
    locale.Write("sv.json", "{}");
    Localization::OverrideDeviceLanguages({"sv"});
    Localization::Load(locale.path());
    // This has to be an ASSERT, since the next lines index the first log entry.
    ASSERT_EQ(h.logs().size(), 1u);
    EXPECT_EQ(h.logs()[0].level, LogLevel::Warning);
    EXPECT_EQ(h.logs()[0].text, "Locale file has no texts, skipped: sv.json");
    EXPECT_EQ(Localization::currentLanguage(), "en");
    EXPECT_EQ(Localization::GetText("Greeting"), "Hello");
}

TEST_F(LocalizationTest, AMissingKeyGivesAnEmptyTextAndTheKeyTestFollowsTheLanguage) {
    Localization::OverrideDeviceLanguages({"en"});
    Localization::Load(locale.path());
    EXPECT_TRUE(Localization::HasKey("OnlyEnglish"));
    EXPECT_EQ(Localization::GetText("OnlyEnglish"), "Tractor");
    EXPECT_EQ(Localization::GetText("Nowhere"), "");
    EXPECT_FALSE(Localization::HasKey("Nowhere"));

    ASSERT_TRUE(Localization::SetLanguage("sv"));
    // A key is looked up in the current table alone. There is no fallback to English for a single
    // key, so the text that was Tractor a moment ago is now empty.
    EXPECT_FALSE(Localization::HasKey("OnlyEnglish"));
    EXPECT_EQ(Localization::GetText("OnlyEnglish"), "");
    // A key that is there with an empty text still counts as there.
    EXPECT_TRUE(Localization::HasKey("Empty"));

    // A missing folder leaves every text empty, and says so.
    Localization::Load(locale / "missing");
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Locale folder not found: " + (locale / "missing")));
    // A failed Load drops the tables it had instead of keeping Swedish, which is why switching to
    // en is refused as well.
    EXPECT_EQ(Localization::currentLanguage(), "");
    EXPECT_EQ(Localization::GetText("Greeting"), "");
    EXPECT_FALSE(Localization::SetLanguage("en"));
}

TEST_F(LocalizationTest, ChangingTheLanguageRaisesTheEventOnlyWhenItChanges) {
    Localization::OverrideDeviceLanguages({"en"});
    Localization::Load(locale.path());
    std::vector<std::string> raised;
    std::vector<std::string> textsSeen;
    // The listener is added after Load, so the language picked at the start is not among the
    // recorded events.
    Localization::OnLanguageChanged().Add(this, [&](const std::string& language) {
        raised.push_back(language);
        textsSeen.push_back(Localization::GetText("Greeting"));  // listeners see the new table
    });

    // The event carries the stripped code: sv-SE is raised as sv, and EN further down as en. Of
    // the five calls just these two change the language.
    EXPECT_TRUE(Localization::SetLanguage("sv-SE"));
    EXPECT_TRUE(Localization::SetLanguage("sv"));  // already the language: no event
    EXPECT_FALSE(Localization::SetLanguage("xx"));
    EXPECT_FALSE(Localization::SetLanguage(""));
    EXPECT_TRUE(Localization::SetLanguage("EN"));

    EXPECT_EQ(raised, (std::vector<std::string>{"sv", "en"}));
    EXPECT_EQ(textsSeen, (std::vector<std::string>{"Hej", "Hello"}));
    EXPECT_EQ(Localization::currentLanguage(), "en");
}

TEST_F(LocalizationTest, TheShippedTablesHoldEveryKeyTheGameReadsInEnglishAndSwedish) {
    Localization::OverrideDeviceLanguages({"de"});
    Localization::Load();
    EXPECT_EQ(h.logs().size(), 0u);
    const std::vector<std::string>& languages = Localization::supportedLanguages();
    // Further languages may be shipped, but each of these two must be listed exactly once.
    ASSERT_TRUE(std::count(languages.begin(), languages.end(), "en") == 1 &&
                std::count(languages.begin(), languages.end(), "sv") == 1);
    EXPECT_EQ(Localization::currentLanguage(), "en");

    const char* required[] = {"Intro.ToChildren", "ParentInfo.MainHeader", "ParentInfo.Header1", "ParentInfo.Header2",
                              "ParentInfo.Header3", "ParentInfo.Body1", "ParentInfo.Body2", "ParentInfo.Body3",
                              "ParentInfo.Button", "ParentInfo.Question", "ParentInfo.Sound", "ParentInfo.Language"};
    // Index 0 is English and 1 is Swedish. The texts follow the order of the required keys, so
    // equal positions can be compared at the end.
    std::set<std::string> keySets[2];
    std::vector<std::string> texts[2];
    const char* both[] = {"en", "sv"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(both[i]);
        ASSERT_TRUE(Localization::SetLanguage(both[i]));
        for (const char* key : required) {
            texts[i].push_back(Localization::GetText(key));
            EXPECT_FALSE(texts[i].back().empty()) << key;
        }
        for (const char* key : {"ParentInfo.Body1", "ParentInfo.Body2", "ParentInfo.Body3"}) {
            // Links must close, or the label would colour the rest of the page.
            std::string body = Localization::GetText(key);
            size_t open = 0, close = 0;
            // The opening pattern does not occur inside the closing tag, so the two counts stay
            // separate.
            for (size_t p = body.find("<link="); p != std::string::npos; p = body.find("<link=", p + 1)) ++open;
            for (size_t p = body.find("</link>"); p != std::string::npos; p = body.find("</link>", p + 1)) ++close;
            EXPECT_EQ(open, close) << key;
        }
        // GetText answers for one key at a time, so the whole key set is taken from the file. That
        // also catches a key that is in one language and not in the required list.
        auto doc = nlohmann::json::parse(hayloft::test::TempFolder::ReadFile(engine::Application::assetPath() +
                                                                            "/locale/" + both[i] + ".json"));
        for (auto& [key, value] : doc.items()) keySets[i].insert(key);
    }
    // Every text exists in both languages.
    EXPECT_EQ(keySets[0], keySets[1]);
    // Swedish is translated, not a copy of the English.
    for (size_t k = 0; k < std::size(required); ++k) EXPECT_NE(texts[0][k], texts[1][k]) << required[k];
}

}  // namespace
