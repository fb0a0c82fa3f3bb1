/*
 * Tilts the can, drips on a timer and straightens it again, with isRotated_ as the shared switch:
 * DripOil sets it, the drip routine runs while it holds, and ResetDrip or Return clears it.
 */
#include "minigames/garage/GarageOil.h"

#include "platform/tween/Tweens.h"

using namespace engine;

bool GarageOil::Select() {
    if (audioPickup) audioPickup->Play();
    return Draggable<GarageOil>::Select();
}

void GarageOil::DripOil() {
    // Repeated calls while tilted do nothing, so the tween is not restarted.
    if (isRotated_) return;
    isRotated_ = true;
    tween::RotateLocal(transform(), Vector3{0, 0, rotateAngle}, rotateDuration)->OnComplete([this] {
        // One drip at a time, even when the can is tilted again before the last one noticed.
        StopRoutine(drip_);
        drip_ = StartRoutine(DripRoutine());
    });
}

Routine GarageOil::DripRoutine() {
    while (isRotated_) {
        if (oilDropVFX) oilDropVFX->Emit(1);
        co_await Wait::Seconds(dripCooldown);
    }
}

void GarageOil::ResetDrip() {
    tween::KillTweensOf(transform());
    isResetting_ = true;
    tween::RotateLocal(transform(), Vector3{}, rotateDuration)->OnComplete([this] {
        // Cleared here only once upright, so drops can still fall while the can turns back, and
        // DripOil is ignored until then.
        isRotated_ = false;
        isResetting_ = false;
    });
}

void GarageOil::Return(bool disableOnDone) {
    if (audioReturn) audioReturn->Play();
    tween::KillTweensOf(transform());
    // Clearing it here ends the drip routine at its next wake-up.
    isRotated_ = false;
    isResetting_ = false;
    Draggable<GarageOil>::Return(disableOnDone);
}

Vector3 GarageOil::GetInteractionPosition(bool local) const {
    if (!interactionNode) return local ? Vector3{} : transform()->position();
    return local ? interactionNode->localPosition() : interactionNode->position();
}

void GarageOil::DumpState(nlohmann::json& out) const {
    Draggable<GarageOil>::DumpState(out);
    out["isRotated"] = isRotated_;
    out["isResetting"] = isResetting_;
}
