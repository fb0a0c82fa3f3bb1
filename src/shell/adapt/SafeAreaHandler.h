#pragma once
// SafeAreaHandler: the part of the screen not covered by notches or rounded corners, and the UI
// anchors that keep a panel inside it. Filled at first use (and again when the screen changes
// size). The inset on the right mirrors the left one; vertical insets are not used.
#include <array>
#include <optional>

#include "platform/core/Math.h"

namespace engine {
class RectTransform;
}

class SafeAreaHandler {
public:
    SafeAreaHandler() = delete;

    // The safe area in pixels: x min, y min, width, height.
    static engine::Rect area();
    // Lower anchor x, y, upper anchor x, y.
    static std::array<float, 4> anchorsNormalized();
    // Lower anchor = (x, y), upper anchor = (z, w) of anchorsNormalized.
    static void Apply(engine::RectTransform* rect);

    // What the platform reports as its safe area; without one the whole screen is safe. Set by
    // the platform layer (or a test); nullopt goes back to the whole screen.
    static void SetPlatformSafeArea(std::optional<engine::Rect> area);
    // Forgets the measurements; the next use fills them again.
    static void Reset();
};
