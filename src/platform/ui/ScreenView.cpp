/*
 * Converts between world points and screen pixels for an orthographic view, by moving into the
 * view's local frame and scaling by the visible world size. The two conversions are inverses and
 * share viewSize(), so a change to one must be mirrored in the other.
 */
#include "platform/ui/ScreenView.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace engine {

ScreenView ScreenView::Of(const Camera* camera) {
    ScreenView v;
    v.screenSize = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (camera) {
        v.position = camera->transform()->position();
        v.rotation = camera->transform()->rotation();
        v.orthographicSize = camera->orthographicSize();
    }
    return v;
}

// The height sets the scale and the width follows the screen's shape: half-height 7.68 on 1920 x
// 1080 shows about 27.3 by 15.36 units.
Vector2 ScreenView::viewSize() const {
    // The same guard as the renderer's, so drawing and hit tests agree.
    float h = 2 * std::max(1e-4f, std::abs(orthographicSize));
    return {h * screenSize.x / screenSize.y, h};
}

Vector3 ScreenView::WorldToScreen(Vector3 world) const {
    Vector3 local = rotation.Inverse() * (world - position);
    Vector2 view = viewSize();
    // Local (0, 0) is the middle of the view, hence the half added before scaling to pixels.
    return {(local.x / view.x + 0.5f) * screenSize.x, (local.y / view.y + 0.5f) * screenSize.y, local.z};
}

Vector3 ScreenView::ScreenToWorld(Vector2 screen, float distance) const {
    Vector2 view = viewSize();
    Vector3 local{(screen.x / screenSize.x - 0.5f) * view.x, (screen.y / screenSize.y - 0.5f) * view.y, distance};
    return position + rotation * local;
}

}  // namespace engine
