#pragma once
// GarageBody: a vehicle body. It hangs on the crane hook (static, wheels off), stands on its
// wheels once released, takes tyres on its wheels, paint on its painter and nuts on its frame,
// spins oiled wheels and drives off to the left with its driver inside.
#include <functional>
#include <vector>

#include "minigames/garage/GarageWheel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Ease.h"
#include "services/painting/MeshPainter.h"

class InventoryItem;

class GarageBody : public engine::Component {
public:
    // Shortest spin of an oiled wheel, seconds.
    static constexpr float kMinSpinSeconds = 0.75f;

    // Tuned values.
    float speed = 1;  // drive-away, world units per second
    engine::Ease driveEaseType = engine::Ease::Linear;
    engine::Ref<engine::Transform> anchorPoint;  // where the hook grips
    bool useHookFront = true;
    engine::Ref<engine::Collider2D> entrance;       // the door the driver is dropped into
    engine::Ref<engine::Collider2D> frameCollider;  // where nuts may be placed
    engine::Ref<engine::GameObject> driver;         // the driver inside, hidden on creation

    // Found or made on creation.
    std::vector<engine::Ref<GarageWheel>> wheels;  // child order
    std::vector<engine::Ref<engine::AudioSource>> wheelAudios;  // one per wheel, the fitted tyre's sound

    void Awake() override;
    void LateUpdate() override;

    // Twice the extents of the body's own box collider, world units.
    float width() const;
    float height() const;
    engine::Rigidbody2D* rigidbody2D() const { return rigidbody2D_.get(); }
    MeshPainter* painter() const { return painter_.get(); }
    engine::BoxCollider2D* collider2D() const { return collider2D_.get(); }

    engine::Transform* GetAnchorPoint() const { return anchorPoint.get(); }
    engine::Bounds GetEntranceBounds() const;
    engine::Collider2D* GetFrameCollider() const { return frameCollider.get(); }
    // Inside the frame in x and y; with avoidTyres, not inside wheel 0 or wheel 1.
    bool IsPointOnFrame(engine::Vector3 position, bool avoidTyres) const;

    // Hangs the body with its anchor point on anchor: static, a child of the anchor, wheels off.
    void Attach(engine::Transform* anchor);
    void EnableWheels(bool enable);
    // Dynamic, under releaseParent (the workshop; none: a root), wheels on: it falls onto its wheels.
    void Release(engine::GameObject* releaseParent = nullptr);
    bool IsAttached() const;
    bool UseHookFront() const { return useHookFront; }

    // Throws std::out_of_range "Invalid index!" outside the wheel array.
    GarageWheel* GetWheel(int index) const;
    // The first wheel whose sound has a clip, or null.
    GarageWheel* GetWheelThatHasAudio() const;
    // Fits item's tyre on the first wheel within allowedDistance of position; nothing when none is.
    void ChangeWheelSprite(engine::Vector3 position, float allowedDistance, InventoryItem* item);
    // No wheel shows its bare rim.
    bool HasAllWheelsSprite() const;
    // Two turns a second for duration seconds, then upright again.
    void SpinWheel(int index, float duration);
    // Plays a fitted tyre's sound and spins it for the sound's length; false for a bare wheel, a
    // playing sound or an unknown wheel. The delay is not used.
    bool DoWheelEffect(GarageWheel* wheel, float delay);
    bool DoWheelEffect(int index, float delay);
    void ShowDriver();
    // Drives to just past the left edge of the view, then calls onDone.
    void DriveOffScreen(std::function<void()> onDone);
    // Bare rims, no tyre sounds, unpainted.
    void Reset();

    void DumpState(nlohmann::json& out) const override;

private:
    bool isDrivingOff_ = false;
    float lastDriveX_ = 0;
    engine::Ref<engine::Rigidbody2D> rigidbody2D_;
    engine::Ref<MeshPainter> painter_;
    engine::Ref<engine::BoxCollider2D> collider2D_;
};
