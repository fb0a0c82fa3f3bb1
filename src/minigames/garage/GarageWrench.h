#pragma once
// GarageWrench: dragged onto a placed nut it snaps on; circling the finger around the nut then
// turns wrench and nut together, until the finger moves dettachDistance away and the wrench comes
// off into a normal drag.
#include <optional>

#include "input/Draggable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Routine.h"

class GarageWrench : public Draggable<GarageWrench> {
public:
    // True when fitted on a nut, false when it comes off.
    engine::Event<bool> OnAttach;
    // Each turn step.
    engine::Event<> OnRotate;

    engine::Ref<engine::AudioSource> audioPickup, audioReturn, audioAttach, audioRotate;
    engine::Ref<engine::Transform> pivot;  // the jaw's centre
    float dettachDistance = 3;
    std::optional<engine::Vector3> lastWorldPosition;
    float lastRotateTime = 0;
    engine::Ref<engine::Transform> attachedToNut;

    GarageWrench() = default;
    // A copy has its own listeners.
    GarageWrench(const GarageWrench& other);

    bool isAttached() const { return static_cast<bool>(attachedToNut); }
    void AttachTo(engine::Transform* nut);
    void DettachFromNut();
    engine::Vector3 GetPivotPoint() const { return pivot ? pivot->position() : transform()->position(); }
    void Return(bool disableOnDone) override;
    // Resting at home: not held, not flying, not fitted, at its return point (or never moved).
    bool IsHome() const {
        return !isSelected() && !isReturning() && !isAttached() &&
               (!returnPoint || engine::Vector3::Distance(transform()->localPosition(), *returnPoint) < 1e-3f);
    }

    void DumpState(nlohmann::json& out) const override;

protected:
    GarageWrench* GetObject() override { return this; }
    bool Select() override;
    bool Refresh() override;

private:
    void TurnBy(float degrees);
};
