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

// Room for the title bar and frame a window manager adds around the window.
constexpr int kDecorationHeight = 48, kDecorationWidth = 16;

}  // namespace

void Window::FitToArea(int& width, int& height, int areaWidth, int areaHeight) {
    if (width <= 0 || height <= 0) return;
    const double room = std::min(static_cast<double>(areaWidth - kDecorationWidth) / width,
                                 static_cast<double>(areaHeight - kDecorationHeight) / height);
    if (room >= 1 || room <= 0) return;
    width = std::max(2, static_cast<int>(width * room) / 2 * 2);
    height = std::max(2, static_cast<int>(height * room) / 2 * 2);
}

std::unique_ptr<Window> Window::Create(const std::string& title, int width, int height, bool fullscreen,
                                       bool fitToScreen, std::string& error) {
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
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect screen;
    if (fullscreen && SDL_GetDisplayBounds(0, &screen) == 0) {
        // Asking the window manager for fullscreen does nothing where there is none (a kiosk's
        // bare X): a borderless window of the screen's size at its corner covers it either way.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        x = screen.x;
        y = screen.y;
        width = screen.w;
        height = screen.h;
    } else if (fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else if (SDL_Rect usable; fitToScreen && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        FitToArea(width, height, usable.w, usable.h);
    }
    SDL_Window* w = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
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
