#include "platform/services/Localization.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/JsonError.h"
#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Table = std::unordered_map<std::string, std::string>;

struct State {
    bool loaded = false;
    std::map<std::string, Table> tables;  // by language code, sorted
    std::vector<std::string> languages;
    std::string current;
    std::vector<std::string> deviceOverride;
};

State& L() {
    static State state;
    return state;
}

void EnsureLoaded() {
    if (!L().loaded) Localization::Load();
}

// Returns the reason when the file is not a usable table.
std::string ReadTable(const fs::path& path, Table& out) {
    std::string text;
    if (std::string reason = SafeFile::Read(path.string(), SafeFile::kMaxLocaleBytes, text); !reason.empty()) return reason;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return "not valid JSON: " + JsonErrorText(e);
    }
    if (!doc.is_object()) return std::string("expected an object of key -> text, found ") + doc.type_name();
    for (auto& [key, value] : doc.items()) {
        if (!value.is_string()) return "the value of \"" + Log::Escape(key) + "\" is not a text";
        out.emplace(key, value.get<std::string>());
    }
    return {};
}

}  // namespace

std::string Localization::NormaliseCode(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c == '-' || c == '_' || c == '.' || c == '@') break;
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // ISO 639 codes have two or three letters; "C" and "POSIX" are no language.
    return code.size() == 2 || code.size() == 3 ? code : std::string();
}

void Localization::Load(const std::string& folder) {
    State& s = L();
    s.loaded = true;
    s.tables.clear();
    s.languages.clear();
    s.current.clear();

    const fs::path dir = folder.empty() ? fs::path(Application::assetPath()) / "locale" : fs::path(folder);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Log::Error("Locale folder not found: " + dir.string());
        return;
    }
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.extension() != ".json") continue;
        const std::string name = path.filename().string();
        const std::string stem = path.stem().string();
        if (NormaliseCode(stem) != stem) {
            Log::Warning("Locale file skipped, its name is not a language code: " + name);
            continue;
        }
        Table table;
        std::string reason = ReadTable(path, table);
        if (!reason.empty()) {
            Log::Warning("Locale file unreadable, skipped: " + name + ": " + reason);
            continue;
        }
        if (table.empty()) {
            // An empty table would blank every label of its language; the default one serves.
            Log::Warning("Locale file has no texts, skipped: " + name);
            continue;
        }
        s.tables.emplace(stem, std::move(table));
    }
    for (auto& [code, table] : s.tables) s.languages.push_back(code);
    if (s.tables.empty()) {
        Log::Error("No locale tables in " + dir.string());
        return;
    }

    for (const std::string& device : deviceLanguages())
        if (s.tables.count(device)) {
            s.current = device;
            return;
        }
    s.current = s.tables.count(kDefaultLanguage) ? std::string(kDefaultLanguage) : s.languages.front();
}

std::string Localization::GetText(const std::string& key) {
    EnsureLoaded();
    auto table = L().tables.find(L().current);
    if (table == L().tables.end()) return {};
    auto it = table->second.find(key);
    return it == table->second.end() ? std::string() : it->second;
}

bool Localization::HasKey(const std::string& key) {
    EnsureLoaded();
    auto table = L().tables.find(L().current);
    return table != L().tables.end() && table->second.count(key) != 0;
}

const std::string& Localization::currentLanguage() {
    EnsureLoaded();
    return L().current;
}

const std::vector<std::string>& Localization::supportedLanguages() {
    EnsureLoaded();
    return L().languages;
}

bool Localization::IsSupported(const std::string& language) { return FindSupported(language).has_value(); }

std::optional<std::string> Localization::FindSupported(const std::string& language) {
    EnsureLoaded();
    std::string code = NormaliseCode(language);
    if (code.empty() || !L().tables.count(code)) return std::nullopt;
    return code;
}

std::vector<std::string> Localization::deviceLanguages() {
    std::vector<std::string> out;
    auto add = [&](const std::string& locale) {
        std::string code = NormaliseCode(locale);
        if (!code.empty() && std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
    };
    if (!L().deviceOverride.empty()) {
        for (auto& l : L().deviceOverride) add(l);
        return out;
    }
    // Works without SDL_Init; on desktop Linux it reads LANGUAGE, LC_ALL and LANG.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        for (SDL_Locale* l = locales; l->language; ++l) add(l->language);
        SDL_free(locales);
    }
    return out;
}

std::string Localization::deviceLanguage() {
    std::vector<std::string> all = deviceLanguages();
    return all.empty() ? std::string() : all.front();
}

void Localization::OverrideDeviceLanguages(std::vector<std::string> preferred) {
    L().deviceOverride = std::move(preferred);
}

bool Localization::SetLanguage(const std::string& language) {
    std::optional<std::string> code = FindSupported(language);
    if (!code) {
        Log::Warning("Unsupported language: " + language);
        return false;
    }
    if (*code == L().current) return true;
    L().current = *code;
    OnLanguageChanged().Raise(*code);  // a copy: a listener may switch again
    return true;
}

Event<const std::string&>& Localization::OnLanguageChanged() {
    static Event<const std::string&> e;
    return e;
}

}  // namespace engine
