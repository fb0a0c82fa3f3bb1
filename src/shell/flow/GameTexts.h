#pragma once
// The game's own texts in English, by key: the source that po/hayloft.pot is made from (see
// README, "Translating") and what shows wherever a translation is missing. They are handed to
// the localisation service when the program starts.
#include <vector>

#include "platform/services/Localization.h"

namespace GameTexts {
// Every text the game shows, in English.
const std::vector<engine::Localization::SourceText>& All();
// Key of the message that holds each language's name in that language ("Deutsch" in German).
inline constexpr const char* kLanguageNameKey = "Language.Name";
}  // namespace GameTexts
