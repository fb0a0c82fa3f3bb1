#pragma once
// Scroll: a vertical drag handle. Dragging moves handle to the pointer's height inside
// containerRect and reports the height as 0 (bottom) to 1 (top).
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/PointerEvents.h"

class Scroll : public engine::Component, public engine::IDragHandler {
public:
    engine::Event<float> OnValueChanged;
    engine::Ref<engine::RectTransform> containerRect;  // default: the parent's
    engine::Ref<engine::Transform> handle;

    Scroll() = default;
    // Listeners stay with the original.
    Scroll(const Scroll& other) : Component(other), containerRect(other.containerRect), handle(other.handle) {}

    void Awake() override;
    void OnDrag(engine::PointerEventData& data) override;
};
