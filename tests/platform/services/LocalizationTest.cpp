/*
 * Checks text lookup against small compiled catalogues written to a temporary folder. The fixture
 * fixes the English source texts and writes four catalogues; a test then names the device's
 * languages, loads the folder, and compares the chosen language, the texts and the captured log.
 * The order matters: extra or damaged catalogues and the language override have to be in place
 * before Load, since that call picks the language and reports bad files. Localization is reached
 * through static calls, so the language and the listeners belong to the process and not to one
 * test. The locale code rules are pure string functions and are tested without the fixture.
 */
#include "platform/services/Localization.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/services/TempFolder.h"
#include "support/Catalogue.h"
#include "support/Guards.h"
#include "support/Harness.h"

using engine::Localization;
using engine::LogLevel;
using hayloft::test::Message;
using hayloft::test::MoBytes;

namespace {

// English source texts and a few small catalogues in a folder of their own.
class LocalizationTest : public ::testing::Test {
protected:
    // The members are already built when this runs, so the English texts are known and the folder
    // exists. Each catalogue entry is a key, the English text it was translated from, and the
    // translation.
    void SetUp() override {
        // One entry for each outcome a lookup can have: usable, empty, made from "Old words" while
        // the source now says "New words", and a key the source lacks.
        locale.Write("sv.mo", MoBytes({{"Greeting", "Hello", "Hej"},
                                       {"Empty", "Nothing", ""},
                                       {"Changed", "Old words", "Gamla ord"},
                                       {"SwedishOnly", "Not in the source", "Bara svenska"}}));
        // A single translated entry is enough for a language to count as supported.
        locale.Write("pt_BR.mo", MoBytes({{"Greeting", "Hello", "Olá"}}));
        locale.Write("nb.mo", MoBytes({{"Greeting", "Hello", "Hei"}}));
        locale.Write("zh_CN.mo", MoBytes({{"Greeting", "Hello", "你好"}}));
    }
    // The listener is registered under the fixture's address and refers to a test's local
    // variables, so it must be gone before the next language change.
    void TearDown() override { Localization::OnLanguageChanged().Remove(this); }
    // Adds each comparison as 0 or 1. The name may stand anywhere in the line, and lines count
    // from the last ClearLogs.
    int WarningsNaming(const std::string& fileName) const {
        int n = 0;
        for (auto& l : h.logs()) n += l.level == LogLevel::Warning && l.text.find(fileName) != std::string::npos;
        return n;
    }

    // Declared first, so it is built before the harness and destroyed after it: the English texts
    // stay in place for as long as the other members live.
    hayloft::test::SourceTextsGuard source{{{"Greeting", "Hello"},
                                            {"OnlyEnglish", "Tractor"},
                                            {"Empty", "Nothing"},
                                            {"Changed", "New words"}}};
    hayloft::test::Harness h;
    hayloft::test::TempFolder locale;
};

TEST_F(LocalizationTest, StartsInTheFirstSupportedDeviceLanguageElseTheDefault) {
    struct Case {
        std::vector<std::string> device;
        const char* language;
        const char* greeting;
    };
    // An exact code wins, then any catalogue of the same language: pt-PT becomes pt_PT, which has
    // no file, so its language part pt finds pt_BR. zh_TW reaches zh_CN the same way. If no entry
    // of the list matches, English is used.
    const Case cases[] = {
        {{"sv"}, "sv", "Hej"},
        {{"sv-SE"}, "sv", "Hej"},
        {{"SV_se.UTF-8"}, "sv", "Hej"},
        {{"en-GB"}, "en", "Hello"},
        {{"de"}, "en", "Hello"},
        {{"de-DE", "fr"}, "en", "Hello"},
        {{"C"}, "en", "Hello"},
        {{"de", "sv"}, "sv", "Hej"},  // the first supported of the preferred list
        {{"pt_BR"}, "pt_BR", "Olá"},
        {{"pt-PT"}, "pt_BR", "Olá"},  // the same language from another region
        {{"nn_NO"}, "nb", "Hei"},     // Norwegian readers read Bokmål
        {{"no"}, "nb", "Hei"},
        {{"zh_TW"}, "zh_CN", "你好"},
    };
    for (const Case& c : cases) {
        // Shows the first two languages at most; front() needs each row to name at least one.
        SCOPED_TRACE(c.device.front() + (c.device.size() > 1 ? ", " + c.device[1] : ""));
        // Must come before Load, which chooses from this list. The folder is loaded afresh for
        // each row, so the language left by the row before must not influence the result.
        Localization::OverrideDeviceLanguages(c.device);
        Localization::Load(locale.path());
        EXPECT_EQ(Localization::currentLanguage(), c.language);
        EXPECT_EQ(Localization::GetText("Greeting"), c.greeting);
    }
    // No Load follows: deviceLanguage reads the override directly and gives it in normalised form,
    // whether or not a catalogue exists for it.
    Localization::OverrideDeviceLanguages({"de-AT"});
    EXPECT_EQ(Localization::deviceLanguage(), "de_AT");
    // English is listed without a catalogue file because its texts come from the source. The
    // comparison also fixes the order of the list.
    EXPECT_EQ(Localization::supportedLanguages(), (std::vector<std::string>{"en", "nb", "pt_BR", "sv", "zh_CN"}));
    // Falling back to another region or to English is normal and leaves no line in the log.
    EXPECT_EQ(h.logs().size(), 0u);
}

TEST_F(LocalizationTest, TheDeviceLanguagesComeFromTheEnvironmentAsGettextReadsIt) {
    using hayloft::test::EnvGuard;
    struct Case {
        const char *language, *all, *messages, *lang;
        std::vector<std::string> expected;
    };
    // In the first row the colon-separated LANGUAGE list comes first and the locale from LANG
    // follows with its encoding removed, which gives four entries.
    const Case cases[] = {
        {"gd:de_AT:sv", "", "", "en_US.UTF-8", {"gd", "de_AT", "sv", "en_US"}},
        {"", "", "", "sv_SE.UTF-8", {"sv_SE"}},
        {"", "", "fi_FI.UTF-8", "sv_SE.UTF-8", {"fi_FI"}},     // LC_MESSAGES before LANG
        {"", "da_DK", "fi_FI.UTF-8", "sv_SE.UTF-8", {"da_DK"}},  // LC_ALL before both
        {"de", "", "", "C", {}},                                 // the plain locale ignores the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " | " + c.lang);
        // All four variables are set for each row, even to nothing, so the settings of the machine
        // running the tests cannot leak into the result.
        EnvGuard language("LANGUAGE", c.language), all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages),
            lang("LANG", c.lang);
        // A hint that is set takes the place of the system's own list. Blank, it adds nothing,
        // which the row expecting an empty list depends on.
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "");
        EXPECT_EQ(Localization::deviceLanguages(), c.expected);
    }
    {
        // Where the environment names none, the system's list (SDL's hint stands in for it).
        EnvGuard language("LANGUAGE", ""), all("LC_ALL", ""), messages("LC_MESSAGES", ""), lang("LANG", "");
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "de_CH,sv_SE,en");
        EXPECT_EQ(Localization::deviceLanguages(), (std::vector<std::string>{"de_CH", "sv_SE", "en"}));
        Localization::Load(locale.path());
        // de_CH has no catalogue, so the second entry, sv_SE, decides by its language part before
        // en is reached.
        EXPECT_EQ(Localization::currentLanguage(), "sv");
    }
    // SDL hints are process-wide; left set, this list would reach later tests.
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, nullptr);
}

