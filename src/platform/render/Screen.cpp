#include "platform/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
int g_width = 1024;
int g_height = 768;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }

void Screen::SetSize(int width, int height) {
    // A zero-sized target (a minimised window) would make every aspect ratio infinite.
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}

}  // namespace engine
