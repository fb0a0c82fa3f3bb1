/*
 * Carries one vehicle from hanging on an anchor, through standing under physics, to a tweened exit
 * on the left. Awake pairs the child wheels with audio sources by index, and the tyre and spin
 * methods rely on that pairing. Fitting a tyre stores its clip in the paired source; a later wheel
 * effect plays the clip and takes the spin time from its length. DriveOffScreen ends such spins
 * and raises the flag that lets LateUpdate turn the wheels from the distance covered.
 */
#include "minigames/garage/GarageBody.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "services/inventory/InventoryItem.h"

using namespace engine;

void GarageBody::Awake() {
    rigidbody2D_ = GetComponent<Rigidbody2D>();
    collider2D_ = GetComponent<BoxCollider2D>();
    painter_ = GetComponentInChildren<MeshPainter>(true);
    // Both lists are rebuilt from this object's own children, so entries they already hold do not
    // stay beside the new ones.
    wheels.clear();
    for (GarageWheel* wheel : gameObject()->GetComponentsInChildren<GarageWheel>(true)) wheels.emplace_back(wheel);
    wheelAudios.clear();
    for (size_t i = 0; i < wheels.size(); ++i) {
        auto* source = gameObject()->AddComponent<AudioSource>();
        source->playOnAwake = false;
        wheelAudios.emplace_back(source);
    }
    if (driver) driver->SetActive(false);
}

// Without a box collider the size is 0, and DriveOffScreen then aims at the screen edge itself,
// with no margin.
float GarageBody::width() const { return collider2D_ ? collider2D_->bounds().extents.x * 2 : 0; }
float GarageBody::height() const { return collider2D_ ? collider2D_->bounds().extents.y * 2 : 0; }

Bounds GarageBody::GetEntranceBounds() const { return entrance ? entrance->bounds() : Bounds{}; }

bool GarageBody::IsPointOnFrame(Vector3 position, bool avoidTyres) const {
    if (!frameCollider || !frameCollider->bounds().Contains2D(position.xy())) return false;
    if (!avoidTyres) return true;
    // The min keeps a body with fewer than two wheels inside the list; a third wheel would not be
    // tested.
    for (size_t i = 0; i < std::min<size_t>(2, wheels.size()); ++i)
        if (wheels[i] && wheels[i]->OverlapPosition(position)) return false;
    return true;
}

void GarageBody::Attach(Transform* anchor) {
    if (!anchor) return;
    Transform* t = transform();
    // The local grip offset is taken off a world position, which assumes an unrotated, unscaled
    // body. An anchor at y 4 and a grip at y 1.5 put the body at y 2.5.
    const Vector3 grip = anchorPoint ? anchorPoint->localPosition() : Vector3{};
    t->SetPosition(anchor->position() - grip);
    t->SetParent(anchor, true);
    // Gravity does not move a static body, so it hangs still and follows the anchor as its child.
    if (rigidbody2D_) rigidbody2D_->SetBodyType(RigidbodyType2D::Static);
    EnableWheels(false);
}

void GarageBody::EnableWheels(bool enable) {
    for (auto& wheel : wheels)
        if (wheel) wheel->EnablePhysics(enable);
}

void GarageBody::Release(GameObject* releaseParent) {
    if (rigidbody2D_) rigidbody2D_->SetBodyType(RigidbodyType2D::Dynamic);
    gameObject()->SetParent(releaseParent, true);
    EnableWheels(true);
    if (rigidbody2D_) rigidbody2D_->WakeUp();
}

// Read from the parent, not kept as a flag: a body under any object with a Rigidbody2D counts as
// hanging.
bool GarageBody::IsAttached() const { return transform()->parent() && transform()->parent()->gameObject()->GetComponent<Rigidbody2D>(); }

GarageWheel* GarageBody::GetWheel(int index) const {
    if (index < 0 || index >= static_cast<int>(wheels.size())) throw std::out_of_range("Invalid index!");
    return wheels[static_cast<size_t>(index)].get();
}

GarageWheel* GarageBody::GetWheelThatHasAudio() const {
    for (size_t i = 0; i < wheels.size() && i < wheelAudios.size(); ++i)
        if (wheelAudios[i] && wheelAudios[i]->clip) return wheels[i].get();
    return nullptr;
}

void GarageBody::ChangeWheelSprite(Vector3 position, float allowedDistance, InventoryItem* item) {
    if (!item) return;
    std::shared_ptr<Sprite> sprite = item->GetItemSprite();
    if (!sprite) return;
    for (size_t i = 0; i < wheels.size(); ++i) {
        GarageWheel* wheel = wheels[i].get();
        // The first wheel in range wins, in child order, even if a later one is nearer.
        if (!wheel || Vector3::Distance(wheel->transform()->position(), position) > allowedDistance) continue;
        wheel->ChangeSprite(sprite->name());
        if (i < wheelAudios.size() && wheelAudios[i]) {
            AudioSource* own = item->GetComponent<AudioSource>();
            wheelAudios[i]->Stop();
            // A tyre without a sound clears the clip, so the old tyre's sound does not stay with
            // the wheel.
            wheelAudios[i]->clip = own ? own->clip : nullptr;
        }
        return;
    }
}

// Empty slots are passed over, and a body with no wheels counts as complete.
bool GarageBody::HasAllWheelsSprite() const {
    for (const auto& wheel : wheels)
        if (wheel && wheel->IsDefaultSprite()) return false;
    return true;
}

