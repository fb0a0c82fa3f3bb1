#pragma once
// StableHorseTack: the saddle, bridle and blanket the horse wears. A dropped saddle hangs under
// the seat; a dropped bridle or blanket hides and its worn variant shows on the horse. Worn tack
// goes back when replaced, and a touched bridle or blanket comes off into the finger.
#include <optional>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "minigames/stable/StableItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "services/effects/GroupControl.h"
#include "services/effects/ObjectActivator.h"


class StableHorseTack {
public:
    // Tuned.
    engine::Ref<GroupControl> bridleGroup, blanketGroup;  // the worn variants
    engine::Ref<engine::GameObject> chestOpenObject;      // active while the chest is open
    engine::Ref<ObjectActivator> chestCloseObject;        // opens the closed chest
    engine::Ref<engine::Transform> saddleParent;          // where a worn saddle sits
    // The touch box of a worn saddle (its own box's size and centre while worn): just its drawn
    // seat, so the blanket under it stays within reach. A size of zero keeps the saddle's box.
    engine::Vector2 wornSaddleTouchSize;
    engine::Vector2 wornSaddleTouchOffset;

    // Puts item on when it is tack (worn ones of its kind go back); false for the tools.
    bool Assign(StableItem* item);
    // Gives worn tack back to its place; from a drop the item returns by itself.
    void ReturnItem(StableItem* item, bool isFromDrop);
    // Takes a worn bridle or blanket off and puts it under the finger; other types: nothing.
    void ReactivateItem(StableItem::EType type);

    StableItem* saddleItem() const { return saddleItem_.get(); }
    StableItem* blanketItem() const { return blanketItem_.get(); }
    // The worn saddle's parent before it was put on; null when none is worn.
    engine::Transform* prevSaddleParent() const { return prevSaddleParent_.get(); }

    void DumpState(nlohmann::json& out) const;

private:
    // The worn saddle's touch box on (worn) or back to the one it has on its rack.
    void FitSaddleTouch(StableItem* saddle, bool worn);

    engine::Ref<StableItem> bridleItem_, blanketItem_, saddleItem_;
    engine::Ref<engine::Transform> prevSaddleParent_;
    // The saddle's own touch box, taken when it is first put on.
    std::optional<std::pair<engine::Vector2, engine::Vector2>> saddleTouch_;
};