TEST_F(LocalizationTest, ABrokenCatalogueIsReportedWithItsNameAndSkipped) {
    const std::string good = MoBytes({{"Greeting", "Hello", "Bonjour"}});
    locale.Write("fr.mo", good.substr(0, good.size() - 12));  // cut short
    locale.Write("de.mo", "not a catalogue at all, just some words");
    std::string farOffset = MoBytes({{"Greeting", "Hello", "Hallo"}});
    farOffset[36] = '\x7f';  // the second original's offset points far past the end
    locale.Write("nl.mo", farOffset);
    locale.Write("fi.mo", "");
    // The bytes are a valid catalogue, so the file name alone can be the cause of the warning.
    locale.Write("English.mo", good);  // not a language code
    locale.Write("notes.txt", "not a catalogue, not reported");
    Localization::OverrideDeviceLanguages({"fr"});
    Localization::Load(locale.path());

    for (const char* name : {"fr.mo", "de.mo", "nl.mo", "fi.mo", "English.mo"}) {
        SCOPED_TRACE(name);
        // Exactly one: a damaged file is neither passed over silently nor reported twice.
        EXPECT_EQ(WarningsNaming(name), 1);
    }
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Catalogue unreadable, skipped: de.mo: not a compiled catalogue (.mo)"));
    EXPECT_EQ(h.CountLogs("notes.txt"), 0);
    // The same list as with the fixture's files alone: a bad file adds no language and takes none
    // away.
    EXPECT_EQ(Localization::supportedLanguages(), (std::vector<std::string>{"en", "nb", "pt_BR", "sv", "zh_CN"}));
    EXPECT_EQ(Localization::currentLanguage(), "en");  // the device's French was skipped
    EXPECT_EQ(Localization::GetText("Greeting"), "Hello");
    // A refused change returns false and logs the code.
    EXPECT_FALSE(Localization::SetLanguage("fr"));
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Unsupported language: fr"));
}

TEST_F(LocalizationTest, ACatalogueWithoutTranslationsIsNamedAndTheDefaultLanguageServes) {
    // Replaces the fixture's Swedish file with one that is well formed but has nothing to show.
    locale.Write("sv.mo", MoBytes({{"Greeting", "Hello", ""}}));
    Localization::OverrideDeviceLanguages({"sv"});
    Localization::Load(locale.path());
    // One line in all: settling for English adds no second message to the one about the file.
    ASSERT_EQ(h.logs().size(), 1u);
    EXPECT_EQ(h.logs()[0].level, LogLevel::Warning);
    EXPECT_EQ(h.logs()[0].text, "Catalogue has no translations, skipped: sv.mo");
    EXPECT_EQ(Localization::currentLanguage(), "en");
    EXPECT_EQ(Localization::GetText("Greeting"), "Hello");
}

