/*
 * Looks up a text by key in one language's catalogue and falls back to the English source text
 * when that catalogue has no usable entry. The functions share one State, reached through L():
 * Load fills its catalogues and picks the current language, SetSourceTexts fills the English side,
 * and the language list is built from both. Public lookups run EnsureLoaded first, then TextIn and
 * Translated. FindSupported normalises a locale name and matches it against the list, both for the
 * starting language and for a later switch. Source texts and a device override survive a Load, so
 * both can be set before first use.
 */
#include "platform/services/Localization.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// One catalogue entry. The id is kept beside the text so that Translated can compare it with
// today's source text at each lookup, whichever of the two was loaded first.
struct Translation {
    std::string id;    // the English text it was made from
    std::string text;  // empty: not translated
};
using Catalogue = std::unordered_map<std::string, Translation>;  // by key (the message context)

struct State {
    bool loaded = false;
    // The list as it was given, for sourceTexts(); the map below serves lookups, and for a
    // duplicate key it holds the last text.
    std::vector<Localization::SourceText> sourceList;
    std::unordered_map<std::string, std::string> source;  // key -> English
    std::map<std::string, Catalogue> catalogues;           // by language code, sorted
    std::vector<std::string> languages;
    std::string current;
    std::vector<std::string> deviceOverride;
    std::set<std::pair<std::string, std::string>> reported;  // (language, key) fallbacks logged
};

// A function-local static is built at the first call, so code that runs during static
// initialisation elsewhere can already set texts.
State& L() {
    static State state;
    return state;
}

void EnsureLoaded() {
    if (!L().loaded) Localization::Load();
}

// Rebuilds the list in sorted order: the map iterates by code, and only the appended default needs
// a new sort. An "en" catalogue already supplies that entry, hence the count check that prevents a
// duplicate.
void ListLanguages() {
    State& s = L();
    s.languages.clear();
    for (auto& [code, catalogue] : s.catalogues) s.languages.push_back(code);
    if (!s.source.empty() && !s.catalogues.count(Localization::kDefaultLanguage)) {
        s.languages.push_back(Localization::kDefaultLanguage);
        std::sort(s.languages.begin(), s.languages.end());
    }
}

// The whole file, read through SafeFile (a regular file of a sane size, read with a bound); the
// reason in `error` when it cannot be had.
std::string ReadWhole(const fs::path& path, std::string& error) {
    std::string bytes;
    // A non-empty error makes the result empty whatever `bytes` holds by then, so a caller must
    // look at the error and not at the text.
    error = SafeFile::Read(path.string(), Localization::kMaxCatalogueBytes, bytes);
    return error.empty() ? bytes : std::string();
}

