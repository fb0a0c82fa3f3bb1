#include "platform/app/Browser.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"

#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#define HAYLOFT_OPENS_WITH_XDG_OPEN 1
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::Browser {

namespace {

#ifdef HAYLOFT_OPENS_WITH_XDG_OPEN
// SDL starts xdg-open in a process of its own and reports success even when there is none; look
// for it first, so a missing opener is told rather than silently swallowed.
bool OnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view dirs = path;
    while (true) {
        const size_t colon = dirs.find(':');
        // An empty entry is the current folder.
        std::string candidate(dirs.substr(0, colon));
        candidate += candidate.empty() ? "./" : "/";
        candidate += program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}
#endif

void Fail(const std::string& url, const std::string& reason) {
    Log::Error("Cannot open " + url + " in the browser: " + reason);
}

}  // namespace

bool Open(const std::string& url) {
#ifdef __EMSCRIPTEN__
    // A new tab that cannot reach back into the game's page.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
    Log::Info("Handed to the browser: " + url);
    return true;
#endif
#ifdef HAYLOFT_OPENS_WITH_XDG_OPEN
    if (!OnPath("xdg-open")) {
        Fail(url, "xdg-open is not installed");
        return false;
    }
#endif
    if (SDL_OpenURL(url.c_str()) != 0) {
        const char* reason = SDL_GetError();
        Fail(url, reason && *reason ? reason : "unknown reason");
        return false;
    }
    Log::Info("Handed to the browser: " + url);
    return true;
}

}  // namespace engine::Browser
