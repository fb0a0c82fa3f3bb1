/*
 * Converts points between world, viewport and screen space, and keeps the list of enabled cameras.
 * Viewport space is the middle stage: the conversions between world and screen are made of two
 * steps through it. The pixel size comes from the global Screen, so results follow its current
 * size. OnEnable and OnDisable maintain the list, which main searches in order.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"

namespace engine {

namespace {
// The pointers do not own their cameras, so each camera must take itself out before it dies.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

// listed_ is left out on purpose and stays false: the copy is not in the list, and a copied true
// would make its OnEnable skip adding it.
Camera::Camera(const Camera& other)
    : Component(other),
      orthographicSize_(other.orthographicSize_),
      backgroundColor_(other.backgroundColor_),
      nearClipPlane_(other.nearClipPlane_),
      farClipPlane_(other.farClipPlane_) {}

// Covers a camera destroyed while still listed, which would leave a dangling pointer behind.
Camera::~Camera() {
    if (listed_) std::erase(Cameras(), this);
}

void Camera::OnEnable() {
    if (!listed_) Cameras().push_back(this);
    listed_ = true;
}

void Camera::OnDisable() {
    if (listed_) std::erase(Cameras(), this);
    listed_ = false;
}

const std::vector<Camera*>& Camera::allCameras() { return Cameras(); }

Camera* Camera::main() {
    for (Camera* c : Cameras())
        if (c->gameObject()->tag() == "MainCamera") return c;
    return Cameras().empty() ? nullptr : Cameras().front();
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
// The casts avoid integer division: 2048 x 1536 gives 1.33, not 1.
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// The inverse rotation turns the offset from the camera into the camera's own axes; its scale
// plays no part. With a 20.48 x 15.36 view and an unrotated camera at the origin, the point (5.12,
// -7.68) gives (0.75, 0).
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform* t = transform();
    Vector3 local = t->rotation().Inverse() * (world - t->position());
    Vector2 view = viewSize();
    return {local.x / view.x + 0.5f, local.y / view.y + 0.5f, local.z};
}

// Runs the steps of WorldToViewportPoint backwards, so the two must change together.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform* t = transform();
    Vector2 view = viewSize();
    Vector3 local{(viewport.x - 0.5f) * view.x, (viewport.y - 0.5f) * view.y, viewport.z};
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// The direction is the same for every pixel, as the view is orthographic; only the origin moves.
Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane_});
    return {origin, transform()->forward()};
}

bool Camera::GetNamedProperty(std::string_view name, PropertyValue& out) const {
    if (name == "orthoSize") {
        out = orthographicSize_;
        return true;
    }
    if (name == "backgroundColor") {
        out = backgroundColor_;
        return true;
    }
    return false;
}

// A known name with a value of another type is refused like an unknown name: the result is false
// and the camera is unchanged.
bool Camera::SetNamedProperty(std::string_view name, const PropertyValue& value) {
    if (name == "orthoSize" && std::holds_alternative<float>(value)) {
        orthographicSize_ = std::get<float>(value);
        return true;
    }
    if (name == "backgroundColor" && std::holds_alternative<Color>(value)) {
        backgroundColor_ = std::get<Color>(value);
        return true;
    }
    return false;
}

void Camera::DumpState(nlohmann::json& out) const {
    out["orthographicSize"] = orthographicSize_;
    out["backgroundColor"] = {backgroundColor_.r, backgroundColor_.g, backgroundColor_.b, backgroundColor_.a};
    out["main"] = main() == this;
}

}  // namespace engine
