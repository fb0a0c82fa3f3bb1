#pragma once
// The game's SDL window (resizable, high-DPI aware). Owns SDL's video subsystem while it lives.
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class Window {
public:
    // A window of width x height points, made smaller (same shape) to fit the screen's usable
    // area when fitToScreen; or covering the whole screen at its own size when fullscreen, also
    // where no window manager makes it so. Null (and error set) when there is no display or SDL
    // refuses.
    static std::unique_ptr<Window> Create(const std::string& title, int width, int height, bool fullscreen,
                                          bool fitToScreen, std::string& error);
    // width x height scaled down, keeping its shape, until it fits an area of areaWidth x
    // areaHeight with room left for a title bar; never scaled up. Even sizes.
    static void FitToArea(int& width, int& height, int areaWidth, int areaHeight);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    SDL_Window* sdl() const { return window_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
};

}  // namespace engine