TEST_F(LocalizationTest, AMissingEmptyOrOutdatedTranslationShowsTheEnglishAndSaysSoOnce) {
    Localization::OverrideDeviceLanguages({"sv"});
    Localization::Load(locale.path());
    ASSERT_EQ(Localization::currentLanguage(), "sv");
    struct Case {
        const char* key;
        const char* text;
        bool logged;
    };
    const Case cases[] = {
        {"Greeting", "Hej", false},
        {"OnlyEnglish", "Tractor", true},   // not in the catalogue
        {"Empty", "Nothing", true},         // there, but untranslated
        {"Changed", "New words", true},     // translated from an English text that has changed
        {"SwedishOnly", "Bara svenska", false},  // a translation the source no longer has still serves
        {"Nowhere", "", false},             // a key nobody knows
    };
    // The second round repeats lookups that have already been logged, so a count of one below
    // proves that the report is remembered per key.
    for (int round = 0; round < 2; ++round)  // asked twice: still one line each
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(Localization::GetText(c.key), c.text);
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string line = std::string("No sv text for ") + c.key + ", the English one is shown";
        EXPECT_EQ(h.CountLogs(line), c.logged ? 1 : 0);
        // Worked through: Empty was logged, so it is not translated; Nowhere was not logged but
        // has no text, so it is not translated either; SwedishOnly was not logged and has text, so
        // it is.
        EXPECT_EQ(Localization::IsTranslated("sv", c.key), !c.logged && *c.text != 0);
    }
    // A key counts as known through the English source even when the current language lacks it.
    EXPECT_TRUE(Localization::HasKey("OnlyEnglish"));
    EXPECT_FALSE(Localization::HasKey("Nowhere"));
    // Reads another language's table while Swedish stays the current one.
    EXPECT_EQ(Localization::GetTextIn("pt_BR", "Greeting"), "Olá");
    EXPECT_TRUE(Localization::IsTranslated("en", "OnlyEnglish"));

    // Without the folder the game still speaks English, and says why.
    h.ClearLogs();
    // The device language is still Swedish here. Loading again drops the tables from before, which
    // is why switching to sv fails below.
    Localization::Load(locale / "missing");
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Locale folder not found, only English is shown: " + (locale / "missing")));
    EXPECT_EQ(Localization::currentLanguage(), "en");
    EXPECT_EQ(Localization::GetText("Greeting"), "Hello");
    EXPECT_FALSE(Localization::SetLanguage("sv"));
}

TEST_F(LocalizationTest, ChangingTheLanguageRaisesTheEventOnlyWhenItChanges) {
    Localization::OverrideDeviceLanguages({"en"});
    Localization::Load(locale.path());
    std::vector<std::string> raised;
    std::vector<std::string> textsSeen;
    // The listener looks up a text while the event is being raised, so the new language must
    // already be in force at that moment.
    Localization::OnLanguageChanged().Add(this, [&](const std::string& language) {
        raised.push_back(language);
        textsSeen.push_back(Localization::GetText("Greeting"));  // listeners see the new table
    });

    // The event carries the normalised code, sv, and not the sv-SE that was asked for.
    EXPECT_TRUE(Localization::SetLanguage("sv-SE"));
    // True means that the language is in force, not that something changed.
    EXPECT_TRUE(Localization::SetLanguage("sv"));  // already the language: no event
    EXPECT_FALSE(Localization::SetLanguage("xx"));
    EXPECT_FALSE(Localization::SetLanguage(""));
    EXPECT_TRUE(Localization::SetLanguage("EN"));

    // Five calls but two events: the repeated language and the two refused codes raise none.
    EXPECT_EQ(raised, (std::vector<std::string>{"sv", "en"}));
    EXPECT_EQ(textsSeen, (std::vector<std::string>{"Hej", "Hello"}));
    EXPECT_EQ(Localization::currentLanguage(), "en");
}

TEST(LocaleCodes, NormalisedAsGettextNamesThem) {
    // Encoding and @ modifier are dropped and letter case is repaired. In zh-Hans-CN the part
    // after the language is no region, so only zh remains. A result of "" means no usable code, as
    // for C, POSIX, a digit in the language or a whole word.
    const std::pair<const char*, const char*> cases[] = {
        {"sv", "sv"},         {"SV", "sv"},       {"sv-SE", "sv_SE"}, {"sv_se.UTF-8", "sv_SE"},
        {"de_DE@euro", "de_DE"}, {"zh-Hans-CN", "zh"}, {"es-419", "es_419"}, {"C", ""},
        {"POSIX", ""},        {"", ""},           {"e1", ""},         {"english", ""},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(Localization::NormaliseCode(locale), code) << locale;
    // The part before the underscore, by which pt-PT can find pt_BR.
    EXPECT_EQ(Localization::LanguagePart("pt_BR"), "pt");
}

}  // namespace
