/*
 * Runs a drag in two modes, chosen by attachedToNut. While it is empty, Select and Refresh hand
 * over to Draggable; once AttachTo sets it, Refresh measures the finger's sweep around the pivot
 * since its previous call and TurnBy applies that angle to wrench and nut. Pulling away or Return
 * goes through DettachFromNut before Draggable takes over again.
 */
#include "minigames/garage/GarageWrench.h"

#include <cmath>

#include "minigames/garage/GarageNut.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "services/audio/AudioHelpers.h"

using namespace engine;

namespace {

constexpr float kRadToDeg = 57.29578f;

// Signed angle in degrees about z from a to b; 0 when either has no length.
float SignedAngle(Vector3 a, Vector3 b) {
    if (a.x * a.x + a.y * a.y <= 0 || b.x * b.x + b.y * b.y <= 0) return 0;
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * kRadToDeg;
}

Vector3 RotateZ(Vector3 v, float degrees) {
    const float r = degrees / kRadToDeg, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

// The attachment and the finger's last position are not copied either, so a copy starts off the
// nut.
GarageWrench::GarageWrench(const GarageWrench& other)
    : Draggable<GarageWrench>(other),
      audioPickup(other.audioPickup),
      audioReturn(other.audioReturn),
      audioAttach(other.audioAttach),
      audioRotate(other.audioRotate),
      pivot(other.pivot),
      dettachDistance(other.dettachDistance) {}

bool GarageWrench::Select() {
    // Otherwise the first turn step would be measured from where the previous touch ended, and the
    // wrench would jump.
    lastWorldPosition.reset();
    if (isAttached()) {
        // The touch turns the nut: the drag's refresh and drop steps run, but nothing is picked up.
        ForceStartSelect(true);
        return false;
    }
    if (audioPickup) audioPickup->Play();
    return Draggable<GarageWrench>::Select();
}

bool GarageWrench::Refresh() {
    if (!isAttached()) return Draggable<GarageWrench>::Refresh();
    const Vector3 input = InputManager::GetWorldPosition();
    const Vector3 nut = attachedToNut->position();
    const float dx = input.x - nut.x, dy = input.y - nut.y;
    if (std::sqrt(dx * dx + dy * dy) >= dettachDistance) {
        DettachFromNut();
        // Straight under the finger from here on, keeping the grip where the finger holds it.
        offset = transform()->localPosition() - (transform()->parent() ? transform()->parent()->InverseTransformPoint(input) : input);
        return Draggable<GarageWrench>::Refresh();
    }
    if (lastWorldPosition) {
        const Vector3 p = GetPivotPoint();
        // Measured from the new finger position back to the old one, hence the minus below: a
        // finger going from right of the pivot to above it gives -90, so TurnBy gets +90,
        // counter-clockwise.
        const float a = SignedAngle(p - input, p - *lastWorldPosition);
        if (std::abs(a) > 1) {
            TurnBy(-a);
            lastRotateTime = Time::timeSinceLevelLoad();
            OnRotate.Raise();
            if (audioRotate && !audioRotate->isPlaying()) {
                Ref<GarageWrench> self = this;
                // Every turn step renews lastRotateTime, so this condition holds until 0.1 seconds
                // pass without one.
                StartRoutine(AudioHelpers::FadeRoutine(audioRotate.get(), 0.1f, [self] {
                    return self && Time::timeSinceLevelLoad() < self->lastRotateTime + 0.1f;
                }, false));
            }
        }
    }
    lastWorldPosition = input;
    return false;
}

void GarageWrench::TurnBy(float degrees) {
    Transform* t = transform();
    const Vector3 p = GetPivotPoint();
    const Vector3 here = t->position();
    // The pivot was read before the move because it may travel with the wrench. A wrench 2 units
    // right of it, turned by 90, ends 2 units above.
    t->SetPosition(p + RotateZ(here - p, degrees));
    t->SetRotation(Quaternion::Euler({0, 0, degrees}) * t->rotation());
    if (attachedToNut) attachedToNut->SetLocalRotation(Quaternion::Euler({0, 0, degrees}) * attachedToNut->localRotation());
}

void GarageWrench::AttachTo(Transform* nut) {
    if (!nut || attachedToNut.get() == nut) return;
    if (audioAttach) audioAttach->Play();
    attachedToNut = nut;
    if (auto* selector = nut->gameObject()->GetComponent<GarageNut>()) selector->SetEnabled(false);
    // Shifts the wrench by the gap between pivot and nut, so the pivot lands on the nut, not the
    // wrench's own origin.
    transform()->SetPosition(transform()->position() + (nut->position() - GetPivotPoint()));
    OnAttach.Raise(true);
}

void GarageWrench::DettachFromNut() {
    if (!attachedToNut) return;
    if (auto* selector = attachedToNut->gameObject()->GetComponent<GarageNut>()) selector->SetEnabled(true);
    // Cleared before the event, so listeners already see isAttached() as false.
    attachedToNut = nullptr;
    OnAttach.Raise(false);
}

void GarageWrench::Return(bool disableOnDone) {
    if (audioReturn) audioReturn->Play();
    DettachFromNut();
    Draggable<GarageWrench>::Return(disableOnDone);
}

void GarageWrench::DumpState(nlohmann::json& out) const {
    Draggable<GarageWrench>::DumpState(out);
    out["isAttached"] = isAttached();
}
