#pragma once
// Localised texts by key. The game gives its texts in the default language (English) as source
// texts; translations come from gettext catalogues, one compiled <language>.mo per language in
// assets' locale folder (made at build time from po/<language>.po). In a catalogue every message
// carries the text's key as its context and the English text as its id; a translation counts
// only while its id still equals the source text, so a text changed in the source shows in
// English until it is translated again.
//
// Languages are gettext codes: "en", "sv", "pt_BR", "zh_CN". Whatever a language lacks (a missing,
// empty or outdated translation) shows the English text instead, never a blank, and is logged
// once per language and key. The catalogues load on first use.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace engine {

class Localization {
public:
    static constexpr const char* kDefaultLanguage = "en";
    // Catalogues larger than this are refused (ours are a few kilobytes).
    static constexpr size_t kMaxCatalogueBytes = 4u << 20;

    struct SourceText {
        std::string key;
        std::string text;  // in the default language
    };
    // The game's texts in the default language: what catalogues translate and what shows where
    // they do not. Replaces the earlier list; takes effect at once.
    static void SetSourceTexts(std::vector<SourceText> texts);
    static const std::vector<SourceText>& sourceTexts();

    // (Re)loads every <language>.mo in folder (empty: Application::assetPath() + "/locale") and
    // picks the starting language: the first of the device's languages that is supported, else
    // the default one. A catalogue that cannot be read is reported with its name and reason and
    // skipped. Raises no event.
    static void Load(const std::string& folder = "");

    // The text of key in the current language: its translation, else the source text; empty
    // only for a key that has no source text and no translation.
    static std::string GetText(const std::string& key);
    // The same in language (a supported code; others give the source text).
    static std::string GetTextIn(const std::string& language, const std::string& key);
    // Whether key has a source text or a translation in the current language.
    static bool HasKey(const std::string& key);
    // Whether language's catalogue has a usable translation of key (the default language has
    // every source text).
    static bool IsTranslated(const std::string& language, const std::string& key);

    // The language in use ("en"); empty when there are neither source texts nor catalogues.
    static const std::string& currentLanguage();
    // Supported languages, sorted: the default one (when there are source texts) and one per
    // catalogue.
    static const std::vector<std::string>& supportedLanguages();
    static bool IsSupported(const std::string& language);
    // The supported language for a locale name: itself ("pt_BR"), else its language ("sv_SE" ->
    // "sv"), else a close relative ("no", "nn" -> "nb"), else one of the same language with
    // another region ("pt_PT" -> "pt_BR").
    static std::optional<std::string> FindSupported(const std::string& language);

    // The device's preferred languages, most preferred first, as gettext reads them: the
    // LANGUAGE list (unless the locale is "C"), then LC_ALL, LC_MESSAGES or LANG; where none of
    // these is set, the system's list (SDL_GetPreferredLocales).
    static std::vector<std::string> deviceLanguages();
    // The first of them; empty when the system names none.
    static std::string deviceLanguage();
    // Tests: pretend the device prefers these languages; an empty list asks the system again.
    static void OverrideDeviceLanguages(std::vector<std::string> preferred);

    // Switches to language (matched as FindSupported does) and raises OnLanguageChanged when the
    // language changed. An unsupported language is refused with a warning; returns whether the
    // language is now in use.
    static bool SetLanguage(const std::string& language);
    // Raised with the new language code after a change.
    static Event<const std::string&>& OnLanguageChanged();

    // A gettext code from a locale name: "sv-SE", "sv_SE.UTF-8" -> "sv_SE"; "SV" -> "sv";
    // "de_DE@euro" -> "de_DE"; empty for "C", "POSIX" and names that are no language.
    static std::string NormaliseCode(const std::string& locale);
    // The language part of a code: "pt_BR" -> "pt".
    static std::string LanguagePart(const std::string& code);
};

}  // namespace engine
