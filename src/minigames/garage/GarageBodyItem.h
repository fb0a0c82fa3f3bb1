#pragma once
// GarageBodyItem: one entry of the body panel. It reports the frame a touch ends on it (only
// while someone listens) and then shows its selected look.
#include "minigames/garage/GarageBody.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class GarageBodyItem : public engine::Component {
public:
    static inline engine::Event<GarageBodyItem*> OnSelected;

    engine::Ref<engine::GameObject> normal, selected;  // the entry's two looks
    engine::Ref<GarageBody> Body;                      // the template it stands for

    void Update() override;
    // The normal (false) or selected (true) look.
    void ShowSelected(bool isSelected);
};
