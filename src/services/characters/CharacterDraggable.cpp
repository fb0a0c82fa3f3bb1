/*
 * Moves the character by pointer events: an accepted press sets isPickupOk, which drag and release
 * both require. A release leaves the character in place or starts Return, whose two tweens end in
 * Reset. An accepted press, a new return, a reset and destruction all kill those tweens first.
 */
#include "services/characters/CharacterDraggable.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventSystem.h"

using namespace engine;

void CharacterDraggable::Awake() {
    CharacterNormal::Awake();
    // Pointer events need the event system; a world without a canvas has none yet.
    EventSystem::Get();
}

void CharacterDraggable::Start() {
    CharacterNormal::Start();
    // Picking up is this character's touch; a tap must not also select it.
    ignoreClick = true;
}

void CharacterDraggable::OnDestroy() {
    // The move's completion callback captures this, so it must not outlive the object.
    KillReturn();
    CharacterNormal::OnDestroy();
}

void CharacterDraggable::DumpState(nlohmann::json& out) const {
    CharacterNormal::DumpState(out);
    out["isPickupOk"] = isPickupOk;
}

void CharacterDraggable::RefreshStartPosition() { startPosition = transform()->localPosition(); }

void CharacterDraggable::OnPointerDown(PointerEventData&) {
    if (!enabled()) return;
    if (OnPickup && !OnPickup(this)) return;
    // A walk back in progress would pull the character out of the finger.
    KillReturn();
    if (audioPickup) audioPickup->Play();
    isPickupOk = true;
}

void CharacterDraggable::OnDrag(PointerEventData& data) {
    if (!isPickupOk) return;
    // Straight under the finger, on the z = 0 plane.
    Vector3 world = data.worldPosition;
    if (Camera* camera = Camera::main()) world = camera->ScreenToWorldPoint({data.position.x, data.position.y, 0});
    world.z = 0;
    transform()->SetPosition(world);
}

void CharacterDraggable::OnPointerUp(PointerEventData&) {
    if (!isPickupOk) return;
    isPickupOk = false;
    // With returnOnDrop off, OnDrop is not asked at all; with it on and no OnDrop set, the drop
    // counts as refused. A refused drop plays no drop sound.
    if (returnOnDrop && !(OnDrop && OnDrop(this))) {
        Return();
        return;
    }
    if (audioDrop) audioDrop->Play();
}

void CharacterDraggable::Return() {
    KillReturn();
    Transform* t = transform();
    const float d = Vector3::Distance(t->localPosition(), startPosition);
    if (d > 1 && returnSpeed > 0) {
        // Six units at a returnSpeed of 2 take 3 seconds; the turn gets the same time, so both
        // finish together.
        const float seconds = d / returnSpeed;
        returnMove_ = tween::MoveLocal(t, startPosition, seconds)->SetEase(Ease::InOutQuad)->OnComplete([this] { Reset(); });
        returnTurn_ = tween::RotateLocal(t, Vector3{}, seconds)->SetEase(Ease::InOutQuad);
        return;
    }
    if (d > 1) Log::Warning("CharacterDraggable return speed is not positive, returning at once: " + name());
    Reset();
}

void CharacterDraggable::Reset() {
    // When the finished move calls this, the turn may still be running; it is killed before the
    // exact pose is set.
    KillReturn();
    isPickupOk = false;
    transform()->SetLocalRotation(Quaternion::identity());
    transform()->SetLocalPosition(startPosition);
}

void CharacterDraggable::KillReturn() {
    returnMove_.Kill();
    returnTurn_.Kill();
}
