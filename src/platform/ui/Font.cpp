/*
 * Resolves which font files to use and hands out SDL_ttf faces from one process-wide cache. A
 * request looks in the cache first; on a miss it picks the regular or bold file, starts the
 * library if needed, checks the file, opens it and stores the face. A file that fails is
 * remembered and not tried again. The cache owns the faces, so a pointer handed out lasts only
 * until its face is evicted or everything is closed.
 */
#include "platform/ui/Font.h"

#include <SDL_ttf.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"

namespace engine {

namespace {

// Counts faces, not files: one font at three sizes takes three places.
constexpr size_t kMaxOpen = 48;

struct Open {
    TTF_Font* font = nullptr;
    uint64_t lastUse = 0;
};

// open is keyed by the regular path as requested, the size and the bold flag, while failed holds
// the path of the file really tried, which may be the bold one.
struct Faces {
    std::string defaultPath;
    std::map<std::tuple<std::string, int, bool>, Open> open;
    std::set<std::string> failed;
    uint64_t clock = 0;
    bool initialisedTtf = false;  // TTF_Init was ours to undo
    // At exit too, for runs that never called CloseAll: the faces are not left to the leak checker.
    ~Faces() { Font::CloseAll(); }
};

Faces& F() {
    static Faces faces;
    return faces;
}

// Needs at least one open face, since oldest starts at begin() and is dereferenced.
void CloseLeastRecent() {
    auto& open = F().open;
    auto oldest = open.begin();
    for (auto it = open.begin(); it != open.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    TTF_CloseFont(oldest->second.font);
    open.erase(oldest);
}

}  // namespace

std::string Font::DefaultPath() {
    if (!F().defaultPath.empty()) return F().defaultPath;
    if (const char* env = std::getenv("HAYLOFT_FONT"); env && *env) return env;
    return kDejaVuSans;
}

void Font::SetDefaultPath(std::string path) { F().defaultPath = std::move(path); }

std::string Font::BoldPath(const std::string& regular) {
    const std::filesystem::path path(regular);
    const std::string ext = path.extension().string();
    if (ext != ".ttf" && ext != ".otf") return {};
    // "a/X.ttf" loses its 4-character extension and becomes "a/X-Bold.ttf".
    std::string bold = regular.substr(0, regular.size() - ext.size()) + "-Bold" + ext;
    std::error_code ec;
    return std::filesystem::exists(bold, ec) ? bold : std::string{};
}

std::vector<std::string> Font::FacesFor(const std::string& language) {
    // Asked for at every layout: the answer is kept per folder and language.
    static std::map<std::pair<std::string, std::string>, std::vector<std::string>> known;
    const std::string folder = Application::assetPath() + "/fonts/";
    const std::string fallback = DefaultPath();
    // Folder and default face are part of the key, so changing either gives a fresh lookup instead
    // of a stale list.
    auto key = std::make_pair(folder + "|" + fallback, language);
    if (auto it = known.find(key); it != known.end()) return it->second;
    std::vector<std::string> faces;
    std::error_code ec;
    // "pt_BR" tries "pt_BR", then "pt". Without an underscore find gives npos, so the same name is
    // just tried twice.
    for (const std::string& name : {language, language.substr(0, language.find('_'))}) {
        // A name with a slash or dot could point outside the fonts folder.
        if (name.empty() || name.find_first_of("/.") != std::string::npos) continue;
        for (const char* ext : {".otf", ".ttf"})
            if (const std::string own = folder + name + ext; std::filesystem::is_regular_file(own, ec)) {
                faces.push_back(own);
                break;
            }
        if (!faces.empty()) break;
    }
    faces.push_back(fallback);
    return known[key] = faces;
}

void Font::CloseAll() {
    Faces& f = F();
    // Faces first, then the library that made them.
    for (auto& [key, face] : f.open) TTF_CloseFont(face.font);
    f.open.clear();
    if (f.initialisedTtf && TTF_WasInit()) TTF_Quit();
    f.initialisedTtf = false;
}

TTF_Font* Font::Get(const std::string& regular, int pixelSize, bool bold) {
    Faces& f = F();
    if (pixelSize < 1) pixelSize = 1;
    auto key = std::make_tuple(regular, pixelSize, bold);
    if (auto it = f.open.find(key); it != f.open.end()) {
        it->second.lastUse = ++f.clock;
        return it->second.font;
    }
    std::string boldFile = bold ? BoldPath(regular) : std::string{};
    const std::string& path = boldFile.empty() ? regular : boldFile;
    // CloseAll leaves this set alone, so a failure at one size also refuses later opens of that
    // file at other sizes.
    if (f.failed.count(path)) return nullptr;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            f.failed.insert(path);
            Log::Error("Cannot open font " + path + ": " + TTF_GetError());
            return nullptr;
        }
        f.initialisedTtf = true;
    }
    // The library opens the path itself: it is checked first, so a FIFO or a device in place of
    // the font cannot stall the game.
    if (std::string reason = SafeFile::Check(path, SafeFile::kMaxFontBytes); !reason.empty()) {
        f.failed.insert(path);
        Log::Error("Cannot open font " + path + ": it " + reason);
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        f.failed.insert(path);
        Log::Error("Cannot open font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    if (bold && boldFile.empty()) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // Evicting before the insert keeps the new face from being the victim and the cache at 48 at
    // most.
    if (f.open.size() >= kMaxOpen) CloseLeastRecent();
    f.open[key] = {font, ++f.clock};
    return font;
}

}  // namespace engine
