#pragma once
// What the UI is seen through: a camera's placement and orthographic size on the current screen.
// Without a camera it is the default view the renderer uses too: at (0, 0, -10) looking along +z,
// showing the design screen's height (half-height 7.68).
#include "platform/core/Math.h"

namespace engine {

class Camera;

struct ScreenView {
    Vector3 position{0, 0, -10};
    Quaternion rotation;
    float orthographicSize = 7.68f;
    Vector2 screenSize{1, 1};  // pixels

    // camera may be null (the default view). The screen size is Screen's.
    static ScreenView Of(const Camera* camera);

    Vector3 forward() const { return rotation * Vector3::forward(); }
    // World units shown across the screen.
    Vector2 viewSize() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const { return screenSize.y / viewSize().y; }
    // Screen pixels (origin bottom left) of a world point; z is the distance in front.
    Vector3 WorldToScreen(Vector3 world) const;
    // The world point at a screen point, distance in front of the view.
    Vector3 ScreenToWorld(Vector2 screen, float distance) const;
};

}  // namespace engine
