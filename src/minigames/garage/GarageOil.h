#pragma once
// GarageOil: the oil can. Dragged low it tilts and lets a drop fall every dripCooldown seconds;
// lifted again it straightens and stops. The garage controller decides when (from its refresh
// check, by the spout's height).
#include "input/Draggable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/core/Routine.h"

class GarageOil : public Draggable<GarageOil> {
public:
    engine::Ref<engine::AudioSource> audioPickup, audioReturn;
    engine::Ref<engine::Transform> interactionNode;  // the spout
    engine::Ref<engine::ParticleSystem> oilDropVFX;  // one drop at a time
    float rotateAngle = 45;      // degrees about z while dripping
    float rotateDuration = 0.25f;
    float dripCooldown = 0.5f;

    bool isRotated() const { return isRotated_; }
    bool isResetting() const { return isResetting_; }

    void DripOil();
    void ResetDrip();
    void Return(bool disableOnDone) override;
    // The spout's local (in the can) or world position.
    engine::Vector3 GetInteractionPosition(bool local) const;
    void Reset() {
        isRotated_ = false;
        isResetting_ = false;
    }

    void DumpState(nlohmann::json& out) const override;

protected:
    GarageOil* GetObject() override { return this; }
    bool Select() override;

private:
    engine::Routine DripRoutine();

    bool isRotated_ = false;
    bool isResetting_ = false;
    engine::RoutineHandle drip_;
};
