#pragma once
// Scroll: a vertical drag handle. Pressing or dragging moves handle to the pointer's height
// inside containerRect and reports the height as 0 (bottom) to 1 (top); a press plays audioPress.
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/PointerEvents.h"

class Scroll : public engine::Component, public engine::IPointerDownHandler, public engine::IDragHandler {
public:
    engine::Event<float> OnValueChanged;
    engine::Ref<engine::RectTransform> containerRect;  // default: the parent's
    engine::Ref<engine::Transform> handle;
    engine::Ref<engine::AudioSource> audioPress;  // optional

    Scroll() = default;
    // Listeners stay with the original.
    Scroll(const Scroll& other)
        : Component(other), containerRect(other.containerRect), handle(other.handle), audioPress(other.audioPress) {}

    void Awake() override;
    // A tap on the track moves the handle there at once.
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;

private:
    void MoveTo(engine::PointerEventData& data);
};
