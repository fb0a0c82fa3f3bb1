#include "platform/app/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// False for SDL's invisible drivers, unless SDL_VIDEODRIVER names them.
bool IsRealDisplay(const char* driver) {
    const std::string name = Lower(driver ? driver : "");
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && Lower(asked).find(name) != std::string::npos;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const std::string& title, int width, int height, bool fullscreen,
                                       std::string& error) {
    // The mouse stands for finger 0 itself; SDL must not invent touches from it.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // No key leaves the game (a child presses them all): the back key arrives as a key we ignore
    // instead of closing the app. Closing the window and the system's quit still end it.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to a driver that draws nowhere: the game would run unseen
    // and never end. Those drivers serve only when asked for by name (SDL_VIDEODRIVER).
    if (!IsRealDisplay(SDL_GetCurrentVideoDriver())) {
        error = "no display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    window->window_ = w;
    return window;
}

Window::~Window() {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace engine
