#pragma once
// Localised texts by key, one table per language from assets/locale/<language>.json (a flat JSON
// object of key -> text). Languages are short codes ("en", "sv"). The tables load on first use;
// the starting language is the first of the device's preferred languages that has a table, else
// the default language.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace engine {

class Localization {
public:
    static constexpr const char* kDefaultLanguage = "en";

    // (Re)loads every <language>.json in folder (empty: Application::assetPath() + "/locale") and
    // picks the starting language. A file that cannot be read or parsed is reported with its name
    // and skipped; its language is then not supported. Raises no event.
    static void Load(const std::string& folder = "");

    // The text of key in the current language; empty when the key is missing.
    static std::string GetText(const std::string& key);
    static bool HasKey(const std::string& key);

    // The language whose table is in use ("en"); empty when no table loaded at all.
    static const std::string& currentLanguage();
    // Languages with a table, sorted.
    static const std::vector<std::string>& supportedLanguages();
    static bool IsSupported(const std::string& language);
    // The supported language that matches language ("sv-SE" and "sv_SE" match "sv"), if any.
    static std::optional<std::string> FindSupported(const std::string& language);

    // The device's preferred language code ("sv"), first of its preferred list; empty when the
    // system names none.
    static std::string deviceLanguage();
    // The device's preferred languages, most preferred first (SDL_GetPreferredLocales).
    static std::vector<std::string> deviceLanguages();
    // Tests: pretend the device prefers these languages; an empty list asks the system again.
    static void OverrideDeviceLanguages(std::vector<std::string> preferred);

    // Switches to language (matched as FindSupported does) and raises OnLanguageChanged when the
    // language changed. An unsupported language is refused with a warning; returns whether the
    // language is now in use.
    static bool SetLanguage(const std::string& language);
    // Raised with the new language code after a change.
    static Event<const std::string&>& OnLanguageChanged();

    // Short code from a locale name: "sv-SE", "sv_SE.UTF-8", "SV" -> "sv"; empty when it is none.
    static std::string NormaliseCode(const std::string& locale);
};

}  // namespace engine
