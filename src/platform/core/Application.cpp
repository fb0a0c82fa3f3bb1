#include "platform/core/Application.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
Application::UrlOpener& Opener() {
    static Application::UrlOpener opener;
    return opener;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

Event<bool>& Application::OnPause() {
    static Event<bool> e;
    return e;
}

Event<bool>& Application::OnFocus() {
    static Event<bool> e;
    return e;
}

bool Application::isPaused() { return Engine::Get().paused(); }

void Application::Quit() { Engine::Get().RequestQuit(); }

bool Application::quitRequested() { return Engine::Get().quitRequested(); }

namespace {
bool g_quitOffered = true;
}  // namespace

void Application::SetQuitOffered(bool offered) { g_quitOffered = offered; }

bool Application::quitOffered() { return g_quitOffered; }

bool Application::IsOpenableUrl(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else return false;
    // A host must follow the scheme ("http:///etc/passwd" has none).
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
    // No spaces or control characters: the address goes to another program unchanged.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("Refusing to open address: " + std::string(url));
        return false;
    }
    if (auto& open = Opener()) open(std::string(url));
    else Log::Info("Open address: " + std::string(url));
    return true;
}

Application::UrlOpener Application::SetUrlOpener(UrlOpener opener) {
    UrlOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}

std::string Application::assetPath() {
    if (const char* env = std::getenv("HAYLOFT_ASSETS"); env && *env) return env;
    // The same path from the executable's folder serves an installed program in any prefix and
    // the build tree, where the build links that place to the source's assets folder.
    static const std::string beside = [] {
        std::filesystem::path dir;
        if (char* base = SDL_GetBasePath()) {
            dir = base;
            SDL_free(base);
        }
        return (dir / HAYLOFT_ASSETS_FROM_EXECUTABLE).lexically_normal().string();
    }();
    return beside;
}

}  // namespace engine
