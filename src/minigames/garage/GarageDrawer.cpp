/*
 * Opens and closes a drawer by tap and turns a drag on it into a new nut. Both the tap and outside
 * callers go through SetOpen, which animates the front, plays the sound and then tells the static
 * event's listeners.
 */
#include "minigames/garage/GarageDrawer.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventSystem.h"

using namespace engine;

void GarageDrawer::Awake() {
    // Pointer events need the event system.
    EventSystem::Get();
    if (front) closedPosition_ = front->localPosition();
}

void GarageDrawer::UpdateState(bool open) { OnStateChange.Raise(this, open); }

void GarageDrawer::SetOpen(bool open) {
    // Repeated calls must stop here, because the sorting order below moves by a relative 10 and
    // would drift if one state were applied twice.
    if (open == isOpen_) return;
    isOpen_ = open;
    if (inside) inside->SetActive(open);
    if (front) {
        // A tap during a slide drops the running tweens, so the new ones start from wherever the
        // front is now.
        tween::KillTweensOf(front.get());
        tween::MoveLocal(front.get(), open ? closedPosition_ + openOffset : closedPosition_, slideDuration)
            ->SetEase(open ? Ease::OutBack : Ease::OutQuad);
        // Pulled out towards the child: a little larger, and over its neighbours.
        tween::Scale(front.get(), open ? 1.06f : 1.0f, slideDuration);
        if (auto* r = front->gameObject()->GetComponent<SpriteRenderer>()) r->SetSortingOrder(r->sortingOrder() + (open ? 10 : -10));
    }
    AudioSource* sound = open ? audioOpen.get() : audioClose.get();
    if (sound) sound->Play();
    UpdateState(open);
}

void GarageDrawer::OnDrag(PointerEventData& data) {
    if (!enabled()) return;
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;
    // A handler that already holds a nut gets no second one.
    if (nutHandler && !nutHandler->nut) nutHandler->SpawnNut(nutTemplate.get());
}

void GarageDrawer::OnPointerClick(PointerEventData&) {
    if (!enabled()) return;
    SetOpen(!isOpen_);
}

void GarageDrawer::DumpState(nlohmann::json& out) const { out["isOpen"] = isOpen_; }
