#pragma once
// GarageDrawer: a drawer of nuts. A tap opens or closes it; a drag that starts on it takes a
// nut out (the gesture then belongs to the nut, not to the drawer).
#include "minigames/garage/GarageNut.h"
#include "minigames/garage/GarageNutHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/PointerEvents.h"

class GarageDrawer : public engine::Component, public engine::IDragHandler, public engine::IPointerClickHandler {
public:
    // Raised with the drawer and whether it is now open.
    static inline engine::Event<GarageDrawer*, bool> OnStateChange;

    engine::Ref<GarageNutHandler> nutHandler;
    engine::Ref<GarageNut> nutTemplate;
    // Tuned: the sliding front and how far it comes out, and its sounds.
    engine::Ref<engine::Transform> front;
    engine::Ref<engine::GameObject> inside;  // the tray of nuts, seen while open
    engine::Vector3 openOffset{0, -0.5f, 0};
    float slideDuration = 0.25f;
    engine::Ref<engine::AudioSource> audioOpen, audioClose;

    bool isOpen() const { return isOpen_; }

    // Raises OnStateChange.
    void UpdateState(bool open);
    // Slides the front out or in and reports the new state.
    void SetOpen(bool open);

    void OnDrag(engine::PointerEventData& data) override;
    void OnPointerClick(engine::PointerEventData& data) override;
    void Awake() override;
    void DumpState(nlohmann::json& out) const override;

private:
    bool isOpen_ = false;
    engine::Vector3 closedPosition_;
};