// A compiled gettext catalogue (.mo): a header of counts and offsets, then two tables of
// (length, offset) pairs for the original and the translated strings. An original is
// "context\4id" (and "\0plural id" after it); a translation's plural forms follow its first
// form, each after a NUL. Returns the reason when the bytes are not such a catalogue.
std::string ParseMo(const std::string& bytes, Catalogue& out) {
    const size_t size = bytes.size();
    // Copies the four bytes because an offset from the file need not be aligned for a uint32_t. It
    // checks no bounds: each caller must have proved that at + 4 lies within the size.
    auto word = [&](size_t at, bool swap) -> uint32_t {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return swap ? __builtin_bswap32(v) : v;
    };
    // The header is seven 32-bit words, 28 bytes, so the fixed reads below stay inside.
    if (size < 28) return "too short to be a catalogue";
    const uint32_t magic = word(0, false);
    bool swap = false;
    // The magic number read with its bytes reversed means the file was written in the other byte
    // order; every later word is then swapped.
    if (magic == 0xde120495u) swap = true;
    else if (magic != 0x950412deu) return "not a compiled catalogue (.mo)";
    // The upper 16 bits are the major revision; 0 and 1 are accepted with any minor one.
    if ((word(4, swap) >> 16) > 1) return "a catalogue revision this game does not know";
    // Held in 64 bits so that the sums below cannot wrap: a count of 0x20000000 times 8 is 2^32,
    // which would be 0 in 32 bits and pass the check.
    const uint64_t count = word(8, swap), originals = word(12, swap), translations = word(16, swap);
    if (originals + count * 8 > size || translations + count * 8 > size) return "its tables run past its end";
    auto text = [&](uint64_t table, uint64_t i, std::string& into) {
        const uint64_t length = word(static_cast<size_t>(table + i * 8), swap);
        const uint64_t offset = word(static_cast<size_t>(table + i * 8 + 4), swap);
        // With a size of 100, offset 90 and length 9 pass (99), while length 10 is refused because
        // no byte is left for the NUL.
        if (offset + length >= size) return false;  // the string and its closing NUL
        into.assign(bytes, static_cast<size_t>(offset), static_cast<size_t>(length));
        return true;
    };
    for (uint64_t i = 0; i < count; ++i) {
        std::string original, translated;
        // One bad message fails the whole parse. `out` may hold earlier messages by then, so the
        // caller has to discard it when a reason comes back.
        if (!text(originals, i, original) || !text(translations, i, translated))
            return "message " + std::to_string(i + 1) + " runs past its end";
        const size_t separator = original.find('\4');
        if (separator == std::string::npos) continue;  // the header, or a message without a key
        std::string key = original.substr(0, separator);
        std::string id = original.substr(separator + 1);
        // Cuts the plural part off: "menu.play\4Play\0Plays" gives the key "menu.play" and the id
        // "Play". Without a NUL, find returns npos and min keeps the full size.
        id.resize(std::min(id.size(), id.find('\0')));
        translated.resize(std::min(translated.size(), translated.find('\0')));
        // A key that occurs twice keeps its later message.
        out[std::move(key)] = {std::move(id), std::move(translated)};
    }
    return {};
}

// The usable translation of key in language, or null.
const std::string* Translated(const std::string& language, const std::string& key) {
    // The pointer returned leads into the catalogue and dies with it at the next Load, so callers
    // copy the text or only test for null.
    State& s = L();
    auto catalogue = s.catalogues.find(language);
    if (catalogue == s.catalogues.end()) return nullptr;
    auto it = catalogue->second.find(key);
    if (it == catalogue->second.end() || it->second.text.empty()) return nullptr;
    // A key without a source text has nothing to be compared with, so its translation is accepted
    // as it is.
    auto source = s.source.find(key);
    // Made from another English text: out of date.
    if (source != s.source.end() && source->second != it->second.id) return nullptr;
    return &it->second.text;
}

std::string TextIn(const std::string& language, const std::string& key) {
    State& s = L();
    if (const std::string* text = Translated(language, key)) return *text;
    auto source = s.source.find(key);
    if (source == s.source.end()) return {};
    // The insert comes last because it has a side effect: it succeeds once per pair, and only for
    // a language that has a catalogue. Load and SetSourceTexts empty the set, after which a
    // fallback can be logged again.
    if (language != Localization::kDefaultLanguage && s.catalogues.count(language) &&
        s.reported.insert({language, key}).second)
        Log::Warning("No " + language + " text for " + key + ", the English one is shown");
    return source->second;
}

}  // namespace

// Letters are read up to the first other character, then an optional region. The casts to unsigned
// char matter, since the cctype functions are undefined for negative char values.
std::string Localization::NormaliseCode(const std::string& locale) {
    std::string language, region;
    size_t i = 0;
    for (; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i])));
    // ISO 639 codes have two or three letters; "C" and "POSIX" are no language.
    if (language.size() < 2 || language.size() > 3) return {};
    if (i < locale.size() && (locale[i] == '-' || locale[i] == '_')) {
        size_t j = i + 1;
        while (j < locale.size() && std::isalnum(static_cast<unsigned char>(locale[j]))) ++j;
        // Only the part right after the language is considered: "es-419" gives "es_419", but
        // "zh-Hans-CN" gives "zh", as "Hans" is dropped and "CN" is never reached.
        std::string part = locale.substr(i + 1, j - i - 1);
        // A region has two letters or three digits; a script ("Hans") or anything else is left out.
        const bool letters = part.size() == 2 && std::isalpha(static_cast<unsigned char>(part[0])) &&
                             std::isalpha(static_cast<unsigned char>(part[1]));
        const bool digits = part.size() == 3 && std::all_of(part.begin(), part.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        if (letters || digits) {
            for (char& c : part) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            region = part;
        }
        i = j;
    }
    // After language and region the name must end or go on with a known separator. "sv_SE.UTF-8"
    // stops at the dot and passes; "sv SE" stops at the space and is refused.
    if (i < locale.size() && locale[i] != '.' && locale[i] != '@' && locale[i] != '-' && locale[i] != '_') return {};
    return region.empty() ? language : language + "_" + region;
}

