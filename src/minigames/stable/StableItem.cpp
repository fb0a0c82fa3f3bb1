#include "minigames/stable/StableItem.h"

using namespace engine;

bool StableItem::Select() {
    OnItemSelect.Raise(this);
    // Held at a slant, the comb reads as combing.
    if (type == EType::Comb) transform()->SetLocalEulerAngles({0, 0, kCombHeldAngle});
    return true;
}

bool StableItem::Refresh() {
    switch (type) {
        case EType::Brush: OnBrushMove.Raise(this); break;
        case EType::Yarn: OnYarnMove.Raise(this); break;
        case EType::Comb: OnCombMove.Raise(this); break;
        default: break;
    }
    return true;
}

bool StableItem::Drop() {
    const bool goHome = OnItemDropCheck.Ask(false, this);
    // Left where it was put (tack on the horse): back among the scene's drawings, off the drag layer.
    if (!goHome && spriteRenderer) spriteRenderer->SetSortingLayerID(layerNormalId);
    OnItemDrop.Raise(this);
    return goHome;
}

void StableItem::DumpState(nlohmann::json& out) const {
    Draggable<StableItem>::DumpState(out);
    out["type"] = EnumEx::ToString(type);
}
