#pragma once
// The game's SDL window (resizable, high-DPI aware). Owns SDL's video subsystem while it lives.
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class Window {
public:
    // A window of width x height points, or filling the desktop when fullscreen. Null (and
    // error set) when there is no display or SDL refuses.
    static std::unique_ptr<Window> Create(const std::string& title, int width, int height, bool fullscreen,
                                          std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    SDL_Window* sdl() const { return window_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
};

}  // namespace engine
