#pragma once
// VirtualCamera: drives the camera on its object to follow a target point with damping per axis,
// at an orthographic size, kept inside an optional confiner. Runs after the game's LateUpdates,
// so it sees where targets ended the frame.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Transform;

class VirtualCamera : public Component {
public:
    Ref<Transform> follow;  // null: the camera stays where it is
    // Seconds to close most of the distance on each axis; 0 follows at once.
    Vector2 damping{1, 1};
    // Half-height of the view in world units; applied to the camera on this object.
    float orthographicSize = 7.68f;

    int executionOrder() const override { return 10000; }
    void LateUpdate() override;
    // Jumps to the target (and inside the confiner) without damping.
    void SnapToTarget();
    bool GetNamedProperty(std::string_view name, PropertyValue& out) const override;
    bool SetNamedProperty(std::string_view name, const PropertyValue& value) override;

private:
    void Place(float dt);
};

// CameraConfiner: keeps the view of the camera on its object inside a world box while enabled.
// A view larger than the box is centred on it.
class CameraConfiner : public Component {
public:
    Bounds box{{0, 0, 0}, {20.48f, 15.36f, 0}};
    Ref<Component> shape;  // a collider whose bounds replace box when set

    Bounds CurrentBox() const;
    // The camera position nearest to position that keeps the view inside the box.
    Vector3 Confine(Vector3 position, Vector2 halfView) const;
};

}  // namespace engine