// Without an underscore find returns npos, and substr then yields the whole code.
std::string Localization::LanguagePart(const std::string& code) { return code.substr(0, code.find('_')); }

void Localization::SetSourceTexts(std::vector<SourceText> texts) {
    State& s = L();
    s.sourceList = std::move(texts);
    s.source.clear();
    for (const SourceText& t : s.sourceList) s.source[t.key] = t.text;
    s.reported.clear();
    // Before the first load there is no list to refresh; Load builds it from these texts.
    if (s.loaded) ListLanguages();
}

const std::vector<Localization::SourceText>& Localization::sourceTexts() { return L().sourceList; }

void Localization::Load(const std::string& folder) {
    State& s = L();
    // Set before any work: FindSupported below calls EnsureLoaded, which would otherwise start
    // Load again without end.
    s.loaded = true;
    s.catalogues.clear();
    s.current.clear();
    s.reported.clear();

    const fs::path dir = folder.empty() ? fs::path(Application::assetPath()) / "locale" : fs::path(folder);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        // The source texts still serve: the game speaks its own language.
        Log::Warning("Locale folder not found, only English is shown: " + dir.string());
    } else {
        std::vector<fs::path> files;
        // The error_code overloads end the loop on a failure instead of throwing; the files found
        // until then are still used.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".mo") files.push_back(it->path());
        // Directory order is unspecified; sorting makes loading and its warnings come in the same
        // order each time.
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            const std::string name = path.filename().string();
            const std::string stem = path.stem().string();
            // The stem becomes the language code, so it must already be in normal form: "pt-BR.mo"
            // is skipped because it normalises to "pt_BR".
            if (NormaliseCode(stem) != stem) {
                Log::Warning("Catalogue skipped, its name is not a language code: " + name);
                continue;
            }
            std::string reason;
            const std::string bytes = ReadWhole(path, reason);
            Catalogue catalogue;
            if (reason.empty()) reason = ParseMo(bytes, catalogue);
            if (!reason.empty()) {
                Log::Warning("Catalogue unreadable, skipped: " + name + ": " + reason);
                continue;
            }
            // Also true for a catalogue without any entry. Either kind would otherwise be offered
            // as a language and show nothing but English.
            if (std::none_of(catalogue.begin(), catalogue.end(), [](const auto& m) { return !m.second.text.empty(); })) {
                Log::Warning("Catalogue has no translations, skipped: " + name);
                continue;
            }
            s.catalogues.emplace(stem, std::move(catalogue));
        }
    }
    ListLanguages();
    if (s.languages.empty()) {
        Log::Error("No texts at all: no source texts and no catalogues in " + dir.string());
        return;
    }
    for (const std::string& device : deviceLanguages())
        if (auto match = FindSupported(device)) {
            s.current = *match;
            return;
        }
    // The list is not empty here, so front() is valid when source texts and an "en" catalogue are
    // both absent.
    const bool hasDefault = std::count(s.languages.begin(), s.languages.end(), kDefaultLanguage) != 0;
    s.current = hasDefault ? std::string(kDefaultLanguage) : s.languages.front();
}

std::string Localization::GetText(const std::string& key) {
    EnsureLoaded();
    return TextIn(L().current, key);
}

// The code is used as given, without FindSupported: "sv-SE" does not reach an "sv" catalogue and
// gets the source text.
std::string Localization::GetTextIn(const std::string& language, const std::string& key) {
    EnsureLoaded();
    return TextIn(language, key);
}

bool Localization::HasKey(const std::string& key) {
    EnsureLoaded();
    return L().source.count(key) != 0 || Translated(L().current, key) != nullptr;
}

bool Localization::IsTranslated(const std::string& language, const std::string& key) {
    EnsureLoaded();
    if (language == kDefaultLanguage && L().source.count(key)) return true;
    return Translated(language, key) != nullptr;
}

