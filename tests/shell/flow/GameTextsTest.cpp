// The game's texts and the catalogues shipped with it: every language that the parents can
// choose has every text, written with the same links, and its own name.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/services/Localization.h"
#include "shell/flow/GameTexts.h"
#include "support/Harness.h"

using engine::Localization;

namespace hayloft::test {
namespace {

// Compares the shipped catalogues with the English texts in GameTexts::All(), language by
// language. LinkIds reduces a text to the sorted ids of its links, so a translation may put links
// in another order but not drop, add, repeat or rename one. Localization is shared by the process,
// so the device languages are fixed before loading and reset afterwards.
std::vector<std::string> LinkIds(const std::string& text) {
    // The text inside a link may not contain another tag: [^<]* stops at the next "<", and such a
    // link would not be counted.
    static const std::regex link("<link=\"([^\"]*)\">[^<]*</link>");
    std::vector<std::string> ids;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it)
        ids.push_back((*it)[1]);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(GameTexts, EveryShippedLanguageTranslatesEveryTextWithTheSameLinks) {
    Harness h;
    Localization::OverrideDeviceLanguages({"en"});
    Localization::Load();
    // The list is exact and ordered, so adding a catalogue means adding its code here.
    const std::vector<std::string> expected = {"ar", "da", "de", "en", "es", "fi", "fr", "hi",
                                               "it", "ja", "nb", "nl", "pl", "pt_BR", "sv", "zh_CN"};
    EXPECT_EQ(Localization::supportedLanguages(), expected);
    std::set<std::string> names;
    for (const std::string& language : Localization::supportedLanguages()) {
        SCOPED_TRACE(language);
        for (const auto& [key, english] : GameTexts::All()) {
            SCOPED_TRACE(key);
            EXPECT_TRUE(Localization::IsTranslated(language, key));
            const std::string text = Localization::GetTextIn(language, key);
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(LinkIds(text), LinkIds(english)) << text;
            // These two texts may equal the English, as some languages use the same word.
            const bool mayMatch = key == GameTexts::kLanguageNameKey || key == "ParentInfo.Header2";  // "Privacy"
            if (language != Localization::kDefaultLanguage && !mayMatch) {
                EXPECT_NE(text, english) << "translated, not copied";
            }
        }
        names.insert(Localization::GetTextIn(language, GameTexts::kLanguageNameKey));
    }
    // The set merges equal names, so 16 languages give 16 entries only if no two share a name.
    EXPECT_EQ(names.size(), expected.size()) << "every language has a name of its own";
    EXPECT_EQ(h.logs().size(), 0u) << "nothing fell back";
    Localization::OverrideDeviceLanguages({});
    Localization::Load();
}

}  // namespace
}  // namespace hayloft::test
