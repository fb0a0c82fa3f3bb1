#pragma once
// Camera: an orthographic view of the world. The camera looks along its forward axis (+z); the
// screen shows 2 x orthographicSize world units of height around the camera's position, and
// aspect x that of width. Screen points are pixels with the origin at the bottom left, y up;
// viewport points run from 0 to 1 across the screen. The z of a screen or viewport point is the
// distance in front of the camera.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

    // Half the height of the view in world units (7.68 shows the 2048 x 1536 design screen).
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color) { backgroundColor_ = color; }
    float nearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float d) { nearClipPlane_ = d; }
    float farClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float d) { farClipPlane_ = d; }
    bool orthographic() const { return true; }

    // Size of the target in pixels (the Screen) and its width / height.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // The ray through a screen point: from the near plane along the camera's forward axis.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const { return ScreenPointToRay(ViewportToScreenPoint(viewport)); }
    // World units visible: width and height of the view.
    Vector2 viewSize() const { return {2 * orthographicSize_ * aspect(), 2 * orthographicSize_}; }

    // The first enabled camera of an active object tagged "MainCamera", else the first enabled
    // camera; null when there is none.
    static Camera* main();
    // Enabled cameras of active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    // Named properties: "orthoSize" (float) and "backgroundColor" (colour).
    bool GetNamedProperty(std::string_view name, PropertyValue& out) const override;
    bool SetNamedProperty(std::string_view name, const PropertyValue& value) override;
    void DumpState(nlohmann::json& out) const override;

    void OnEnable() override;
    void OnDisable() override;

private:
    float orthographicSize_ = 7.68f;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1};
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000;
    bool listed_ = false;
};

}  // namespace engine
