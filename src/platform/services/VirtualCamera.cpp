/*
 * Moves the transform of its own object toward a followed one and then holds the result inside a
 * box. The frame update and the snap share one path, Place, where a negative time step means a
 * jump instead of damping. The confiner works last, on the already damped position, and what it
 * returns is written back, so the next frame's damping starts from the confined place.
 */
#include "platform/services/VirtualCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"

namespace engine {

namespace {
float Approach(float from, float to, float damping, float dt) {
    // Zero must leave here because the division below uses damping. With damping 1, one second
    // leaves e^-3 of the gap, about 5%.
    if (damping <= 0) return to;
    // Exponential approach: frame-rate independent, no overshoot.
    return to + (from - to) * std::exp(-dt * 3.0f / damping);
}
}  // namespace

void VirtualCamera::LateUpdate() { Place(Time::deltaTime()); }

void VirtualCamera::SnapToTarget() { Place(-1); }

void VirtualCamera::Place(float dt) {
    Camera* cam = GetComponent<Camera>();
    if (cam) cam->SetOrthographicSize(orthographicSize);
    Vector3 p = transform()->position();
    // Only x and y follow; z keeps the depth the camera already had.
    if (Transform* target = follow.get()) {
        Vector3 goal = target->position();
        if (dt < 0) {
            p.x = goal.x;
            p.y = goal.y;
        } else {
            p.x = Approach(p.x, goal.x, damping.x, dt);
            p.y = Approach(p.y, goal.y, damping.y, dt);
        }
    }
    if (auto* confiner = GetComponent<CameraConfiner>(); confiner && confiner->enabled()) {
        // Without a camera the view counts as 4:3, so a size of 7.68 gives a half-width of 10.24.
        float aspect = cam ? cam->aspect() : 4.0f / 3.0f;
        p = confiner->Confine(p, {orthographicSize * aspect, orthographicSize});
    }
    transform()->SetPosition(p);
}

bool VirtualCamera::GetNamedProperty(std::string_view name, PropertyValue& out) const {
    if (name != "orthoSize") return false;
    out = orthographicSize;
    return true;
}

bool VirtualCamera::SetNamedProperty(std::string_view name, const PropertyValue& value) {
    if (name != "orthoSize" || !std::holds_alternative<float>(value)) return false;
    orthographicSize = std::get<float>(value);
    return true;
}

Bounds CameraConfiner::CurrentBox() const {
    // An empty shape, or a component that is not a collider, falls back to box.
    if (auto* collider = dynamic_cast<Collider2D*>(shape.get())) return collider->bounds();
    return box;
}

Vector3 CameraConfiner::Confine(Vector3 p, Vector2 half) const {
    Bounds b = CurrentBox();
    auto clampAxis = [](float v, float lo, float hi, float halfView) {
        // This test also keeps std::clamp's low bound from passing its high one.
        if (hi - lo <= 2 * halfView) return (lo + hi) * 0.5f;
        return std::clamp(v, lo + halfView, hi - halfView);
    };
    p.x = clampAxis(p.x, b.min().x, b.max().x, half.x);
    p.y = clampAxis(p.y, b.min().y, b.max().y, half.y);
    return p;
}

}  // namespace engine
