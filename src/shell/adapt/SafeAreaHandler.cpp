/*
 * Caches the safe area and its anchors in one shared state that every reader reaches through
 * Filled. It measures again when the screen size changes or after SetPlatformSafeArea or Reset
 * clears the filled flag.
 */
#include "shell/adapt/SafeAreaHandler.h"

#include "platform/core/RectTransform.h"
#include "platform/render/Screen.h"

using engine::Rect;
using engine::Screen;

namespace {
struct State {
    bool filled = false;
    int screenWidth = 0, screenHeight = 0;
    Rect area;
    std::array<float, 4> anchors{0, 0, 1, 1};
    std::optional<Rect> platformArea;
};

State& state() {
    static State s;
    return s;
}

const State& Filled() {
    State& s = state();
    // A window that changes size has a new safe area.
    if (s.filled && s.screenWidth == Screen::width() && s.screenHeight == Screen::height()) return s;
    s.screenWidth = Screen::width();
    s.screenHeight = Screen::height();
    s.area = s.platformArea.value_or(Rect{0, 0, static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight)});
    // An inset of 100 on a 2000 pixel screen gives left 0.05, so the anchors run from 0.05 to
    // 0.95. A zero width gives 0 instead of dividing by it.
    float left = s.screenWidth > 0 ? s.area.x / static_cast<float>(s.screenWidth) : 0;
    s.anchors = {left, 0, 1 - left, 1};
    s.filled = true;
    return s;
}
}  // namespace

Rect SafeAreaHandler::area() { return Filled().area; }

std::array<float, 4> SafeAreaHandler::anchorsNormalized() { return Filled().anchors; }

void SafeAreaHandler::Apply(engine::RectTransform* rect) {
    if (!rect) return;
    const auto& a = Filled().anchors;
    rect->SetAnchors({a[0], a[1]}, {a[2], a[3]});
}

void SafeAreaHandler::SetPlatformSafeArea(std::optional<Rect> area) {
    state().platformArea = area;
    // Filled compares only screen sizes, so a new platform area would go unnoticed without this.
    state().filled = false;
}

void SafeAreaHandler::Reset() { state().filled = false; }
