#pragma once
// StableItemActivator: a touch area on a piece of tack the horse wears. Touching it announces
// the tack's type, so that the controller can hand the worn item back to the finger.
#include "input/InputObject.h"
#include "minigames/stable/StableItem.h"
#include "platform/core/Event.h"

class StableItemActivator : public InputObject {
public:
    static inline engine::Event<StableItem::EType> OnActivate;

    StableItem::EType type = StableItem::EType::Blanket;

    StableItemActivator() { selectOnDown = true; }  // the item must reach the finger while it is down
    void OnSelect() override { OnActivate.Raise(type); }
};