void GarageBody::SpinWheel(int index, float duration) {
    GarageWheel* wheel = GetWheel(index);
    if (!wheel) return;
    Transform* t = wheel->transform();
    Ref<Transform> target = t;
    // Two turns per second of sound, but never less than one turn over kMinSpinSeconds, so even
    // a short whirr reads as a spin.
    const float seconds = std::max(duration, kMinSpinSeconds);
    // A duration of 0.2 is raised to 0.75 seconds and gives 540 degrees; 2 seconds give 1440, four
    // turns.
    const float turn = std::max(seconds * 720, 360.0f);
    // Counted on from where the wheel rests, forwards (anticlockwise: the car faces left). A rest
    // angle read back as 359.9 for -0.1 must not make the spin run backwards to its target.
    const float from = std::remainder(t->localEulerAngles().z, 360.0f);
    tween::To<float>([from] { return from; },
                     [target](float angle) {
                         if (target) target->SetLocalEulerAngles({0, 0, angle});
                     },
                     from + turn, seconds)
        ->SetEase(Ease::InOutSine)
        ->SetTarget(t)
        ->OnComplete([target] {
            // The turn need not be whole: 540 degrees from rest end upside down, so the wheel is
            // set upright here.
            if (target) target->SetLocalRotation(Quaternion::identity());
        });
}

bool GarageBody::DoWheelEffect(GarageWheel* wheel, float delay) {
    for (size_t i = 0; i < wheels.size(); ++i)
        if (wheels[i].get() == wheel) return DoWheelEffect(static_cast<int>(i), delay);
    return false;
}

bool GarageBody::DoWheelEffect(int index, float) {
    if (index < 0 || index >= static_cast<int>(wheels.size())) return false;
    GarageWheel* wheel = wheels[static_cast<size_t>(index)].get();
    AudioSource* sound = static_cast<size_t>(index) < wheelAudios.size() ? wheelAudios[static_cast<size_t>(index)].get() : nullptr;
    if (!wheel || wheel->IsDefaultSprite() || !sound || sound->isPlaying()) return false;
    // A clip shorter than kMinSpinSeconds ends before its spin, so a new call can come mid-spin;
    // two tweens must not set one angle.
    tween::KillTweensOf(wheel->transform());
    sound->Play();
    SpinWheel(index, sound->clip ? sound->clip->length() : 0);
    return true;
}

void GarageBody::ShowDriver() {
    if (driver) driver->SetActive(true);
}

void GarageBody::DriveOffScreen(std::function<void()> onDone) {
    Camera* camera = Camera::main();
    const float edge = camera ? camera->ViewportToWorldPoint({0, 0, 0}).x : -10.24f;
    // The margin clears half the body and a little more: with the edge at -10.24 and a width of 4,
    // the target is -12.84.
    const float targetX = edge - 0.65f * width();
    const Vector3 here = transform()->position();
    // A speed of 0 or less gives no travel time instead of a division by zero.
    const float seconds = speed > 0 ? std::max(0.0f, std::abs(targetX - here.x) / speed) : 0;
    // The wheels roll with the distance the car covers (LateUpdate).
    isDrivingOff_ = true;
    // Set before the first LateUpdate of the drive, or the wheels would jump by the distance from
    // an old x.
    lastDriveX_ = here.x;
    // A spin still running would fight LateUpdate over the wheel's angle.
    for (auto& wheel : wheels)
        if (wheel) tween::KillTweensOf(wheel->transform());
    tween::Move(transform(), Vector3{targetX, here.y, 0}, seconds)
        ->SetDelay(0.5f)
        ->SetEase(driveEaseType)
        ->OnComplete([done = std::move(onDone)] {
            if (done) done();
        });
    std::vector<AudioSource*> withClip;
    for (auto& source : wheelAudios)
        if (source && source->clip) withClip.push_back(source.get());
    if (!withClip.empty()) withClip[static_cast<size_t>(Random::Range(0, static_cast<int>(withClip.size())))]->Play();
}

void GarageBody::LateUpdate() {
    if (!isDrivingOff_) return;
    const float x = transform()->position().x;
    const float moved = x - lastDriveX_;
    lastDriveX_ = x;
    if (moved == 0) return;
    for (auto& wheel : wheels) {
        if (!wheel) continue;
        const float radius = wheel->GetColliderRadius();
        if (radius <= 0) continue;
        // Rolling to the left turns a wheel anticlockwise: one radian per radius travelled.
        Transform* t = wheel->transform();
        // Moving by -0.5 on a radius of 0.5 adds one radian, about 57.3 degrees.
        t->SetLocalEulerAngles({0, 0, t->localEulerAngles().z - moved / radius * kRad2Deg});
    }
}

void GarageBody::Reset() {
    for (auto& wheel : wheels)
        if (wheel) wheel->Reset();
    for (auto& source : wheelAudios)
        if (source) {
            source->Stop();
            // Without clips, GetWheelThatHasAudio finds no wheel until a tyre with a sound is
            // fitted again.
            source->clip = nullptr;
        }
    if (painter_) painter_->Reset();
}

void GarageBody::DumpState(nlohmann::json& out) const {
    out["attached"] = IsAttached();
    out["allTyres"] = HasAllWheelsSprite();
    nlohmann::json fitted = nlohmann::json::array();
    // An empty slot is listed as false here though allTyres skips it, so the two can differ.
    for (const auto& wheel : wheels) fitted.push_back(wheel && !wheel->IsDefaultSprite());
    out["tyres"] = fitted;
}
