/*
 * Presses and drags both end in MoveTo, which turns the screen point into the container's local
 * space, clamps its height to the container, moves the handle there and raises the height as a
 * fraction.
 */
#include "shell/world/Scroll.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransformUtility.h"

void Scroll::Awake() {
    if (!containerRect)
        if (engine::GameObject* parent = gameObject()->parent())
            containerRect = dynamic_cast<engine::RectTransform*>(parent->transform());
    if (!containerRect) {
        engine::Log::Error("Need container rect!");
        engine::Destroy(this);
    }
}

void Scroll::OnPointerDown(engine::PointerEventData& data) {
    if (audioPress) audioPress->Play();
    MoveTo(data);
}

void Scroll::OnDrag(engine::PointerEventData& data) { MoveTo(data); }

void Scroll::MoveTo(engine::PointerEventData& data) {
    engine::RectTransform* container = containerRect.get();
    if (!container) return;
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*container, data.position,
                                                                         data.eventCamera.get(), local))
        return;
    engine::Rect r = container->rect();
    // A rect without height would make the division at the end divide by zero, so the handle stays
    // put and no event is raised.
    if (r.height <= 0) return;
    float y = std::clamp(local.y, r.y, r.y + r.height);
    if (engine::Transform* h = handle.get()) {
        // The handle's y in the container's local units, whatever the handle's parent.
        engine::Vector3 world = container->TransformPoint({local.x, y, 0});
        engine::Transform* parent = h->parent();
        engine::Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
        engine::Vector3 p = h->localPosition();
        h->SetLocalPosition({p.x, inParent.y, p.z});
    }
    // With r.y = -100 and r.height = 200, a pointer at local y 50 reports 0.75; one at 300 is
    // clamped to 100 and reports 1.
    OnValueChanged.Raise((y - r.y) / r.height);
}