// The reference is to the live value, which a later Load or SetLanguage changes; copy it to
// compare before and after.
const std::string& Localization::currentLanguage() {
    EnsureLoaded();
    return L().current;
}

// Load and SetSourceTexts rebuild this vector in place, so iterators into it do not outlast either
// call.
const std::vector<std::string>& Localization::supportedLanguages() {
    EnsureLoaded();
    return L().languages;
}

bool Localization::IsSupported(const std::string& language) { return FindSupported(language).has_value(); }

std::optional<std::string> Localization::FindSupported(const std::string& language) {
    EnsureLoaded();
    const std::string code = NormaliseCode(language);
    if (code.empty()) return std::nullopt;
    const std::vector<std::string>& all = L().languages;
    auto has = [&](const std::string& c) { return std::find(all.begin(), all.end(), c) != all.end(); };
    if (has(code)) return code;
    std::string base = LanguagePart(code);
    if (has(base)) return base;
    // Norwegian readers read Bokmål whichever written form they asked for.
    if (base == "no" || base == "nn") base = "nb";
    // The list is sorted, so among several regions the first by code wins: with "pt_AO" and
    // "pt_BR" present, "pt_PT" gives "pt_AO".
    for (const std::string& c : all)
        if (LanguagePart(c) == base) return c;
    return std::nullopt;
}

// Must not call EnsureLoaded, as Load itself asks for these languages. Unusable names and repeats
// are dropped, and the first occurrence keeps its place.
std::vector<std::string> Localization::deviceLanguages() {
    std::vector<std::string> out;
    auto add = [&](const std::string& locale) {
        std::string code = NormaliseCode(locale);
        if (!code.empty() && std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
    };
    if (!L().deviceOverride.empty()) {
        // An override is final: if none of its names is a language, the result is empty and the
        // system is not asked.
        for (auto& l : L().deviceOverride) add(l);
        return out;
    }
    auto env = [](const char* name) {
        // getenv gives null for an unset variable, from which a std::string must not be built;
        // unset and empty thus count the same.
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    // gettext's order: the locale of messages is the first of these that is set.
    std::string locale = env("LC_ALL");
    if (locale.empty()) locale = env("LC_MESSAGES");
    if (locale.empty()) locale = env("LANG");
    const std::string list = env("LANGUAGE");
    if (!locale.empty() || !list.empty()) {
        // gettext ignores the LANGUAGE list under the plain "C" locale.
        if (locale != "C" && locale != "POSIX") {
            std::stringstream items(list);
            for (std::string item; std::getline(items, item, ':');) add(item);
        }
        // LANGUAGE=sv:en_GB with LANG=de_DE.UTF-8 gives sv, en_GB, de_DE. A plain "C" adds
        // nothing, so the search goes on to SDL's list.
        add(locale);
        if (!out.empty()) return out;
    }
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null, and a country may be null too.
        // The array is one allocation, released by the single SDL_free.
        for (SDL_Locale* l = locales; l->language; ++l)
            add(l->country ? std::string(l->language) + "_" + l->country : std::string(l->language));
        SDL_free(locales);
    }
    return out;
}

std::string Localization::deviceLanguage() {
    std::vector<std::string> all = deviceLanguages();
    return all.empty() ? std::string() : all.front();
}

void Localization::OverrideDeviceLanguages(std::vector<std::string> preferred) {
    // The current language stays as it is; the override counts from the next Load.
    L().deviceOverride = std::move(preferred);
}

bool Localization::SetLanguage(const std::string& language) {
    // This also triggers the first load, so the current language is settled before the comparison
    // below.
    std::optional<std::string> code = FindSupported(language);
    if (!code) {
        Log::Warning("Unsupported language: " + language);
        return false;
    }
    // Compares the matched code, not the name asked for: "sv-SE" while "sv" is in use succeeds
    // without an event.
    if (*code == L().current) return true;
    // Assigned before the event, so listeners that fetch texts already get the new language.
    L().current = *code;
    OnLanguageChanged().Raise(*code);  // a copy: a listener may switch again
    return true;
}

Event<const std::string&>& Localization::OnLanguageChanged() {
    static Event<const std::string&> e;
    return e;
}

}  // namespace engine
