#pragma once
// Size of what the frame is drawn into, in pixels. The render system keeps it current (window
// resizes, the headless target); without one it stays at what SetSize last gave (1024 x 768 at
// start), so cameras and layout still work in tests that draw nothing.
namespace engine {

class Screen {
public:
    static int width();
    static int height();
    // Called by the render system; tests without one may call it to pick a screen shape.
    static void SetSize(int width, int height);
    // Design screen the art is authored for: 2048 x 1536 pixels, 100 pixels per world unit.
    static constexpr int kDesignWidth = 2048;
    static constexpr int kDesignHeight = 1536;
};

}  // namespace engine
